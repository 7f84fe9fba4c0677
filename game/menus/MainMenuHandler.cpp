/*
 * Runs the main menu: the checks and popups at opening, the profile strip, the exit question and
 * the buttons. Start drives the opening and calls SetupScreen, which either sends the player on to
 * a game with a pending link or notification or fills in the menu. Most state that must outlive
 * the scene sits in Globals, where pending values are consumed or left for the next scene; saved
 * counters and times go through Config. Buttons mostly set what the target scene needs and then
 * load it.
 */
#include "game/menus/MainMenuHandler.h"

#include "engine/core/App.h"
#include "engine/core/DateTime.h"
#include "engine/input/Input.h"
#include "engine/json/JsonView.h"
#include "engine/ui/Text.h"
#include "game/account/AdsManager.h"
#include "game/account/CommonCloudApis.h"
#include "game/account/GameState.h"
#include "game/account/TurnsMetadata.h"
#include "game/foundation/AnimatedText.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/DeploymentSettings.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsScenes.h"
#include "game/foundation/UtilsText.h"
#include "services/Services.h"
#include "services/crash/Crash.h"
#include "services/device/Device.h"

namespace quillora {

namespace {

// Guests get the account-link offer when the session count is a multiple of this: sessions 5, 10,
// 15 and so on.
constexpr int kLinkOfferEverySessions = 5;

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

void PlayClick()
{
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayClickSound();
}

// Looked up by name at each call, so the scene object must be called "Canvas"; AddUnder handles a
// null result.
engine::GameObject* SceneCanvas() { return engine::GameObject::Find("Canvas"); }

// Without metadata promotions count as disabled.
bool PromotionsEnabledInMetadata()
{
    return Globals::Metadata && engine::JsonView(*Globals::Metadata)["featureControl"]["isPromotionsEnabled"].AsBool();
}

} // namespace

// --- the opening sequence ---

void MainMenuHandler::Start()
{
    // Start runs each time the menu scene opens; the flag in Globals keeps this to once per run of
    // the app.
    if (!Globals::IsCrashlyticsUidConfigured) {
        Globals::IsCrashlyticsUidConfigured = true;
        services::Services::Crash().SetUserId(Config::Uid());
    }
    // Tested before ads, popups and links, so a banned device gets none of them.
    if (Globals::MyUser.IsBannedDevice) {
        Utils::LogDev("User is banned. Loading BannedDevice scene");
        Utils::LoadScene(Constants::SceneName::BannedDevice);
        return;
    }
    if (GameState* state = GameState::Instance())
        (void)state->IsGameStateEventPending();  // its popup covers the menu; the menu goes on
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->Init();
        ads->HideBannerAd();
    }
    // Left by an earlier scene to be shown here. It is cleared even when no Toast exists, so an
    // old message cannot turn up later.
    if (Globals::PendingToastMessage) {
        if (Toast* toast = Toast::Instance())
            toast->Show(*Globals::PendingToastMessage);
        Globals::PendingToastMessage.reset();
    }
    // SetupScreen may already have asked for a game scene. Start still goes on, and the returned
    // name is what the analytics event reports.
    std::string scene = SetupScreen();
    // A forced scene is requested after the one SetupScreen chose and replaces it in the report.
    // The name is copied before the reset, which would destroy it.
    if (Globals::SceneNameToForceLoad) {
        scene = *Globals::SceneNameToForceLoad;
        Globals::SceneNameToForceLoad.reset();
        Utils::LoadScene(scene);
    }
    const bool promotions = PromotionsEnabledInMetadata();
    SetShown(PromotionsEnabled, promotions);
    SetShown(PromotionsDisabled, !promotions);
    Utils::SendAnalyticsEvent("MainMenuOpened", scene);
    // Does not end the opening: the inbox question or the link offer can still follow.
    if (Config::AdContentRating() == Constants::AdContentRating::NotSelected) {
        Utils::LogDev("Ad content age group not set. Showing popup");
        AddUnder(DynamicallyAddedObjects.get(), PopupAgeGate, "age gate");
    }
    // Returns so that the link offer does not pile onto the question. IsLinkPopupShown stays
    // unset, which leaves the offer open for a later visit to the menu.
    if (Globals::IsUnreadMessageAvailable) {
        Utils::LogDev("Inbox notification available. Loading profile scene.");
        ShowViewInboxMessagesPopup();
        return;
    }
    // The flag limits the offer to one per run, as the session count alone would match again at
    // each return to the menu.
    if (!Globals::IsLinkPopupShown && Config::SignInMode() == Constants::SignInModes::Guest &&
        Config::NumTotalSessions() % kLinkOfferEverySessions == 0) {
        Globals::IsLinkPopupShown = true;
        SetShown(PopupLinkAccount, true);
    } else {
        SetShown(AdMediationDebugging, Globals::MyUser.IsAdDebuggingEnabled);
    }
}

