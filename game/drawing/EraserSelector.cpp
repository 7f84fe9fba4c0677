/*
 * Binds the shared SizePicker to this class's scene fields and selection state, and turns a chosen
 * size into SetEraserActive on the panel.
 */
#include "game/drawing/EraserSelector.h"

#include "game/drawing/ToolPanel.h"

namespace quillora {

EraserSelector::EraserSelector()
    : picker({GoEraserOptions, ImageEraser, EraserThickness, ColorSelected, ColorUnselected, previousSelectedIndex,
              isEraserOptionActive},
             "EraserSelector: no eraser size ", [](ToolPanel& panel, float size) { panel.SetEraserActive(size); })
{
}

} // namespace quillora
