/*
 * Looks the panel up afresh on each call; an unset party hook gives null instead of being called.
 */
#include "game/drawing/ToolPanel.h"

#include "game/drawing/DrawingPad.h"
#include "game/drawing/DrawingPadHooks.h"

namespace quillora {

ToolPanel* ToolPanel::For(bool partyMode)
{
    if (partyMode)
        return DrawingPadHooks::PartyDrawingPad ? DrawingPadHooks::PartyDrawingPad() : nullptr;
    return DrawingPad::Instance();
}

} // namespace quillora