// Returns the name of the scene the player ends up in. The pending games are tested in a fixed
// order, 4 player before solo before party, and the first match returns early. The profile strip,
// the feedback question and the daily reward are then skipped, so their saved counters and times
// stay untouched.
std::string MainMenuHandler::SetupScreen()
{
    SetShown(TextDevEnvBuild, Constants::Environment::CurrentEnv == Constants::Environment::DevEnv);
    if (Config::IsMusicOn())
        if (SoundManager* sound = SoundManager::Instance()) {
            sound->PlayGameMusic();
            sound->UnmuteGameMusic();
            sound->SetNormalMusicVolume();
        }
    // Not a reason to leave the menu, so the checks below still run.
    if (Globals::PendingFriendRequestUid && !Globals::PendingFriendRequestUid->empty())
        AddUnder(DynamicallyAddedObjects.get(), PrefabAddFriend, "add-friend popup");

    if (auto& code = Globals::RoomDetails.DeepLinkRoomCode; code && !code->empty()) {
        Utils::LogDev("4 player DeepLinkRoomCode not empty: " + *code);
        code.reset();
        Utils::LoadScene(Constants::SceneName::GamePlay);
        return Constants::SceneName::GamePlay;
    }
    // The solo and party values are not cleared here, unlike the 4 player code above. For these
    // two a present value is enough, even an empty text.
    if (Globals::SoloRoomDetails.DeepLinkRoomCode || Globals::SoloRoomDetails.NotificationAction) {
        Utils::LogDev("Deeplink or notification action pending. Loading Solo game.");
        Utils::LoadScene(Constants::SceneName::GamePlaySolo);
        return Constants::SceneName::GamePlaySolo;
    }
    if (Globals::PartyNotificationRoomIdToJoin || Globals::PartyRoomDetails.DeepLinkRoomCode) {
        Utils::LogDev("Deeplink or notification action pending. Loading Party game.");
        Utils::LoadScene(Constants::SceneName::GamePlayParty);
        return Constants::SceneName::GamePlayParty;
    }
    SetProfileData();
    AskForFeedback();
    SetShown(ContainerDailyRewards, IsDailyRewardAvailable());
    return Constants::SceneName::MainMenu;
}

void MainMenuHandler::OnEnable()
{
    // The record's changes reach the profile strip while the menu is open.
    recordUpdates_ = Globals::UserDetailsUpdatedEvent.Add(engine::Owner(this), [this] { SetProfileData(); });
}

void MainMenuHandler::OnDisable() { recordUpdates_.Reset(); }

void MainMenuHandler::SetProfileData()
{
    const User& user = Globals::MyUser;
    // The scene may leave any of these texts unset, so each is tested before use.
    if (TextDisplayName) {
        TextDisplayName->SetText(Utils::GetFirstName(user.DisplayName.value_or("")));
        // The effect is optional: a name object without an AnimatedText component just shows the
        // plain name.
        if (user.VipPass.IsActive)
            if (auto* animated = TextDisplayName->gameObject().GetComponent<AnimatedText>())
                animated->Animate();
    }
    UpdateStatsOnUi();
    if (CommonCloudApis* apis = CommonCloudApis::Instance(); apis && ImageAvatar)
        apis->SetAvatarImage(Config::Uid(), user.AvatarUrl, ImageAvatar);
}

