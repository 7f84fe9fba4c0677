/*
 * Decides whether the player may go on, from the server's game-state document and the app's own
 * version. Maintenance is tested before the version, so one notice is shown at a time. Callers
 * either ask IsGameStateEventPending and stop on true, or use CheckGameStateAndLoadNextScene,
 * which also moves from Init to Login. Notices and the spinner go through the scene's
 * SceneHandler; without one the answer is the same but nothing is shown.
 */
#include "game/account/GameState.h"

#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsScenes.h"
#include "game/foundation/UtilsText.h"

#include "engine/core/GameObject.h"
#include "game/foundation/KeptForRun.h"
#include "engine/json/JsonView.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace quillora {

namespace {

// The shortest text that reads back as the same number ("1.6", "1").
std::string FloatText(float value)
{
    char buffer[32];
    // to_chars writes no terminating zero, so the text is built from the buffer's start up to the
    // returned end.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

// A decimal number with a point as the separator, white space around it allowed, nothing else.
engine::Result<float> ParseVersion(std::string_view text)
{
    const std::string_view number = Utils::Trim(text);
    float value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars stops at the first character it cannot use, so "1.6b" reads 1.6 but leaves end
    // before the b and is refused. The isfinite test is needed because from_chars also accepts
    // "inf" and "nan".
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return engine::Fail("App version \"" + std::string(text) + "\" is not a number");
    return value;
}

engine::JsonView Document() { return engine::JsonView(Globals::GameState); }

SceneHandler* Shell()
{
    SceneHandler* shell = SceneHandler::Instance();
    if (!shell)
        Utils::LogError("No SceneHandler in scene " + Utils::GetCurrentSceneName());
    return shell;
}

} // namespace

void GameState::Awake()
{
    KeepForRun(*this, Instance() == this);
}

bool GameState::IsGameStateEventPending()
{
    if (IsUnderMaintenance()) {
        ShowMaintenancePopup();
        return true;
    }
    const engine::Result<bool> updateRequired = IsVersionUpdateRequired();
    if (!updateRequired) {
        // An unreadable version lets the player through, since stopping here without a notice
        // would leave them stuck with nothing to press.
        Utils::LogError("Failed to check gamestate. error: " + updateRequired.error());
        Utils::SendAnalyticsEvent("GameStateCheckFailed", updateRequired.error());
        return false;
    }
    if (*updateRequired) {
        ShowUpdateAvailablePopup();
        return true;
    }
    return false;
}

bool GameState::IsUnderMaintenance() { return Document()["isUnderMaintenance"].AsBool(); }

engine::Result<bool> GameState::IsVersionUpdateRequired()
{
    const float live = Document()["currentVersion"].AsFloat();
    const engine::Result<float> own = ParseVersion(Globals::AppVersion);
    if (!own)
        return engine::Fail(own.error());
    Utils::LogProd("Live version: " + FloatText(live) + ", current version: " + FloatText(*own));
    // A plain decimal comparison: live 1.6 against own "1.5" asks for an update, while equal
    // versions do not. "1.10" reads as 1.1 and so ranks below 1.9.
    return live > *own;
}

void GameState::ShowMaintenancePopup()
{
    Utils::LogProd("Showing Maintenance popup");
    if (SceneHandler* shell = Shell()) {
        shell->AskQuestion("Maintenance", Constants::Messages::MaintenanceGoingOn, 1, "Check Now", "",
                           Constants::PopupType::MaintenanceBreak, std::nullopt, false);
        // Takes away the spinner that RecheckGameState puts up, so the question can be answered
        // again when maintenance still goes on.
        shell->HideLoading();
    }
}

void GameState::ShowUpdateAvailablePopup()
{
    Utils::LogProd("Showing update available popup");
    if (SceneHandler* shell = Shell()) {
        shell->HideLoading();
        shell->ShowUpdateAvailablePopup();
    }
}

void GameState::RecheckGameState()
{
    if (SceneHandler* shell = Shell()) {
        shell->HidePopupQuestion();
        shell->ShowLoading();
    }
    // The check runs later instead of at once, which gives the spinner time to appear. If
    // maintenance continues, the same question comes back and the cycle repeats.
    Invoke("CheckGameStateAndLoadNextScene", kRecheckDelaySeconds, [this] { CheckGameStateAndLoadNextScene(); });
}

void GameState::CheckGameStateAndLoadNextScene()
{
    if (IsGameStateEventPending())
        return;
    if (SceneHandler* shell = Shell())
        shell->HideLoading();
    // A check made from another scene, such as the main menu, must leave the player there.
    if (Utils::GetCurrentSceneName() == Constants::SceneName::Init)
        Utils::LoadScene(Constants::SceneName::Login);
}

} // namespace quillora
