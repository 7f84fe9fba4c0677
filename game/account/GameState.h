#pragma once

#include "engine/core/Result.h"
#include "engine/core/Singleton.h"

namespace quillora {

// The maintenance and forced-update gate, kept for the whole run: the end of start-up asks it, and so do the
// main menu and every room entry before they go on. It reads Globals::GameState, which the start-up listener
// keeps following the server.
class GameState : public engine::Singleton<GameState, engine::SingletonPolicy::FirstWins> {
public:
    // Seconds between "Check Now" and the new check.
    static constexpr float kRecheckDelaySeconds = 0.1f;

    void Awake() override;

    // True when the maintenance or update notice was just shown and the caller must stop. A check that fails (an
    // app version that is no number) is logged, reported as "GameStateCheckFailed" and answers false.
    bool IsGameStateEventPending();
    // isUnderMaintenance of the document, false when absent.
    static bool IsUnderMaintenance();
    // The document's currentVersion above the app's version, both read as decimal numbers; a failure when the
    // app's version is no plain number.
    static engine::Result<bool> IsVersionUpdateRequired();
    void ShowMaintenancePopup();
    void ShowUpdateAvailablePopup();

    // "Check Now" of the maintenance question: hides it, shows the spinner and checks again after 0.1 s.
    void RecheckGameState();
    // No notice due: hides the spinner and, only from Init, loads Login.
    void CheckGameStateAndLoadNextScene();
};

} // namespace quillora