void MainMenuHandler::UpdateStatsOnUi()
{
    const User& user = Globals::MyUser;
    if (TextCoinsCount)
        TextCoinsCount->SetText(std::to_string(user.Coins));
    if (TextBombsCount)
        TextBombsCount->SetText(std::to_string(user.Bombs));
    if (TextChangeGuessesCount)
        TextChangeGuessesCount->SetText(std::to_string(user.ChangeGuesses));
}

// Asks whether the player enjoys the game, at growing intervals. With a threshold of 5 the
// question comes after 5 games, then after 10 more, then after 20 more, until the player has
// rated.
void MainMenuHandler::AskForFeedback()
{
    if (Config::HasUserRatedUs())
        return;
    const int threshold = Config::NumGamesToShowFeedbackPopup();
    if (Config::NumGamesSinceFeedbackPopup() < threshold)
        return;
    // Saved before the popup appears, so closing it without an answer also counts as having been
    // asked.
    Config::SetNumGamesToShowFeedbackPopup(threshold * 2);
    Config::SetNumGamesSinceFeedbackPopup(0);
    SetShown(ContainerAreYouHavingFun, true);
}

// More than a query: without a readable claim time it stores the current one, which starts the
// 24-hour wait.
bool MainMenuHandler::IsDailyRewardAvailable()
{
    const engine::DateTime now = engine::DateTime::Now();
    const std::string stored = Config::LastDailyRewardClaimedTime();
    std::optional<engine::DateTime> claimed;
    if (!stored.empty())
        claimed = engine::DateTime::ParseExact(stored, kClaimTimeFormat);
    if (!claimed) {
        // A new player's first reward comes a day later. A stored time that cannot be read is treated the same:
        // it is replaced by now rather than granting a reward or failing the menu.
        if (!stored.empty())
            Utils::LogError("Unreadable daily reward claim time: " + stored);
        // Written in the same format that ParseExact reads above; changing one without the other
        // would make each stored time unreadable.
        Config::SetLastDailyRewardClaimedTime(now.Format(kClaimTimeFormat));
        return false;
    }
    // One second of slack: after a claim at 10:00:00 the reward is ready at 09:59:59 the next day,
    // when 1 second remains, but not at 09:59:58. A claim time in the future leaves more than 24
    // hours and gives no reward.
    return (*claimed + engine::TimeSpan::FromHours(24) - now).TotalSeconds() <= 1;
}

// --- exit question ---

void MainMenuHandler::Update()
{
    // The popup check searches objects by name, so it runs only in a frame where back was pressed.
    if (engine::Input::BackPressed() && !IsAnyPopupActive())
        ShowExitAppPopup();
}

bool MainMenuHandler::IsAnyPopupActive() const
{
    // An object that exists but is hidden, itself or through a parent, does not block the
    // question.
    for (const char* name : kBlockingPopups)
        if (engine::GameObject* object = engine::GameObject::Find(name); object && object->ActiveInHierarchy())
            return true;
    return false;
}

void MainMenuHandler::ShowExitAppPopup()
{
    // No callback is passed; the popup type goes along to identify the question.
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->AskQuestion("Exit game?", Constants::Messages::ExitGameConfirmation, 2, "Yes", "Cancel",
                           Constants::PopupType::ExitGame);
}

void MainMenuHandler::ShowViewInboxMessagesPopup()
{
    // One button, so the second label is empty.
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->AskQuestion("New message", Constants::Messages::NewAdminMessageAvailable, 1, "Continue", "",
                           Constants::PopupType::ShowInbox);
}

// --- buttons ---

