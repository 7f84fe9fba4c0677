#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/json/Json.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {
class RectTransform;
class Text;
} // namespace engine

namespace services::db {
class Snapshot;
}

namespace quillora {

// The controller of the scene "GamePlaySolo": it takes the pending solo join when the scene loads, enters rooms,
// fills Globals::SoloRoomDetails from the room record and shows the one of seven containers that the room asks
// for. It also owns the room options (delete, report), the room questions, the coin counter with its floating
// coin change, and the back button. A turn ends by reloading the scene; what the next load needs is in Globals.
//
// Room ids that come from outside the game's own replies (a tapped notification) are taken only when they are a
// single database key; anything else opens the lobby.
class SoloGamePlayHandler : public engine::Singleton<SoloGamePlayHandler> {
public:
    // What to do once a room has been deleted from the options popup or the report form.
    using RoomDeletedCallback = std::function<void(const std::string&)>;

    // Scene data.
    engine::Ref<engine::GameObject> GoContainerRoomJoinOptions;
    engine::Ref<engine::GameObject> GoContainerMatchMaking;
    engine::Ref<engine::GameObject> GoContainerSelectWords;
    engine::Ref<engine::GameObject> GoContainerDrawingPhase;
    engine::Ref<engine::GameObject> GoContainerGuessingPhase;
    engine::Ref<engine::GameObject> GoContainerClaimDrawReward;
    engine::Ref<engine::GameObject> GoContainerDrawingNotGuessed;
    engine::Ref<engine::GameObject> GoInviteFriendPopup;
    engine::Ref<engine::GameObject> GoRoomOptionsPopup;
    engine::Ref<engine::GameObject> GoBtnReportUser;
    engine::Ref<engine::GameObject> GoReportUserPopup;
    engine::Ref<engine::GameObject> GoCoinsChangedAnimation;
    engine::Ref<engine::Text> TextCoinsChanged;
    engine::Template PrefabSettings;
    engine::Ref<engine::GameObject> GoContainerDynamicallyAddedObjects;
    engine::Ref<engine::RectTransform> TransformLayoutScene;
    engine::Ref<engine::RectTransform> TransformLayoutBannerAd;
    engine::Ref<engine::Text> TextCoinsCount;

    // Where a container starts before it slides in, and how long the slide takes.
    static constexpr float kSlideInX = 4000;
    static constexpr float kSlideSeconds = 1;
    static constexpr float kReloadAfterDeletedRoomSeconds = 3;
    static constexpr float kCoinsFirstRefreshSeconds = 5;
    static constexpr float kCoinsRefreshSeconds = 2;

    void Awake() override;
    void Start() override;
    // The device's back key is the back button.
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Reads the room record once and shows the room: its turn screen, or the lobby when it is not the player's
    // turn. A deleted room is a toast and a reload 3 s later; a failed read only hides the spinner.
    void EnterRoom(const std::string& roomId);
    // The reply of "createPublic", "createPrivate" and "joinPrivate".
    void RoomJoined(const std::string& reply);
    // Fills Globals::SoloRoomDetails from its RoomInfo; true when it is the player's turn.
    bool PopulateRoomData();
    void ActiveRoomEntered();
    void ShowNextScreenForCurrentRoom();

    // Hides the spinner and all seven containers.
    void HideAllContainer();
    // From local x 4000 to 0 in 1 s.
    void AnimateAndShow(const engine::Ref<engine::GameObject>& container);
    void ShowRoomJoinOptions();
    void ShowMatchMakingScreen();
    void ShowSelectWordScreen();
    void ShowDrawingScreen();
    void ShowGuessingScreen();
    void ShowRewardScreen();
    void ShowDrawingNotGuessedScreen();

    // The already-playing question: yes enters the room offered, no goes to the main menu.
    void HandleAlreadyPlayingPopupAction(bool join);

    // roomData: "roomId", "opponentUid", "opponentDisplayName", "roomType" and optionally "wordToGuess".
    void ShowRoomOptionsPopup(const engine::Json& roomData, RoomDeletedCallback deleteCallback);
    void HideRoomOptionsPopup();
    void ShowDeleteRoomConfirmationPopup();
    void DeleteRoom(const std::string& roomId);

    // From the guessing screen: the report is about the current room's opponent.
    void ShowReportUserPopup(const std::string& roomId, const std::string& opponentUid,
                             RoomDeletedCallback deleteCallback);
    // From the options popup: about Globals::ActiveRoom. Captures the scene's "Canvas" for the report, then shows
    // the report form.
    void ShowReportUserPopup();
    void HideReportUserPopup();

    void ShowDeleteDrawingConfirmationPopup();
    // The server's reason in a question whose one button reloads the scene.
    void ShowRoomWasDeletedPopup(const std::string& message);
    void ShowInviteFriendPopup(const std::string& code, const std::string& link, bool afterSubmitting);
    // One at a time: a request while one runs is dropped.
    void ShowCoinsChangedAnimation(int amount);
    void ShowToast(const std::string& text);
    void SetSentEmoji(int emojiId);
    void ShowSettings();
    void ShowVipPassScene();
    void HandleBack();
    void ReloadCurrentScene();

private:
    void TakePendingJoin();
    void RoomRead(const std::string& roomId, const services::db::Snapshot& snapshot);
    void UpdateCoinsCount();
    void ShowInPlace(const engine::Ref<engine::GameObject>& container);
    engine::Routine ReportRoutine(std::string filePath);

    std::optional<std::string> joinPendingForRoomId;
    bool isDrawingAfterGuessing = false;
    RoomDeletedCallback roomDeletedCallbackFunc;
    bool isCoinsChangedAnimationInProgress = false;
};

} // namespace quillora
