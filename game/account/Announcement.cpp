/*
 * Reads the announcement record from the database and either shows it in a panel or marks it as
 * read. The read is asynchronous, so CheckAnnouncement returns before the outcome is known.
 * Globals::IsAnnouncementRead carries the result to the rest of the game.
 */
#include "game/account/Announcement.h"

#include "game/account/FirebaseManager.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"

#include "engine/ui/Text.h"
#include "services/db/DbRef.h"

namespace quillora {

void Announcement::CheckAnnouncement()
{
    Utils::LogProd("Checking for announcement");
    FirebaseManager::GetRootReference()
        .Child("announcement")
        .GetValue(engine::Owner(this))
        .Then(engine::Owner(this), [this](const engine::Future<services::db::Snapshot>& read) {
            if (!read.IsCompleted()) {
                Utils::LogError("CheckAnnouncement task is faulted. Ignoring.");
                // A failed read counts as read, so a database error cannot hold up the start.
                Globals::IsAnnouncementRead = true;
                return;
            }
            const services::db::Snapshot& snapshot = read.GetValue();
            if (!snapshot.Exists()) {
                Utils::LogProd("Error: announcement message key not found");
                Globals::IsAnnouncementRead = true;
                return;
            }
            const engine::JsonView data = snapshot.View();
            if (data["isEnabled"].AsBool()) {
                ShowAnnouncement(data);
                // Returns with the flag still unset; CloseAnnouncement sets it later.
                return;
            }
            Utils::LogProd("No announcement to show");
            Globals::IsAnnouncementRead = true;
        });
}

void Announcement::ShowAnnouncement(const engine::JsonView& data)
{
    Utils::LogProd("Showing announcement message");
    if (TextTitle)
        TextTitle->SetText(data["title"].Text());
    if (TextMessage)
        TextMessage->SetText(data["message"].Text());
    // The panel is activated after its texts are set, so it does not open with old ones.
    if (GoContainerAnnouncement)
        GoContainerAnnouncement->SetActive(true);
}

void Announcement::CloseAnnouncement()
{
    if (GoContainerAnnouncement)
        GoContainerAnnouncement->SetActive(false);
    Globals::IsAnnouncementRead = true;
}

} // namespace quillora