void MainMenuHandler::ShowSoloRoom()
{
    PlayClick();
    Utils::SendAnalyticsEvent("BtnAsyncModeClicked");
    // A press means a plain visit to the solo scene. SetupScreen tests these two fields, and a
    // leftover value would also send the player back to solo at the next opening of the menu.
    Globals::SoloRoomDetails.DeepLinkRoomCode.reset();
    Globals::SoloRoomDetails.NotificationAction.reset();
    Globals::SoloRoomDetails.IsAutoJoiningAfterGuessing = false;
    Utils::LoadScene(Constants::SceneName::GamePlaySolo);
}

void MainMenuHandler::Show4PlayerRoom()
{
    Utils::SendAnalyticsEvent("BtnSyncModeClicked");
    Utils::LoadScene(Constants::SceneName::FourPlayerMenu);
}

void MainMenuHandler::ShowPartyScene()
{
    Utils::SendAnalyticsEvent("BtnPartyModeClicked");
    PlayClick();
    Utils::LoadScene(Constants::SceneName::GamePlayParty);
}

// The rules and the join popup go under the scene object "Canvas"; the other popups made from templates under
// DynamicallyAddedObjects.
void MainMenuHandler::ShowSoloRulesPopuop() { AddUnder(SceneCanvas(), PrefabPopupSoloRules, "solo rules"); }
void MainMenuHandler::Show4PlayerRulesPopuop() { AddUnder(SceneCanvas(), PrefabPopup4PlayRules, "4 player rules"); }
void MainMenuHandler::ShowPartyRulesPopuop() { AddUnder(SceneCanvas(), PrefabPopupPartyRules, "party rules"); }
void MainMenuHandler::ShowJoinWithCodePopup() { AddUnder(SceneCanvas(), PopupJoinWithCode, "join-with-code popup"); }

// Shared path for popups made from templates. A missing template or parent is logged with the
// given name and the menu carries on without that popup.
void MainMenuHandler::AddUnder(engine::GameObject* parent, const engine::Template& prefab, const char* what)
{
    if (!prefab || !parent) {
        Utils::LogError(std::string("MainMenuHandler: this scene cannot show the ") + what);
        return;
    }
    // Calling the template creates its object under the parent.
    prefab(*parent);
}

void MainMenuHandler::ProfileClicked()
{
    PlayClick();
    ShowProfileScene();
}

void MainMenuHandler::ShowProfileScene()
{
    Utils::SendAnalyticsEvent("ProfileShown");
    Utils::LoadScene(Constants::SceneName::Profile);
}

void MainMenuHandler::ShowShopItems()
{
    // Set before the shop opens, so it can start on the items.
    Globals::IsItemsToBeShownInShop = true;
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->ShowShop();
}

void MainMenuHandler::ShowArtBook()
{
    Utils::SendAnalyticsEvent("ArtBookOpened", "MainMenu");
    Utils::LoadScene(Constants::SceneName::ArtBook);
}

void MainMenuHandler::ShowInviteFriendsPopup()
{
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->AskQuestion("Share", Constants::Messages::InviteFriends, 2, "Yes", "Later",
                           Constants::PopupType::InviteFriends);
}

void MainMenuHandler::BtnVipPassClicked()
{
    // Tells the VIP scene where its back button leads, so it must be set before the load.
    Globals::BackTargetSceneForVipPass = Constants::SceneName::MainMenu;
    Utils::SendAnalyticsEvent("VipPassInfoButtonClicked", "MainMenu");
    Utils::LoadScene(Constants::SceneName::VipPass);
}

void MainMenuHandler::BtnShowNotEnoughTurnsPopupClicked()
{
    // With the turns at their maximum there is nothing to refill, and the press is ignored.
    if (Globals::MyUser.Turns.Count < TurnsMetadata::MaxCount)
        SetShown(PopupNotEnoughTurns, true);
}

void MainMenuHandler::BtnWatchRewardedAdFooterClicked() { Utils::SendAnalyticsEvent("FooterAdButtonClicked"); }
void MainMenuHandler::BtnSettingsClicked() { SetShown(PopupSettings, true); }

void MainMenuHandler::BtnLettroviaPromotionClicked()
{
    services::Services::Device().OpenUrl(DeploymentSettings::Get().PromotionUrl);
}

} // namespace quillora
