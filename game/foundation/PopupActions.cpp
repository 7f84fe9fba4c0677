/*
 * Builds the fixed table that turns a question's type into what its buttons do. PopupHandler::Run
 * calls Find with the type it copied from the question, picks the primary or secondary action and
 * hands it the popup's data. The table is filled on the first lookup and stays unchanged
 * afterwards. Closing the popup is not done here: the button handlers do that once the action has
 * returned.
 */
#include "game/foundation/PopupActions.h"

#include "engine/core/App.h"
#include "game/account/GameState.h"
#include "game/account/LocalNotificationsManager.h"
#include "game/account/LoginHandler.h"
#include "game/drawing/DrawingPad.h"
#include "game/foundation/Config.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsScenes.h"
#include "game/modes/solo/SoloDrawingPhaseHandler.h"
#include "game/modes/solo/SoloGamePlayHandler.h"

#include <map>

namespace quillora {

namespace {

using Type = Constants::PopupType;
using Row = PopupActions::Row;
using Data = std::optional<std::string>;

// Leaves the secondary action an empty function, which PopupHandler::Run tests for before calling.
Row Primary(PopupActions::Action action) { return Row{std::move(action), {}}; }

// The actions capture nothing and look up each Instance when the button is pressed, because the
// table outlives the scenes: a pointer taken while building it could belong to a scene that is
// gone. Where Instance is null, that step is skipped.
std::map<Type, Row> BuildTable()
{
    std::map<Type, Row> rows;
    // An empty row is not the same as no row: Find returns it, so the popup closes without logging
    // an error.
    rows[Type::GenericMessage] = {};
    rows[Type::AccountLinkFailed] = Primary([](const Data&) {
        // The pending link is cleared before the menu is asked for, so code that runs there finds
        // no link still to be made.
        Globals::IsUserAccountToBeLinked = false;
        Globals::AccountLinkType = Constants::SignInModes::None;
        Utils::LoadScene(Constants::SceneName::MainMenu);
    });
    rows[Type::AccountLinkSuccess] = Primary([](const Data&) { Utils::LoadScene(Constants::SceneName::MainMenu); });
    rows[Type::UpdateAvailable] = Primary([](const Data&) { Utils::OpenStorePage(); });
    rows[Type::RateUs] = Primary([](const Data&) {
        // Pressing the button is what counts as having rated; nothing here waits for the store or
        // learns what the player did there.
        Config::SetHasUserRatedUs(true);
        Utils::SendAnalyticsEvent("UserRatedUs");
        Utils::OpenStorePage();
    });
    rows[Type::InviteFriends] = Primary([](const Data&) {
        Utils::SendAnalyticsEvent("FriendInvited");
        Utils::ShareInviteLink();
    });
    rows[Type::ExitGame] = Primary([](const Data&) { engine::App::RequestQuit(); });
    rows[Type::DrawingSubmitted] = Primary([](const Data&) {
        Utils::SendAnalyticsEvent("SoloDrawingSubmitted");
        // The permission question is optional: without a manager the scene is still reloaded.
        if (LocalNotificationsManager* notifications = LocalNotificationsManager::Instance())
            notifications->AskPerm(false);
        Utils::ReloadCurrentScene();
    });
    rows[Type::DrawingSubmitting] = Primary([](const Data&) {
        if (auto* drawing = SoloDrawingPhaseHandler::Instance())
            drawing->SubmitDrawing();
    });
    rows[Type::DrawingSubmittedFailed] = {};
    rows[Type::DeleteSoloDrawing] = Primary([](const Data&) {
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlaySfx(sound->SfxDeleteDrawing);
        // Independent of the sound above, so a missing SoundManager does not stop the deletion.
        if (DrawingPad* panel = DrawingPad::Instance())
            panel->DeleteDrawing();
    });
    rows[Type::ReloadScene] = Primary([](const Data&) { Utils::ReloadCurrentScene(); });
    rows[Type::ShowItemsShop] = Primary([](const Data&) {
        if (auto* shell = SceneHandler::Instance())
            shell->ShowItemsShop();
    });
    rows[Type::LoadMainMenu] = Primary([](const Data&) { Utils::LoadScene(Constants::SceneName::MainMenu); });
    rows[Type::ShowInbox] = Primary([](const Data&) { Utils::LoadScene(Constants::SceneName::Profile); });
    rows[Type::MaintenanceBreak] = Primary([](const Data&) {
        if (GameState* gate = GameState::Instance())
            gate->RecheckGameState();
    });
    rows[Type::AskForFreshLogin] = Primary([](const Data&) {
        if (LoginHandler* login = LoginHandler::Instance())
            login->ForceFreshLogin();
    });
    // The one row that fills in both actions: the two buttons answer the same handler, primary
    // with true and secondary with false.
    rows[Type::AlreadyInAsyncRoom] = Row{[](const Data&) {
                                             if (auto* solo = SoloGamePlayHandler::Instance())
                                                 solo->HandleAlreadyPlayingPopupAction(true);
                                         },
                                         [](const Data&) {
                                             if (auto* solo = SoloGamePlayHandler::Instance())
                                                 solo->HandleAlreadyPlayingPopupAction(false);
                                         }};
    // The one row that reads the popup's data, so whoever asks this question must put the room id
    // there. Without an id nothing is deleted.
    rows[Type::DeleteRoom] = Primary([](const Data& roomId) {
        if (auto* solo = SoloGamePlayHandler::Instance(); solo && roomId)
            solo->DeleteRoom(*roomId);
    });
    rows[Type::ShowSettings] = Primary([](const Data&) {
        if (auto* solo = SoloGamePlayHandler::Instance())
            solo->ShowSettings();
    });

    // Rows whose target is a screen or service of a later part of the game; each is added here together with it,
    // reaching its target through that class's Instance:
    //   KickUser                  RoomManager::RemoveUser(data)
    //   ConfirmItemPurchase       ShopHandler::CallBuyItemsPackApi(item, packName), from the JSON text in data
    //   DeleteAccount             SettingsHandler::DeleteAccount()
    //   ConfirmAvatarPurchase     ProfileHandler::CallBuyAvatarApi(avatarId), from the JSON text in data
    //   SignOut                   SettingsHandler::PerformSignOut()
    //   DeletePartyDrawing        SoundManager SfxDeleteDrawing as an effect, then PartyDrawingPad::DeleteDrawing()
    //   LeavePartyRoom            PartyGamePlayHandler::LeaveRoom()
    //   PartyRoomDeleteConfirmed  PopupEditRoom::RoomDeleteConfirmed()
    //   UpgradePartyRoom          PopupEditRoom::RoomUpgradeConfirmed()
    return rows;
}

} // namespace

const PopupActions::Row* PopupActions::Find(Constants::PopupType type)
{
    // Built once, by the first call. As the map is const and lives until the program ends, the row
    // pointers handed out stay valid.
    static const std::map<Type, Row> table = BuildTable();
    auto it = table.find(type);
    return it == table.end() ? nullptr : &it->second;
}

} // namespace quillora
