/*
 * Wires the brush sizes to a shared picker that passes the chosen size to a panel, and moves the
 * options panel for multiplayer.
 */
#include "game/drawing/BrushSelector.h"

#include "game/drawing/ToolPanel.h"
#include "game/foundation/Globals.h"

#include "engine/core/RectTransform.h"

namespace quillora {

// picker is declared last in the class, so the fields handed to it here are already initialised.
BrushSelector::BrushSelector()
    : picker({GoBrushOptions, ImageBrush, BrushThickness, ColorSelected, ColorUnselected, previousSelectedIndex,
              isBrushOptionActive},
             "BrushSelector: no brush size ", [](ToolPanel& panel, float size) { panel.SetBrushThickness(size); })
{
}

void BrushSelector::OnEnable()
{
    if (Globals::CurrentGameMode != Constants::GameMode::Multiplayer || !GoBrushOptions)
        return;
    engine::RectTransform& options = GoBrushOptions->transform();
    // Only x moves: y is kept and z becomes 0.
    options.SetLocalPosition({kMultiplayerOptionsX, options.localPosition().y, 0});
}

} // namespace quillora
