/*
 * Handles a row of thickness buttons: a tap recolours the selection images, sends the thickness to
 * the panel for this selector's mode and has that panel close the selector. The brush colour is
 * shown separately, on the thickness images.
 */
#include "game/drawing/BrushThicknessSelector.h"

#include "game/drawing/ToolPanel.h"
#include "game/drawing/UtilsColors.h"
#include "game/foundation/UtilsLog.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace quillora {

void BrushThicknessSelector::Start()
{
    if (Utils::IsNewDrawingToolEnabled())
        return;
    // Only the first two rows lose their selection image; the size test covers a shorter list.
    for (size_t i = 0; i < 2 && i < Brushes.size(); ++i)
        if (Brushes[i].ImageSelected)
            Brushes[i].ImageSelected->gameObject().SetActive(false);
}

void BrushThicknessSelector::SetBrushThicknessClicked(int index)
{
    // The index is checked against the thickness list, not the rows. An index valid there but past
    // the last row leaves every row unselected, yet its thickness is still applied.
    if (index < 0 || static_cast<size_t>(index) >= BrushThickness.size()) {
        Utils::LogError("BrushThicknessSelector: no thickness " + std::to_string(index));
        return;
    }
    for (size_t i = 0; i < Brushes.size(); ++i)
        if (Brushes[i].ImageSelected)
            Brushes[i].ImageSelected->color = static_cast<int>(i) == index ? selectedColor : nonSelectedColor;
    // The highlight has already changed by now, so it moves even when there is no panel to take
    // the thickness.
    ToolPanel* panel = ToolPanel::For(isPartyMode);
    if (!panel)
        return;
    panel->SetBrushThickness(BrushThickness[static_cast<size_t>(index)]);
    panel->HideBrushThicknessSelector();
}

void BrushThicknessSelector::UpdateSelectedColor(const std::string& colorCode)
{
    const engine::Color tint = Utils::GetColorFromHexCode(colorCode);
    for (const BrushObject& row : Brushes)
        if (row.ImageThickness)
            row.ImageThickness->color = tint;
}

} // namespace quillora
