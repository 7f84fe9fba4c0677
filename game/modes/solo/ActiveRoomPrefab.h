#pragma once

#include "game/account/VipPassDetails.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Sprite.h"
#include "engine/json/Json.h"
#include "engine/ui/Sequence.h"
#include "services/db/ListenerHandle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace services::db {
struct DbError;
class Snapshot;
} // namespace services::db

namespace quillora {

// One card of the solo lobby: the opponent, whose turn it is, what a tap does ("Draw", "Guess", "Nudge" or
// "Invite") and the room's streak. While it is the opponent's turn it listens to the room's current player and
// streak, so that it turns to "Your turn" when the opponent's drawing arrives.
//
// A nudge is allowed once per opponent every 6 hours. Every nudge that goes out stores its time, and the player hears
// what the server made of it (a reminder sent, or a failure).
class ActiveRoomPrefab : public engine::Component {
public:
    // Scene data (the template).
    engine::Ref<engine::Image> ImageAvatar;
    engine::Ref<engine::Text> TextDisplayName;
    engine::Ref<engine::Text> TextTurnIndicator;
    engine::Ref<engine::Text> TextAllowedAction;
    engine::Ref<engine::Image> ImageTurnIndicator;
    std::optional<engine::Sprite> SpriteYourTurn;
    std::optional<engine::Sprite> SpriteTheirTurn;
    engine::Ref<engine::GameObject> GoContainerStreak;
    engine::Ref<engine::Text> TextStreakCount;
    engine::Ref<engine::Image> ImageStreak;
    engine::Color ColorTo{1, 0.3f, 0.1f, 1};

    // State.
    std::string roomId, opponentUid, opponentDisplayName, playerAction, roomType;
    bool isMyTurn = false;
    bool isOpponentNotInRoom = false;
    bool isListenerSet = false;
    bool isStreakEnabled = false;
    int64_t streakExpiryTimestamp = 0;
    int currentStreakCount = 0;
    std::string roomCode, roomUrl;
    bool isRoomCodeQueryCompleted = false;
    bool isRoomUrlQueryCompleted = false;
    engine::Sequence animationSeq;

    static constexpr int kPulseBelowSecs = 21599;
    static constexpr float kPulseFastSeconds = 0.8f;
    static constexpr float kPulseSlowSeconds = 1.5f;
    static constexpr float kRoomDetailsPollSeconds = 0.2f;

    void OnDisable() override;

    void SetData(const engine::Json& data);
    void OnClick();
    void ShowRoomOptions();
    void RoomDeleted(const std::string& ignored);
    void BtnStreakClicked();
    void SetVipPassData(const VipPassDetails& details);
    void SetListeners();
    void TurnStateChanged(const services::db::Snapshot& snapshot);
    void TurnStateError(const services::db::DbError& error);
    void StreakStateChanged(const services::db::Snapshot& snapshot);
    void StreakStateError(const services::db::DbError& error);

    // Minutes until the opponent may be nudged again, rounded to the nearest (ties to even); 0 when a nudge may go
    // now. Reads the saved last nudge time of the opponent.
    static int64_t GetWaitMinsForNextNudge(const std::string& opponentUid);

private:
    void SetStreakData(int64_t expiryTime, int count);
    void AnimateStreakIcon(int64_t secondsLeft);
    void ShowMyTurn();
    void ShowTheirTurn();
    void ShareInviteLink();
    void WaitForRoomDetails();
    void Nudge();
    void RemoveListeners();
    bool IsHidden() const;

    services::db::ListenerHandle firebaseTurnRef;
    services::db::ListenerHandle firebaseStreakRef;
};

} // namespace quillora
