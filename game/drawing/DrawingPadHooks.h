#pragma once

#include "engine/json/Json.h"

#include <functional>

namespace quillora {

class ToolPanel;

// Where the tool panel and its selectors reach the screens of the modes, which own these calls. Each hook names
// the component that answers it; the app points a hook at that component's Instance when the component joins the
// game. An empty hook is skipped, as when that component is not in the scene.
struct DrawingPadHooks {
    // The party drawer's tool panel (PartyDrawingPad::Instance): what the selectors talk to in party mode. Null or
    // empty: a party-mode choice goes nowhere.
    static inline std::function<ToolPanel*()> PartyDrawingPad;

    // Multiplayer: the own drawing model of the game-play controller. GamePlayHandler::UserDrawingAdded(seat,
    // stroke) with seat 0 for every own finished stroke and clear marker; GamePlayHandler::UndoLastLine on undo.
    static inline std::function<void(int seat, const engine::Json& stroke)> UserDrawingAdded;
    static inline std::function<void()> UndoLastLine;

    // Solo: the drawing turn writes the chosen word at the first finished stroke. IsWordWritten reads
    // SoloDrawingPhaseHandler::isWordWritten, WriteWord calls SoloDrawingPhaseHandler::WriteWord.
    static inline std::function<bool()> IsWordWritten;
    static inline std::function<void()> WriteWord;

    // Solo: the question before a drawing is cleared (SoloGamePlayHandler::ShowDeleteDrawingConfirmationPopup).
    // Empty: the panel asks that question itself through the scene shell ("Confirm?", "Delete drawing?", "Yes" and
    // "No", popup type DeleteSoloDrawing, no close button), whose yes clears the drawing.
    static inline std::function<void()> ShowDeleteDrawingConfirmationPopup;

    // Every hook back to empty (tests).
    static void Reset();
};

} // namespace quillora
