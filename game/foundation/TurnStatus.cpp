/*
 * Redraws the turn counter from Globals::MyUser.Turns once a second while the component is
 * enabled, and opens the turns popup on a press. Refresh only reads the shared turn details and
 * writes them to the widgets, while OnClick reads those details afresh instead of relying on what
 * was last drawn.
 */
#include "game/foundation/TurnStatus.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/account/TurnsManager.h"
#include "game/account/TurnsMetadata.h"
#include "game/foundation/CallHook.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsScenes.h"
#include "game/foundation/UtilsTime.h"

#include <string>

namespace quillora {

// The name "Refresh" is the key OnDisable cancels by, so the two strings must stay the same.
void TurnStatus::OnEnable() { InvokeRepeating("Refresh", 0, 1, [this] { Refresh(); }); }
void TurnStatus::OnDisable() { CancelInvoke("Refresh"); }

void TurnStatus::Refresh()
{
    const TurnDetails& turns = Globals::MyUser.Turns;
    std::string count;
    std::string timer;
    bool timerShown = true;
    if (turns.IsInfinite) {
        count = Constants::SymbolInfinite;
        timerShown = false;
        if (GoTurnStatus && Utils::GetCurrentSceneName() == Constants::SceneName::MainMenu) {
            engine::Vec3 at = GoTurnStatus->transform().localPosition();
            // Only y changes; x and z are kept, so repeating this each second has no further
            // effect.
            at.y = 0;
            GoTurnStatus->transform().SetLocalPosition(at);
        }
    } else if (turns.Count < TurnsMetadata::MaxCount) {
        count = std::to_string(turns.Count);
        timer = Utils::TimeLeftToRefillTurn(turns.NextRefillTime);
    } else {
        // Reached with a count at or above MaxCount, so a larger count still shows as MaxCount.
        count = std::to_string(TurnsMetadata::MaxCount);
        timer = "Full";
    }
    if (TextTurnCount)
        TextTurnCount->SetText(count);
    if (TextTurnTimer) {
        TextTurnTimer->SetText(timer);
        // Set both ways on each refresh, so the timer comes back once turns stop being unlimited.
        TextTurnTimer->gameObject().SetActive(timerShown);
    }
}

void TurnStatus::OnClick()
{
    const TurnDetails& turns = Globals::MyUser.Turns;
    if (turns.IsInfinite || turns.Count == TurnsMetadata::MaxCount)
        return;
    Globals::TurnJoinPending.Clear();
    if (GoPopupNotEnoughTurns)
        GoPopupNotEnoughTurns->SetActive(true);
    if (Utils::GetCurrentSceneName() == Constants::SceneName::GamePlay)
        CallHook(TurnsManager::SetResultDrawingPadsVisibility, "TurnStatus", "the result screen's drawing pads", false);
}

} // namespace quillora
