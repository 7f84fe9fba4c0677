/*
 * Requests the recently active players, adds a card for each one other than the player, and turns
 * a tap on a card into a request for a public game. Start sends the query and GotOnlinePlayers
 * builds the cards from its reply. SetData keeps the values that OnClick later sends, so it has to
 * run before a card can be tapped usefully.
 */
#include "game/modes/solo/SoloOnlinePlayers.h"

#include "game/account/CommonCloudApis.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/modes/solo/SoloCloudApis.h"
#include "game/modes/solo/SoloGamePlayHandler.h"
#include "game/modes/solo/SoloHooks.h"

#include "engine/json/JsonView.h"
#include "engine/ui/Text.h"

namespace quillora {

void SoloOnlinePlayers::Start()
{
    // Returns before touching the button, which then keeps the state the scene gave it.
    if (!Config::IsNewGameRequestsAllowed())
        return;
    if (GoBtnShowOnlinePlayers)
        GoBtnShowOnlinePlayers->SetActive(false);
    if (auto* cloud = SoloCloudApis::Instance())
        cloud->GetOnlinePlayers([this](std::optional<engine::Json> players) { GotOnlinePlayers(players); });
}

void SoloOnlinePlayers::GotOnlinePlayers(const std::optional<engine::Json>& players)
{
    // A failed query leaves the row as it is.
    if (!players || !PrefabOnlinePlayer || !ParentScrollView)
        return;
    const std::string own = Config::Uid();
    for (const auto& [key, player] : engine::JsonView(*players).Items()) {
        // A null entry describes nobody, and the player's own entry would offer a game against
        // themselves.
        if (player.IsNull() || player["uid"].Text() == own)
            continue;
        engine::GameObject& card = engine::Instantiate(PrefabOnlinePlayer, *ParentScrollView);
        card.SetActive(true);
        if (auto* prefab = card.GetComponent<SoloOnlinePlayerPrefab>())
            prefab->SetData(*player.Raw());
    }
}

void SoloOnlinePlayerPrefab::SetData(const engine::Json& json)
{
    const engine::JsonView player(json);
    uid = player["uid"].Text();
    displayName = player["displayName"].Text();
    avatarUrl = player["avatarUrl"].Text();
    if (TextDisplayName)
        TextDisplayName->SetText(displayName);
    if (auto* common = CommonCloudApis::Instance())
        common->SetAvatarImage(uid, avatarUrl, ImageAvatar);
}

void SoloOnlinePlayerPrefab::OnClick()
{
    // Checked before anything is recorded, so a stopped tap sends no event and leaves the room
    // type alone.
    if (SoloHooks::GameStateEventPending())
        return;
    Utils::SendAnalyticsEvent("BtnPlaySoloWithRecentPlayerClicked");
    Globals::SoloRoomDetails.RoomType = Constants::SoloRoomType::PublicJoined;
    engine::Json opponent = engine::Json::object();
    opponent["uid"] = uid;
    opponent["displayName"] = displayName;
    opponent["avatarUrl"] = avatarUrl;
    // The callback captures nothing from this card, so the reply can still be delivered if the
    // card has been destroyed by then.
    if (auto* cloud = SoloCloudApis::Instance())
        cloud->JoinPublicRoomWithOnlinePlayer(opponent, [](const std::string& reply) {
            if (auto* handler = SoloGamePlayHandler::Instance())
                handler->RoomJoined(reply);
        });
}

} // namespace quillora
