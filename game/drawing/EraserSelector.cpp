#include "game/drawing/EraserSelector.h"

#include "game/drawing/BrushSelector.h"
#include "game/drawing/ToolPanel.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"

#include "engine/ui/Image.h"

namespace quillora {

void EraserSelector::SetEraserClicked()
{
    if (BrushSelector* brush = BrushSelector::Instance())
        brush->HideBrushOptions();
    isEraserOptionActive = !isEraserOptionActive;
    if (GoEraserOptions)
        GoEraserOptions->SetActive(isEraserOptionActive);
    if (isEraserOptionActive)
        SetEraser(previousSelectedIndex, false);
}

void EraserSelector::SetEraserThicknessClicked(int index)
{
    previousSelectedIndex = index;
    SetEraser(index, true);
}

void EraserSelector::SetEraser(int index, bool closeAfter)
{
    if (index < 0 || static_cast<size_t>(index) >= EraserThickness.size()) {
        Utils::LogError("EraserSelector: no eraser size " + std::to_string(index));
        return;
    }
    for (size_t i = 0; i < ImageEraser.size(); ++i)
        if (ImageEraser[i])
            ImageEraser[i]->color = static_cast<int>(i) == index ? ColorSelected : ColorUnselected;
    if (ToolPanel* panel = ToolPanel::For(Globals::CurrentGameMode == Constants::GameMode::Party))
        panel->SetEraserActive(EraserThickness[static_cast<size_t>(index)]);
    if (closeAfter)
        HideEraserOptions();
}

void EraserSelector::HideEraserOptions()
{
    if (GoEraserOptions)
        GoEraserOptions->SetActive(false);
    isEraserOptionActive = false;
}

} // namespace quillora
