#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/core/Subscription.h"
#include "engine/json/Json.h"
#include "game/foundation/CloudApiTypes.h"
#include "services/db/DbEvent.h"
#include "services/db/DbRef.h"
#include "services/db/ListenerHandle.h"
#include "services/db/Snapshot.h"

#include <string>

namespace quillora {

// The start-up gate of the Init scene, kept for the whole run. It opens the log, counts the session, measures
// the screen, waits for the backend client, follows the game-state document, starts the metadata listener,
// reads the announcement, listens for incoming links, and then holds the start screen until the game state and
// the metadata have arrived and the announcement was dealt with; GameState decides what comes next. With no
// connection it waits as long as it takes: a hint after 10 s, the feedback button after 20 s.
class InitHandler : public engine::Singleton<InitHandler, engine::SingletonPolicy::FirstWins> {
public:
    engine::Ref<engine::GameObject> GoTextNoInternet;
    engine::Ref<engine::GameObject> GoBtnSendFeedback;
    engine::Ref<engine::GameObject> GoImageVivoxLogo;
    engine::Ref<engine::GameObject> GoPopupSendFeedback;
    // The start screen's canvas; the scale the canvas scaler chose for it is the drawing canvases' reference.
    engine::Ref<engine::GameObject> MainCanvas;
    // Carries the game-state listener.
    services::db::DbRef firebaseRefGameState;

    static constexpr float kPollSeconds = 0.1f;
    static constexpr int kWaitsBeforeNoInternetHint = 100;
    static constexpr float kFeedbackButtonSeconds = 20;
    // A camera aspect (width / height) above this is a tablet.
    static constexpr float kTabletAspect = 0.6f;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    engine::Routine InitGameAfterFirebaseInit();
    engine::Routine LoadNextSceneWhenReady();
    engine::Routine SaveOriginalCanvasScaling();

    void SetupGameStateListener();
    void GameStateUpdated(const services::db::Snapshot& snapshot);
    void GameStateUpdated(const services::db::DbError& error);

    // Subscribes OnDynamicLink to the link receiver, once per process.
    void InitDynamicLink();
    // One incoming link: its query's pairs become pending navigation and the install source.
    void OnDynamicLink(const std::string& link);

    void ShowSendFeedbackButton();
    void ShowSendFeedbackPopup();

    // The automatic log upload, as a routine of this component so that it survives scene loads.
    void UploadDebugLogs(std::string url, engine::Json body, ApiCallback callback, OptionalTexts fileNames,
                         OptionalTexts filePaths);

private:
    services::db::ListenerHandle gameStateListener_;
    engine::Subscription linkSubscription_;
};

} // namespace quillora
