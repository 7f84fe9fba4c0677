/*
 * Fills and runs one lobby card for a solo room. SetData stores the room's fields and picks one of
 * three states: own turn, opponent not joined, or opponent's turn; only the last one starts the
 * database listeners. OnClick follows the same flags to enter the room, share an invitation or
 * send a nudge. TurnStateChanged moves a waiting card to the own turn, and OnDisable ends the
 * listeners and the streak animation. Callbacks that may outlive the card are tied to it through
 * an Owner or check a Ref first.
 */
#include "game/modes/solo/ActiveRoomPrefab.h"

#include "game/account/CommonCloudApis.h"
#include "game/account/FirebaseManager.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/UtilsGameState.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsSoloPrefs.h"
#include "game/modes/solo/SoloCloudApis.h"
#include "game/modes/solo/SoloGamePlayHandler.h"
#include "game/modes/solo/SoloHooks.h"
#include "game/menus/VipUsers.h"
#include "game/modes/solo/SoloJoinOptions.h"
#include "game/modes/solo/SoloReply.h"
#include "game/modes/solo/SoloScreen.h"

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/io/Prefs.h"
#include "engine/json/JsonView.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "services/db/DbEvent.h"
#include "services/db/Snapshot.h"

#include <charconv>
#include <cmath>

