/*
 * Empties the static hooks, so a target assigned earlier is no longer reached through them.
 */
#include "game/drawing/DrawingPadHooks.h"

namespace quillora {

void DrawingPadHooks::Reset()
{
    PartyDrawingPad = nullptr;
    UserDrawingAdded = nullptr;
    UndoLastLine = nullptr;
    IsWordWritten = nullptr;
    WriteWord = nullptr;
    ShowDeleteDrawingConfirmationPopup = nullptr;
}

} // namespace quillora
