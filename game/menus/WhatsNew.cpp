/*
 * Shows or hides the news panel each time the component is enabled, and records the showing when
 * the player closes it, so a panel left unclosed comes back.
 */
#include "game/menus/WhatsNew.h"

#include "engine/io/Prefs.h"
#include "game/foundation/Globals.h"

namespace quillora {

// A new version reads a key not yet written, gets the default 0 and shows its news.
std::string WhatsNew::PreferenceKey() { return "WhatsNewPopupShown_" + Globals::AppVersion; }

bool WhatsNew::WasPopupShownForCurrentVersion() const { return engine::Prefs::GetInt(PreferenceKey(), 0) == 1; }
bool WhatsNew::IsPopupToBeShown() const { return IsToBeShownForCurrentVersion && !WasPopupShownForCurrentVersion(); }
void WhatsNew::MarkPopupShown() { engine::Prefs::SetInt(PreferenceKey(), 1); }

void WhatsNew::OnEnable()
{
    if (GoContent)
        GoContent->SetActive(IsPopupToBeShown());
}

void WhatsNew::BtnCloseClicked()
{
    MarkPopupShown();
    if (GoContent)
        GoContent->SetActive(false);
}

} // namespace quillora