namespace quillora {

namespace {

using SoloScreen::SetShown;
using SoloScreen::SetText;
using SoloScreen::ShowLoading;
using SoloScreen::Toast;

using engine::JsonView;

// 600,000,000 ticks a minute are 10,000,000 a second, so one tick is 100 nanoseconds.
constexpr double kTicksPerMinute = 600000000.0;

// Room "r1" with child "streak" gives "/asyncPlay/rooms/r1/roomInfo/streak".
std::string RoomInfoPath(const std::string& roomId, const std::string& child)
{
    return "/asyncPlay/rooms/" + roomId + "/roomInfo/" + child;
}
int64_t ParseTicks(const std::string& text)
{
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The text must be a number from start to end. Empty text, trailing characters and values
    // beyond 64 bits give 0, which GetWaitMinsForNextNudge takes as "not nudged yet".
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

} // namespace

int64_t ActiveRoomPrefab::GetWaitMinsForNextNudge(const std::string& opponentUid)
{
    const int64_t last = ParseTicks(engine::Prefs::GetString(Utils::GetNudgePrefKey(opponentUid), "0"));
    if (last == 0)
        return 0;
    const double elapsedMinutes = static_cast<double>(engine::DateTime::Now().ticks - last) / kTicksPerMinute;
    // With a minimum of 360 minutes and a last nudge 100 minutes ago, 260 minutes remain.
    const double remaining = static_cast<double>(Constants::GamePlaySolo::MinNudgeWaitTimeMins) - elapsedMinutes;
    if (remaining < 0)
        return 0;
    // Rounding to the nearest minute means that 0.4 minutes left becomes 0 and lets the nudge
    // through, while 1.5 becomes 2.
    return static_cast<int64_t>(std::nearbyint(remaining));
}

void ActiveRoomPrefab::SetData(const engine::Json& json)
{
    const JsonView data(json);
    roomId = data["roomId"].Text();
    opponentUid = data["opponentUid"].Text();
    opponentDisplayName = data["displayName"].Text();
    playerAction = data["playerAction"].Text();
    roomType = data["roomType"].Text();
    SetText(TextDisplayName, opponentDisplayName);
    if (!opponentUid.empty()) {
        // The answer may come during this call or after a database read. The lambda holds a bare
        // pointer to the card, so the Owner is what keeps a late answer from reaching a destroyed
        // one.
        VipUsers::GetPassDetails(
            opponentUid, [this](const VipPassDetails& details, const engine::Json&) { SetVipPassData(details); }, {},
            engine::Owner(this));
    }
    if (auto* common = CommonCloudApis::Instance())
        common->SetAvatarImage(opponentUid, data["avatarUrl"].Text(), ImageAvatar);
    if (data["isStreakEnabled"].AsBool()) {
        // Set before SetListeners runs further down, because that method listens to the streak
        // only when this flag is on.
        isStreakEnabled = true;
        SetStreakData(data["streak"]["expiryTime"].AsLong(), data["streak"]["count"].AsInt());
    } else {
        SetShown(GoContainerStreak, false);
    }
    isMyTurn = data["isMyTurn"].AsBool();
    if (isMyTurn) {
        ShowMyTurn();
    } else if (opponentUid.empty()) {
        // OnClick reads this flag to share an invitation instead of nudging. No listeners are
        // started in this state, so the card does not change by itself when someone joins.
        isOpponentNotInRoom = true;
        SetText(TextTurnIndicator, "Yet to join");
        SetText(TextAllowedAction, "Invite");
        if (ImageTurnIndicator)
            ImageTurnIndicator->sprite = SpriteTheirTurn;
    } else {
        ShowTheirTurn();
        // Reached only while the opponent is to move; a card that starts on the own turn has no
        // turn change to wait for.
        SetListeners();
    }
}

void ActiveRoomPrefab::ShowMyTurn()
{
    SetText(TextTurnIndicator, "Your turn");
    // Depends on playerAction, so callers must set that field first. Any action other than Drawing
    // is shown as "Guess".
    SetText(TextAllowedAction, playerAction == Constants::GamePlaySoloState::Drawing ? "Draw" : "Guess");
    if (ImageTurnIndicator)
        ImageTurnIndicator->sprite = SpriteYourTurn;
}

void ActiveRoomPrefab::ShowTheirTurn()
{
    SetText(TextTurnIndicator, "Their turn");
    SetText(TextAllowedAction, "Nudge");
    if (ImageTurnIndicator)
        ImageTurnIndicator->sprite = SpriteTheirTurn;
}

void ActiveRoomPrefab::SetStreakData(int64_t expiryTime, int count)
{
    // Also the way a running streak disappears: when the listener delivers a count of 0, the
    // container is hidden and the stored expiry and count stay as they were.
    if (count == 0) {
        SetShown(GoContainerStreak, false);
        return;
    }
    // Kept for BtnStreakClicked, which hands both values to the streak details.
    streakExpiryTimestamp = expiryTime;
    currentStreakCount = count;
    const int64_t secondsLeft = expiryTime - engine::Clock::NowUnixSeconds();
    // An expiry equal to the present second gives 0 and still counts as running.
    if (secondsLeft < 0) {
        Utils::LogError("Streak expiry time is < 0 for " + roomId + ". Ignoring.");
        return;
    }
    SetShown(GoContainerStreak, true);
    // Every update may start a new pulse, so the earlier one is stopped first; otherwise two
    // animations would drive the same icon. This also ends the pulse when the new expiry is far
    // enough away.
    animationSeq.Kill();
    // The limit is one second short of six hours: 21600 seconds left shows a still icon, 21599 a
    // pulsing one.
    if (secondsLeft <= kPulseBelowSecs)
        AnimateStreakIcon(secondsLeft);
    SetText(TextStreakCount, std::to_string(count));
}

void ActiveRoomPrefab::AnimateStreakIcon(int64_t secondsLeft)
{
    if (!ImageStreak)
        return;
    // The speed is chosen from the time left at this call. It does not quicken as the expiry nears
    // unless SetStreakData runs again.
    const float half = secondsLeft < Constants::Streak::EndingWarnTimeFastSecs ? kPulseFastSeconds : kPulseSlowSeconds;
    animationSeq = SoloScreen::PulseStreak(*this, ImageStreak, ColorTo, half);
}

void ActiveRoomPrefab::SetListeners()
{
    // Lets RemoveListeners return early on cards that did not start any listeners.
    isListenerSet = true;
    firebaseTurnRef = FirebaseManager::GetPathReference(RoomInfoPath(roomId, "currentPlayer"))
                          .OnValue(
                              engine::Owner(this), [this](const services::db::Snapshot& s) { TurnStateChanged(s); },
                              [this](const services::db::DbError& e) { TurnStateError(e); });
    // RemoveListeners tests the same flag, so it must not change between the two calls.
    if (isStreakEnabled)
        firebaseStreakRef = FirebaseManager::GetPathReference(RoomInfoPath(roomId, "streak"))
                                .OnValue(
                                    engine::Owner(this),
                                    [this](const services::db::Snapshot& s) { StreakStateChanged(s); },
                                    [this](const services::db::DbError& e) { StreakStateError(e); });
}

// Takes the parents into account through ActiveInHierarchy: a card that is itself active but sits
// under a hidden list counts as hidden.
bool ActiveRoomPrefab::IsHidden() const { return !gameObject().ActiveInHierarchy(); }

void ActiveRoomPrefab::TurnStateChanged(const services::db::Snapshot& snapshot)
{
    // A hidden card must not show toasts or ring the bell, so a change that still arrives only
    // ends this listener.
    if (IsHidden()) {
        Utils::LogError("Got TurnStateChanged in inactive state. This should not happen.");
        firebaseTurnRef.Remove();
        return;
    }
    if (!snapshot.Exists()) {
        Utils::LogProd("Got null uid value in turn state listener. Ignoring.");
        return;
    }
    // The value is the uid of the player to move. Anyone else's uid means the wait goes on, so the
    // listener stays.
    if (JsonView(*snapshot.Value()).Text() != Config::Uid())
        return;
    // The wait is over, so only the turn listener ends; the streak keeps updating. isListenerSet
    // stays true for that reason, and RemoveListeners will later call Remove on this handle once
    // more.
    firebaseTurnRef.Remove();
    isMyTurn = true;
    // The opponent's finished drawing is what passes the turn, so the next step is to guess. This
    // must be set before ShowMyTurn, which would otherwise choose its text from the old action.
    playerAction = Constants::GamePlaySoloState::Guessing;
    ShowMyTurn();
    Toast(opponentDisplayName + " sent you a drawing!");
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayDoorBell();
}

void ActiveRoomPrefab::TurnStateError(const services::db::DbError& error)
{
    Utils::LogError("TurnStateChanged: " + error.message);
}

void ActiveRoomPrefab::StreakStateChanged(const services::db::Snapshot& snapshot)
{
    if (IsHidden()) {
        Utils::LogError("Got StreakStateChanged in inactive state. This should not happen.");
        firebaseStreakRef.Remove();
        return;
    }
    // A missing node is turned into a null value and goes through the same path as a stored
    // streak, with no early return, so that a removed streak can also clear the icon.
    const engine::Json value = snapshot.Exists() ? *snapshot.Value() : engine::Json();
    const JsonView streak(value);
    SetStreakData(streak["expiryTime"].AsLong(), streak["count"].AsInt());
}

void ActiveRoomPrefab::StreakStateError(const services::db::DbError& error)
{
    Utils::LogError("StreakStateChanged: " + error.message);
}

void ActiveRoomPrefab::RemoveListeners()
{
    if (!isListenerSet)
        return;
    // Cleared before the handles are removed, so a second call does nothing.
    isListenerSet = false;
    firebaseTurnRef.Remove();
    if (isStreakEnabled)
        firebaseStreakRef.Remove();
}

void ActiveRoomPrefab::OnDisable()
{
    RemoveListeners();
    animationSeq.Kill();
}

void ActiveRoomPrefab::OnClick()
{
    Utils::LogProd("User clicked on active room object. roomId: " + roomId);
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayClickSound();
    if (isMyTurn) {
        // The turn limit applies to drawing only; a received drawing can be guessed even when no
        // turn is available.
        if (playerAction == Constants::GamePlaySoloState::Drawing && !Utils::IsTurnAvailable())
            return;
        ShowLoading(true);
        Utils::LogProd("Entering room: " + roomId);
        if (auto* handler = SoloGamePlayHandler::Instance())
            handler->EnterRoom(roomId);
        return;
    }
    // Must be tested before the nudge: in this state there is no opponent uid to nudge.
    if (isOpponentNotInRoom) {
        ShareInviteLink();
        return;
    }
    Nudge();
}

void ActiveRoomPrefab::ShareInviteLink()
{
    Utils::LogProd("Getting room details for roomId: " + roomId);
    ShowLoading(true);
    // The reads are started only while neither answer is in. With one in, the running poll waits
    // for the other; with both in from an earlier tap, the poll goes straight to the popup.
    if (!isRoomCodeQueryCompleted && !isRoomUrlQueryCompleted) {
        auto* cloud = SoloCloudApis::Instance();
        if (!cloud) {
            ShowLoading(false);
            return;
        }
        // GetRoomDetails ties its reads to the cloud component, not to this card, so the answer
        // can arrive after the card is gone. The Ref makes that detectable.
        engine::Ref<ActiveRoomPrefab> self(*this);
        cloud->GetRoomDetails(roomId, [self](const engine::Json& detail) {
            if (!self)
                return;
            const JsonView view(detail);
            // The callback runs once for each of the two values, in either order, and each reply
            // carries just one of the keys. A failed read arrives as empty text and still sets its
            // flag, so the poll can finish.
            if (view.Has("roomCode")) {
                self->roomCode = view["roomCode"].Text();
                self->isRoomCodeQueryCompleted = true;
                Utils::LogProd("got room code for sharing: " + self->roomCode);
            } else if (view.Has("roomUrl")) {
                self->roomUrl = view["roomUrl"].Text();
                self->isRoomUrlQueryCompleted = true;
                Utils::LogProd("got room url for sharing: " + self->roomUrl);
            }
        });
    }
    // A second tap during the wait must not start a second timer. The poll runs every 0.2 seconds
    // until both flags are set.
    if (!IsInvoking("WaitForRoomDetails"))
        InvokeRepeating("WaitForRoomDetails", kRoomDetailsPollSeconds, kRoomDetailsPollSeconds,
                        [this] { WaitForRoomDetails(); });
}

void ActiveRoomPrefab::WaitForRoomDetails()
{
    if (!isRoomCodeQueryCompleted || !isRoomUrlQueryCompleted)
        return;
    CancelInvoke("WaitForRoomDetails");
    ShowLoading(false);
    if (roomCode.empty() || roomUrl.empty()) {
        // A failed read is asked again at the next tap instead of failing for the card's whole life.
        isRoomCodeQueryCompleted = isRoomUrlQueryCompleted = false;
        Toast("Something went wrong. Please try again.");
        return;
    }
    if (auto* handler = SoloGamePlayHandler::Instance())
        handler->ShowInviteFriendPopup(roomCode, roomUrl, false);
}

void ActiveRoomPrefab::Nudge()
{
    const int64_t wait = GetWaitMinsForNextNudge(opponentUid);
    if (wait > 0) {
        // Waits under an hour are told in minutes, longer ones in hours counted upwards: 45 gives
        // 45 / 60 + 1 = 1 and reads "45 minutes", 130 gives 3 and reads "3 hours".
        const int64_t hours = wait / 60 + 1;
        const std::string amount = hours == 1 ? std::to_string(wait) + " minutes" : std::to_string(hours) + " hours";
        Toast("Please wait " + amount + " to nudge " + opponentDisplayName + " again");
        return;
    }
    // Stored for every nudge that goes out, also one sent in the last half minute of a wait.
    Utils::SetLastNudgeTime(opponentUid);
    const std::string sent = "A reminder was sent to " + opponentDisplayName;
    // A bot gets no request, but the player sees the same message, and the time stored above makes
    // the same wait apply.
    if (Utils::IsBot(opponentUid)) {
        Toast(sent);
        return;
    }
    auto* cloud = SoloCloudApis::Instance();
    if (!cloud)
        return;
    // The callback captures the text and not the card, so the player is told the outcome even if
    // the card has gone by then.
    cloud->Nudge(opponentUid, roomId, playerAction, [sent](const std::string& reply) {
        Toast(SoloReply(reply).Ok() ? sent : Constants::Messages::TryAgain);
    });
}

void ActiveRoomPrefab::ShowRoomOptions()
{
    engine::Json data = engine::Json::object();
    data["roomId"] = roomId;
    data["opponentUid"] = opponentUid;
    data["opponentDisplayName"] = opponentDisplayName;
    data["roomType"] = roomType;
    // The popup may call back long after it opened, when the lobby may have dropped this card,
    // hence the Ref.
    engine::Ref<ActiveRoomPrefab> self(*this);
    if (auto* handler = SoloGamePlayHandler::Instance())
        handler->ShowRoomOptionsPopup(data, [self](const std::string& text) {
            if (self)
                self->RoomDeleted(text);
        });
}

// The card is hidden, not destroyed, and the text passed in is not used.
void ActiveRoomPrefab::RoomDeleted(const std::string&) { gameObject().SetActive(false); }

void ActiveRoomPrefab::BtnStreakClicked()
{
    if (auto* lobby = SoloJoinOptions::Instance())
        lobby->ShowStreakDetails(streakExpiryTimestamp, currentStreakCount);
}

void ActiveRoomPrefab::SetVipPassData(const VipPassDetails& details)
{
    // Nothing undoes the animation here: inactive details leave the name as it is.
    if (details.IsActive)
        SoloHooks::AnimateNameText(TextDisplayName);
}

} // namespace quillora
