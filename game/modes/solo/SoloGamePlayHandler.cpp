/*
 * Finds the room to open, fills the shared room details from it and chooses which container of the
 * scene is shown. A waiting join, a notification or a finished guess leads to a cloud call or to
 * EnterRoom, and on the player's own turn both reach PopulateRoomData. That must run before
 * ShowNextScreenForCurrentRoom, whose choice rests on the fields it fills. The reward and
 * failed-guess screens return to that choice after clearing their own mark. Popups, coins and the
 * back button work beside this path.
 */
#include "game/modes/solo/SoloGamePlayHandler.h"

#include "game/account/FirebaseManager.h"
#include "game/drawing/DrawingPadHooks.h"
#include "game/drawing/GuessingOptionsBase.h"
#include "game/drawing/UtilsCaptures.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsGameState.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsScenes.h"
#include "game/modes/solo/SoloCloudApis.h"
#include "game/modes/solo/SoloDrawingReward.h"
#include "game/modes/solo/SoloGuessingPhaseHandler.h"
#include "game/modes/solo/SoloHooks.h"
#include "game/modes/solo/SoloIds.h"
#include "game/modes/solo/SoloUtils.h"

#include "engine/core/Clock.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/json/JsonView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "services/db/Snapshot.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace quillora {

namespace {

using engine::Json;
using engine::JsonView;
constexpr const char* kEnterRoomAction = "enterRoom";
// The reply of a create or join when the two players already share a room.
constexpr int kAlreadySharingRoom = 10;

std::string Upper(std::string text)
{
    // std::toupper is undefined for negative values other than EOF, so the characters are passed
    // as unsigned char. It works byte by byte, which does not suit letters that take several
    // bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Every action other than drawing reads as guessing, an absent one included.
std::string WaitingForOpponentText(const std::string& action)
{
    return "Waiting for opponent to " + std::string(action == Constants::GamePlaySoloState::Drawing ? "draw" : "guess");
}

std::optional<std::string> OptText(JsonView value) { return value.OptText(); }

SceneHandler* Shell() { return SceneHandler::Instance(); }
void ShowLoading()
{
    if (auto* shell = Shell())
        shell->ShowLoading();
}
void HideLoading()
{
    if (auto* shell = Shell())
        shell->HideLoading();
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}
bool IsShown(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

// Logs the missing object here, so callers only have to skip their call on null.
SoloCloudApis* Cloud()
{
    SoloCloudApis* cloud = SoloCloudApis::Instance();
    if (!cloud)
        Utils::LogError("SoloCloudApis is not in the scene");
    return cloud;
}

} // namespace

void SoloGamePlayHandler::Awake()
{
    Globals::CurrentGameMode = Constants::GameMode::Solo;
    Globals::NumPopupsActive = 0;
    Utils::SendAnalyticsEvent("GamePlaySceneLoaded", "async");
    // The tool panel and the letter tiles live in lower folders; they reach this scene through their hooks.
    DrawingPadHooks::ShowDeleteDrawingConfirmationPopup = [] {
        // The hooks look their target up when they are called, so they do nothing while that
        // screen's object is absent.
        if (auto* handler = SoloGamePlayHandler::Instance())
            handler->ShowDeleteDrawingConfirmationPopup();
    };
    GuessingOptionsBase::Screens.SoloShowCoinsChangedAnimation = [](int amount) {
        if (auto* handler = SoloGamePlayHandler::Instance())
            handler->ShowCoinsChangedAnimation(amount);
    };
    GuessingOptionsBase::Screens.SoloLettersForGuessing = []() -> std::optional<std::string> {
        if (auto* utils = SoloUtils::Instance())
            return utils->GetLettersForGuessing();
        return std::nullopt;
    };
    GuessingOptionsBase::Screens.SoloSubmitGuess = [] {
        if (auto* guessing = SoloGuessingPhaseHandler::Instance())
            guessing->SubmitGuess();
    };
    GuessingOptionsBase::Screens.SoloShowEmojis = [] {
        if (auto* guessing = SoloGuessingPhaseHandler::Instance())
            guessing->ShowEmojis();
    };
}

void SoloGamePlayHandler::OnDestroy()
{
    // A handler that is not the registered instance leaves the hooks alone, as they still serve
    // the live one.
    if (Instance() != this)
        return;
    DrawingPadHooks::ShowDeleteDrawingConfirmationPopup = nullptr;
    GuessingOptionsBase::Screens.SoloShowCoinsChangedAnimation = nullptr;
    GuessingOptionsBase::Screens.SoloLettersForGuessing = nullptr;
    GuessingOptionsBase::Screens.SoloSubmitGuess = nullptr;
    GuessingOptionsBase::Screens.SoloShowEmojis = nullptr;
}

void SoloGamePlayHandler::Start()
{
    // The scene's layout ends where the banner strip begins.
    const float y = SoloHooks::BannerAdAnchorY();
    // Both layouts get the same anchor, so they meet without a gap. With y at 0.1 the banner
    // layout reaches a tenth of the way up and the scene layout starts there.
    if (TransformLayoutBannerAd)
        TransformLayoutBannerAd->anchorMax.y = y;
    if (TransformLayoutScene)
        TransformLayoutScene->anchorMin.y = y;

    // Covers the scene while a room is being joined. RoomJoined, a failed room read or
    // HideAllContainer takes the cover down.
    ShowLoading();
    SoloHooks::BannerAd();
    SoloHooks::ClearVipCache();
    TakePendingJoin();
}

// Tries the waiting requests in a fixed order: a friend to play with, an invite code, a
// notification, then the turn that follows a guess. The first one taken ends the search and is
// cleared, because the room details are global and a reloaded scene would take it again. With
// none, the join options open.
void SoloGamePlayHandler::TakePendingJoin()
{
    auto& room = Globals::SoloRoomDetails;
    if (room.ForceJoinFriendUid && !room.ForceJoinFriendUid->empty()) {
        const std::string friendUid = *room.ForceJoinFriendUid;
        Utils::LogProd("Joining room from friend list with uid: " + friendUid);
        // RoomJoined reads this type when the reply comes: a created private room goes straight to
        // its next screen, while a joined one shows match making first.
        room.RoomType = Constants::SoloRoomType::PrivateCreated;
        if (auto* cloud = Cloud())
            cloud->CreatePrivateRoom([this](const std::string& reply) { RoomJoined(reply); }, friendUid);
        room.ForceJoinFriendUid.reset();
        return;
    }
    if (room.DeepLinkRoomCode && !room.DeepLinkRoomCode->empty()) {
        const std::string code = *room.DeepLinkRoomCode;
        Utils::LogProd("Invite deep link handling: " + code);
        room.RoomType = Constants::SoloRoomType::PrivateJoined;
        if (auto* cloud = Cloud())
            cloud->JoinRoomWithCode(code, [this](const std::string& reply) { RoomJoined(reply); });
        room.DeepLinkRoomCode.reset();
        return;
    }
    if (room.NotificationAction && !room.NotificationAction->empty()) {
        const std::string action = *room.NotificationAction;
        // Cleared before it is judged, so an action that cannot be taken does not come back at the
        // next start.
        room.NotificationAction.reset();
        const std::string roomId = room.NotificationRoomId.value_or("");
        // The room id comes with the notification and becomes part of a database path, so it has
        // to pass as a database key before the room is entered.
        if (action == kEnterRoomAction && SoloIds::IsDatabaseKey(roomId)) {
            Utils::LogProd("found action: enterRoom. entering now.");
            EnterRoom(roomId);
            return;
        }
        // Anything else a notification may carry has no room to open here: the lobby, not a spinner that stays.
        Utils::LogProd("Notification action not taken: " + action + ", roomId: " + roomId);
    } else if (room.IsAutoJoiningAfterGuessing) {
        // Without an available turn the flag stays set and the join options open for now.
        if (Utils::IsTurnAvailable()) {
            room.IsAutoJoiningAfterGuessing = false;
            // Makes ActiveRoomEntered go straight to the next screen instead of match making.
            isDrawingAfterGuessing = true;
            EnterRoom(room.RoomId.value_or(""));
            return;
        }
    }
    HideAllContainer();
    ShowRoomJoinOptions();
}

void SoloGamePlayHandler::EnterRoom(const std::string& roomId)
{
    if (SoloHooks::GameStateEventPending())
        return;
    // Only roomInfo is read; the drawings lie beside it under lastDrawingData and are fetched
    // separately when a screen needs them.
    const std::string path = "/asyncPlay/rooms/" + roomId + "/roomInfo";
    Utils::LogProd("Entering room: " + roomId);
    Utils::LogProd("Entering room path: " + path);
    FirebaseManager::GetPathReference(path)
        .GetValue(engine::Owner(this))
        .Then(engine::Owner(this), [this, roomId](const engine::Future<services::db::Snapshot>& read) {
            if (!read.IsCompleted()) {
                Utils::LogError("Error: Solo room data fetch task is faulted");
                Utils::LogDev("Room read failed: " + read.Error());
                HideLoading();
                return;
            }
            RoomRead(roomId, read.GetValue());
        });
}

void SoloGamePlayHandler::RoomRead(const std::string& roomId, const services::db::Snapshot& snapshot)
{
    if (!snapshot.Exists()) {
        ShowToast(Constants::Messages::RoomWasDeleted);
        // The delay leaves the toast readable before the scene is replaced.
        Invoke("ReloadCurrentScene", kReloadAfterDeletedRoomSeconds, [this] { ReloadCurrentScene(); });
        return;
    }
    // RoomInfo and RoomId are set first, as PopulateRoomData reads both of them.
    Globals::SoloRoomDetails.RoomInfo = *snapshot.Value();
    Globals::SoloRoomDetails.RoomId = roomId;
    ActiveRoomEntered();
}

void SoloGamePlayHandler::ActiveRoomEntered()
{
    // False means that the turn is not the player's. The toast has already said so, and the join
    // options take the place of the room.
    if (PopulateRoomData()) {
        if (isDrawingAfterGuessing)
            ShowNextScreenForCurrentRoom();
        else
            ShowMatchMakingScreen();
        return;
    }
    HideAllContainer();
    ShowRoomJoinOptions();
}

// Turns RoomInfo into the separate fields of the room details and starts the drawing and emoji
// reads. It returns false when the current player is someone else; by then only CurrentPlayerUid
// and CurrentPlayerAction have changed, and the other fields still hold their earlier values.
bool SoloGamePlayHandler::PopulateRoomData()
{
    auto& room = Globals::SoloRoomDetails;
    const JsonView info(room.RoomInfo);
    const std::string own = Config::Uid();
    room.CurrentPlayerUid = OptText(info["currentPlayer"]);
    room.CurrentPlayerAction = OptText(info["playerAction"]);
    const std::string action = room.CurrentPlayerAction.value_or("");
    if (room.CurrentPlayerUid.value_or("") != own) {
        ShowToast(WaitingForOpponentText(action));
        return false;
    }

    // Lowered before the loads below begin, so a drawing left from an earlier room cannot pass for
    // this room's while the new one is on its way.
    room.IsDrawingDataForGuessingAvailable = false;
    room.IsDrawingDataForRewardAvailable = false;
    room.RoomPath = "/asyncPlay/rooms/" + room.RoomId.value_or("");
    room.PrivateRoomCode = OptText(info["roomCode"]);
    room.DeepLinkShareUrl = OptText(info["roomUrl"]);
    room.RoomTypeCloudData = OptText(info["roomType"]);
    Utils::LogProd("RoomPath: " + *room.RoomPath);
    Utils::LogProd("Player: " + own + ", action: " + action);

    const JsonView uids = info["uids"];
    // The opponent is the uid that is not the player's own: for uids a and b, own uid b gives a,
    // and own uid a gives b. Any count other than two leaves the opponent unset and shows the
    // placeholder friend.
    if (uids.Count() == 2) {
        const std::string first = uids[0].Text();
        const std::string opponent = first == own ? uids[1].Text() : first;
        const JsonView user = info["users"][opponent];
        room.OpponentUid = opponent;
        room.OpponentName = OptText(user["displayName"]);
        room.OpponentAvatarUrl = OptText(user["avatarUrl"]);
    } else {
        room.OpponentUid.reset();
        room.OpponentName = Constants::GamePlaySolo::FriendDisplayName;
        room.OpponentAvatarUrl = Constants::GamePlaySolo::FriendAvatarUrl;
    }
    room.WordToGuess = Upper(info["wordToGuess"].Text());
    std::vector<std::string> words;
    for (JsonView word : info["words"].Values())
        words.push_back(word.Text());
    room.WordsList = std::move(words);

    // An absent mark has to clear both fields, because a failure remembered from an earlier visit
    // would open the not-guessed screen again.
    const JsonView guessFailed = info["guessFailed"];
    if (!guessFailed.IsNull()) {
        room.GuessFailedForWord = OptText(guessFailed["word"]);
        room.GuessFailedByUid = OptText(guessFailed["uid"]);
    } else {
        room.GuessFailedForWord.reset();
        room.GuessFailedByUid.reset();
    }

    const JsonView rewards = info["pendingDrawRewardV2"];
    Utils::LogProd("pendingDrawReward: " + rewards.Dump());
    // Rewards are keyed by uid, so one that waits for the opponent is not taken for the player's
    // own.
    const JsonView reward = rewards[own];
    room.IsDrawRewardPending = !reward.IsNull();
    // Without a reward the two amounts keep their earlier values, so they count only while
    // IsDrawRewardPending is true.
    if (room.IsDrawRewardPending) {
        room.PendingDrawReward = reward["coinsWithoutAd"].AsInt();
        room.PendingDrawRewardWithAd = reward["coinsWithAd"].AsInt();
    }

    // The word of the player's own last drawing, when a screen of this visit shows that drawing.
    std::optional<std::string> ownWord = room.IsDrawRewardPending ? OptText(reward["word"]) : room.GuessFailedForWord;
    if (ownWord) {
        Utils::LogProd("Getting drawing data from local file");
        SoloUtils* utils = SoloUtils::Instance();
        // The local document is tried first. The cloud read runs when SoloUtils is absent or
        // cannot supply the drawing for this word.
        if (!utils || !utils->GetLocalDrawingDataForRoom(*ownWord)) {
            Utils::LogProd("Local drawing data not available. Fetching from cloud.");
            if (auto* cloud = Cloud())
                cloud->GetDrawingData(own);
        }
    }
    // Separate from the own drawing above, as one visit may show a reward first and a drawing to
    // guess after it, and then needs both.
    if (action == Constants::GamePlaySoloState::Guessing) {
        if (room.OpponentUid) {
            if (auto* cloud = Cloud())
                cloud->GetDrawingData(*room.OpponentUid);
        } else {
            Utils::LogError("A guessing turn without an opponent in room: " + room.RoomId.value_or(""));
        }
    }

    // Set before the request, so it cannot overwrite an id that the reply has stored. The reward
    // screen shows an emoji only for ids above 0, so -1 means none yet.
    room.SentEmojiId = -1;
    if (auto* cloud = Cloud())
        cloud->GetSentEmoji([this](int emojiId) { SetSentEmoji(emojiId); });
    return true;
}

// Handles the reply to creating a private room and to joining by code. Text that is not JSON
// becomes an empty envelope without "success", and so counts as CloudApiCallFailed.
void SoloGamePlayHandler::RoomJoined(const std::string& reply)
{
    HideLoading();
    SoloHooks::CloseFriendsListIfOpen();
    Utils::LogProd("room joined resp: " + reply);
    auto parsed = engine::ParseJson(reply);
    const Json envelope = parsed ? std::move(*parsed) : Json();
    const JsonView view(envelope);
    const JsonView data = view["data"];
    const int code = view.Has("success") ? view["success"].AsInt() : Constants::ErrorCodes::CloudApiCallFailed;
    auto& room = Globals::SoloRoomDetails;

    if (code == 0) {
        const JsonView info = data["roomInfo"];
        // Success has three outcomes: on the player's own turn the room opens, an open room is
        // announced with a toast here, and otherwise the main menu follows.
        if (info["currentPlayer"].Text() == Config::Uid()) {
            room.RoomId = OptText(data["roomId"]);
            room.RoomInfo = info.IsNull() ? Json() : *info.Raw();
            // The result needs no test: it is false only when the current player is someone else,
            // which the condition above has just ruled out.
            PopulateRoomData();
            if (room.RoomType == Constants::SoloRoomType::PrivateCreated)
                ShowNextScreenForCurrentRoom();
            else
                ShowMatchMakingScreen();
            return;
        }
        if (info["state"].Text() == "open") {
            ShowToast("Waiting for a friend to join in this room");
            return;
        }
        // Left for later instead of being shown here, as this scene is about to be replaced.
        Globals::PendingToastMessage = WaitingForOpponentText(info["playerAction"].Text());
        Utils::LoadScene(Constants::SceneName::MainMenu);
        return;
    }
    if (code == kAlreadySharingRoom) {
        // Kept until the question is answered; HandleAlreadyPlayingPopupAction then takes it and
        // enters that room on a yes.
        joinPendingForRoomId = OptText(data["roomId"]);
        Utils::LogProd("Got old roomId: " + joinPendingForRoomId.value_or(""));
        if (auto* shell = Shell())
            shell->AskQuestion("Error!", Constants::Messages::AlreadyPlayingTogether, 2, "Yes", "No",
                               Constants::PopupType::AlreadyInAsyncRoom, std::nullopt, true);
        return;
    }
    Globals::PendingToastMessage = data["reason"].OptText();
    Utils::LoadScene(Constants::SceneName::MainMenu);
}

// The order of the tests is the order of the screens: a failed guess, then a pending reward, then
// the turn itself. The first two screens clear their mark and call this again, so a visit with a
// reward and a guessing turn shows the reward and then the guessing screen.
void SoloGamePlayHandler::ShowNextScreenForCurrentRoom()
{
    const auto& room = Globals::SoloRoomDetails;
    const std::string action = room.CurrentPlayerAction.value_or("");
    Utils::LogProd("player action: " + action);
    Utils::LogProd("word to guess: " + room.WordToGuess.value_or(""));
    Utils::LogProd(std::string("is reward pending: ") + (room.IsDrawRewardPending ? "True" : "False"));
    // Two empty optionals compare equal, so without the presence test on GuessFailedByUid a room
    // with no opponent could match. A failure by the player's own uid does not open this screen.
    if (room.GuessFailedForWord && room.GuessFailedByUid && room.GuessFailedByUid == room.OpponentUid) {
        ShowDrawingNotGuessedScreen();
    } else if (room.IsDrawRewardPending) {
        ShowRewardScreen();
    } else if (action == Constants::GamePlaySoloState::Drawing) {
        // An empty word means that the player has yet to choose one; otherwise the choice was made
        // on an earlier visit or screen.
        if (room.WordToGuess.value_or("").empty())
            ShowSelectWordScreen();
        else
            ShowDrawingScreen();
    } else if (action == Constants::GamePlaySoloState::Guessing) {
        ShowGuessingScreen();
    } else {
        Utils::LogProd("Invalid player action: " + action);
    }
}

void SoloGamePlayHandler::HideAllContainer()
{
    // The loading cover goes down with the containers, so the methods that show a screen need not
    // hide it themselves.
    HideLoading();
    for (const auto* container : {&GoContainerRoomJoinOptions, &GoContainerMatchMaking, &GoContainerSelectWords,
                                  &GoContainerDrawingPhase, &GoContainerGuessingPhase, &GoContainerClaimDrawReward,
                                  &GoContainerDrawingNotGuessed})
        SetShown(*container, false);
}

void SoloGamePlayHandler::AnimateAndShow(const engine::Ref<engine::GameObject>& container)
{
    if (!container)
        return;
    engine::Vec3 at = container->transform().localPosition();
    // Moved aside before it becomes active, or it could appear for a moment at its final place.
    // The slide then ends at x 0 with y and z unchanged.
    container->transform().SetLocalPosition({kSlideInX, at.y, at.z});
    container->SetActive(true);
    engine::Tween::LocalMove(container, {0, at.y, at.z}, kSlideSeconds);
}

void SoloGamePlayHandler::ShowInPlace(const engine::Ref<engine::GameObject>& container)
{
    HideAllContainer();
    SetShown(container, true);
}

void SoloGamePlayHandler::ShowRoomJoinOptions()
{
    HideAllContainer();
    AnimateAndShow(GoContainerRoomJoinOptions);
}
void SoloGamePlayHandler::ShowMatchMakingScreen() { ShowInPlace(GoContainerMatchMaking); }
void SoloGamePlayHandler::ShowSelectWordScreen() { ShowInPlace(GoContainerSelectWords); }
void SoloGamePlayHandler::ShowDrawingScreen()
{
    HideAllContainer();
    AnimateAndShow(GoContainerDrawingPhase);
}
void SoloGamePlayHandler::ShowGuessingScreen()
{
    HideAllContainer();
    AnimateAndShow(GoContainerGuessingPhase);
}
void SoloGamePlayHandler::ShowRewardScreen()
{
    HideAllContainer();
    AnimateAndShow(GoContainerClaimDrawReward);
}
void SoloGamePlayHandler::ShowDrawingNotGuessedScreen()
{
    HideAllContainer();
    AnimateAndShow(GoContainerDrawingNotGuessed);
}

void SoloGamePlayHandler::HandleAlreadyPlayingPopupAction(bool join)
{
    std::optional<std::string> roomId = std::move(joinPendingForRoomId);
    // A moved-from optional still holds a value, so it is reset here; otherwise a later answer
    // could find a leftover id.
    joinPendingForRoomId.reset();
    // A yes without a stored room id goes to the main menu, just as a no does.
    if (join && roomId)
        EnterRoom(*roomId);
    else
        Utils::LoadScene(Constants::SceneName::MainMenu);
}

void SoloGamePlayHandler::ShowRoomOptionsPopup(const Json& roomData, RoomDeletedCallback deleteCallback)
{
    const JsonView data(roomData);
    const std::string roomId = data["roomId"].Text();
    const std::string opponentUid = data["opponentUid"].Text();
    const std::string roomType = data["roomType"].Text();
    Utils::LogProd("Room options popup shown for uid: " + opponentUid + ", roomId: " + roomId);
    // Copied to the global ActiveRoom because the delete question and the report read the room
    // from there after this call has returned.
    auto& active = Globals::ActiveRoom;
    active.RoomId = OptText(data["roomId"]);
    active.OpponentUid = OptText(data["opponentUid"]);
    active.OpponentDisplayName = OptText(data["opponentDisplayName"]);
    active.RoomType = OptText(data["roomType"]);
    // A missing word is stored as the text "null", so a report made from this popup carries a word
    // in either case.
    active.WordToGuess = data.Has("wordToGuess") ? data["wordToGuess"].Text() : std::string("null");
    roomDeletedCallbackFunc = std::move(deleteCallback);
    // A report needs a known opponent, and private rooms do not offer one.
    SetShown(GoBtnReportUser, !opponentUid.empty() && roomType != "private");
    SetShown(GoRoomOptionsPopup, true);
}

void SoloGamePlayHandler::HideRoomOptionsPopup() { SetShown(GoRoomOptionsPopup, false); }

void SoloGamePlayHandler::ShowDeleteRoomConfirmationPopup()
{
    HideRoomOptionsPopup();
    if (auto* shell = Shell())
        shell->AskQuestion("Confirm?", Constants::Messages::DeleteRoomConfirmation, 2, "Yes", "No",
                           Constants::PopupType::DeleteRoom, Globals::ActiveRoom.RoomId, true);
}

void SoloGamePlayHandler::DeleteRoom(const std::string& roomId)
{
    SoloCloudApis* cloud = Cloud();
    if (!cloud)
        return;
    ShowLoading();
    cloud->DeleteRoom(roomId, [this](const std::string& reply) {
        HideLoading();
        auto parsed = engine::ParseJson(reply);
        // Requires a parsed reply that has "success" with the value 0. The presence test keeps a
        // reply without that field from counting as a deletion, whatever AsInt gives for it.
        const bool deleted = parsed && JsonView(*parsed).Has("success") && JsonView(*parsed)["success"].AsInt() == 0;
        if (!deleted) {
            ShowToast(Constants::Messages::TryAgain);
            Utils::LogProd("Could not delete room. api resp: " + reply);
            return;
        }
        ShowToast("Room was deleted");
        // Belongs to the popup that was opened last and may be empty. It is not cleared here, so
        // the next popup has to replace it.
        if (roomDeletedCallbackFunc)
            roomDeletedCallbackFunc("");
    });
}

// Reports from inside a room: ActiveRoom is filled from the current room details instead of the
// data given to the options popup, and the shared path below does the rest.
void SoloGamePlayHandler::ShowReportUserPopup(const std::string& roomId, const std::string& opponentUid,
                                              RoomDeletedCallback deleteCallback)
{
    const auto& room = Globals::SoloRoomDetails;
    auto& active = Globals::ActiveRoom;
    active.RoomId = roomId;
    active.OpponentUid = opponentUid;
    active.OpponentDisplayName = room.OpponentName;
    active.WordToGuess = room.WordToGuess;
    active.RoomType = room.RoomTypeCloudData;
    roomDeletedCallbackFunc = std::move(deleteCallback);
    ShowReportUserPopup();
}

void SoloGamePlayHandler::ShowReportUserPopup()
{
    HideRoomOptionsPopup();
    // Named by the current time in milliseconds, for example 1234.png, so that reports made at
    // different moments do not overwrite each other's picture.
    const std::string path = (engine::Files::PersistentDataPath() / (std::to_string(engine::Clock::NowUnixMillis()) +
                                                                      ".png")).string();
    (void)StartRoutine(ReportRoutine(path));
}

// The path is taken by value so that it lives in the coroutine's own frame; a reference could
// outlast the caller's string once the routine is suspended.
engine::Routine SoloGamePlayHandler::ReportRoutine(std::string filePath)
{
    const auto& active = Globals::ActiveRoom;
    auto& report = Globals::ReportData;
    report.ReportedUserId = active.OpponentUid;
    report.ReportedUserDisplayName = active.OpponentDisplayName;
    report.GameMode = "solo:" + active.RoomType.value_or("");
    report.RoomId = active.RoomId;
    report.WordToGuess = active.WordToGuess;
    report.ScreenshotFilePath = filePath;
    if (engine::GameObject* canvas = engine::GameObject::Find("Canvas")) {
        // The picture is taken after the options popup was hidden and before the report popup is
        // shown, so neither should cover the room. A failure is only logged, and the report popup
        // still opens.
        if (auto saved = Utils::SaveGameObjectScreenshotForReporting(*canvas, filePath); !saved)
            Utils::LogError("Report screenshot not saved: " + saved.error());
    } else {
        Utils::LogError("Report screenshot not saved: no Canvas in the scene");
    }
    co_await engine::WaitForEndOfFrame();
    SetShown(GoReportUserPopup, true);
}

void SoloGamePlayHandler::HideReportUserPopup() { SetShown(GoReportUserPopup, false); }

void SoloGamePlayHandler::ShowDeleteDrawingConfirmationPopup()
{
    if (auto* shell = Shell())
        shell->AskQuestion("Confirm?", Constants::Messages::DeleteDrawingConfirmation, 2, "Yes", "No",
                           Constants::PopupType::DeleteSoloDrawing, std::nullopt, false);
}

void SoloGamePlayHandler::ShowRoomWasDeletedPopup(const std::string& message)
{
    if (auto* shell = Shell())
        shell->AskQuestion("Error", message, 1, "Close", "", Constants::PopupType::ReloadScene, std::nullopt, true);
}

void SoloGamePlayHandler::ShowInviteFriendPopup(const std::string& code, const std::string& link,
                                                bool afterSubmitting)
{
    auto& details = Globals::InviteFriendPopupDetails;
    details.RoomCode = code;
    details.RoomUrl = link;
    details.IsShowingAfterSubmittingDrawing = afterSubmitting;
    SetShown(GoInviteFriendPopup, true);
}

void SoloGamePlayHandler::ShowCoinsChangedAnimation(int amount)
{
    // One animation runs at a time: a change that arrives while the label is moving is not shown,
    // and the flag falls when the move ends.
    if (isCoinsChangedAnimationInProgress || !GoCoinsChangedAnimation)
        return;
    isCoinsChangedAnimationInProgress = true;
    if (TextCoinsChanged)
        TextCoinsChanged->SetText(std::to_string(amount));
    engine::RectTransform& label = GoCoinsChangedAnimation->transform();
    const engine::Vec3 at = label.localPosition();
    // The previous run left the label at y 400 and scale 1.2, so both are reset before it is shown
    // again.
    label.SetLocalPosition({at.x, 0, at.z});
    label.localScale = {0, 0, 0};
    GoCoinsChangedAnimation->SetActive(true);
    engine::Tween::Scale(GoCoinsChangedAnimation, 1.2f, 1);
    // The move takes 2 seconds and the growth 1, so the end of the move is the end of the whole
    // animation and the place to hide the label.
    engine::Tween::LocalMove(GoCoinsChangedAnimation, {at.x, 400, at.z}, 2).OnComplete([this] {
        SetShown(GoCoinsChangedAnimation, false);
        isCoinsChangedAnimationInProgress = false;
    });
}

void SoloGamePlayHandler::ShowToast(const std::string& text)
{
    if (Toast* toast = Toast::Instance())
        toast->Show(text);
    else
        Utils::LogError("No toast for: " + text);
}

void SoloGamePlayHandler::SetSentEmoji(int emojiId)
{
    // Stored before the screen is told, because SentEmojiArrived reads the id from the room
    // details. If the reward screen opens later, its OnEnable finds the id there.
    Globals::SoloRoomDetails.SentEmojiId = emojiId;
    if (auto* reward = SoloDrawingReward::Instance())
        reward->SentEmojiArrived();
}

void SoloGamePlayHandler::ShowSettings()
{
    if (!PrefabSettings || !GoContainerDynamicallyAddedObjects) {
        Utils::LogError("No settings panel in this scene");
        return;
    }
    engine::GameObject& panel = engine::Instantiate(PrefabSettings, *GoContainerDynamicallyAddedObjects);
    panel.SetActive(true);
}

void SoloGamePlayHandler::ShowVipPassScene()
{
    Globals::BackTargetSceneForVipPass = Constants::SceneName::GamePlaySolo;
    Utils::LoadScene(Constants::SceneName::VipPass);
}

// The visible container decides: the join options lead to the main menu, the drawing screen asks
// first because a reload would drop the drawing in progress, and the rest reload the scene.
void SoloGamePlayHandler::HandleBack()
{
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfx(sound->SfxClickSound);
    if (IsShown(GoContainerRoomJoinOptions)) {
        Utils::LoadScene(Constants::SceneName::MainMenu);
        return;
    }
    if (IsShown(GoContainerDrawingPhase)) {
        if (auto* shell = Shell())
            shell->AskQuestion("Go back?", Constants::Messages::GoBackConfirmation, 2, "Yes", "No",
                               Constants::PopupType::ReloadScene, std::nullopt, true);
        return;
    }
    // After the reload Start looks for a waiting join again and, with none, opens the join
    // options.
    ReloadCurrentScene();
}

void SoloGamePlayHandler::ReloadCurrentScene() { Utils::ReloadCurrentScene(); }

void SoloGamePlayHandler::Update()
{
    if (engine::Input::BackPressed())
        HandleBack();
}

void SoloGamePlayHandler::OnEnable()
{
    // Refreshed at once, since the first repeat comes only after kCoinsFirstRefreshSeconds. The
    // repeats pick up later changes of the global balance.
    UpdateCoinsCount();
    InvokeRepeating("UpdateCoinsCount", kCoinsFirstRefreshSeconds, kCoinsRefreshSeconds, [this] { UpdateCoinsCount(); });
}

// Uses the name the timer was started with. Without this the refresh could go on while disabled,
// and the next OnEnable would start another.
void SoloGamePlayHandler::OnDisable() { CancelInvoke("UpdateCoinsCount"); }

void SoloGamePlayHandler::UpdateCoinsCount()
{
    if (TextCoinsCount)
        TextCoinsCount->SetText(std::to_string(Globals::MyUser.Coins));
}

} // namespace quillora
