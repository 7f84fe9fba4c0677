#include "game/drawing/BrushSelector.h"

#include "game/drawing/EraserSelector.h"
#include "game/drawing/ToolPanel.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"

namespace quillora {

void BrushSelector::OnEnable()
{
    if (Globals::CurrentGameMode != Constants::GameMode::Multiplayer || !GoBrushOptions)
        return;
    engine::RectTransform& options = GoBrushOptions->transform();
    options.SetLocalPosition({kMultiplayerOptionsX, options.localPosition().y, 0});
}

void BrushSelector::SetBrushClicked()
{
    if (EraserSelector* eraser = EraserSelector::Instance())
        eraser->HideEraserOptions();
    isBrushOptionActive = !isBrushOptionActive;
    if (GoBrushOptions)
        GoBrushOptions->SetActive(isBrushOptionActive);
    if (isBrushOptionActive)
        SetBrush(previousSelectedIndex, false);
}

void BrushSelector::SetBrushThicknessClicked(int index)
{
    previousSelectedIndex = index;
    SetBrush(index, true);
}

void BrushSelector::SetBrush(int index, bool closeAfter)
{
    if (index < 0 || static_cast<size_t>(index) >= BrushThickness.size()) {
        Utils::LogError("BrushSelector: no brush size " + std::to_string(index));
        return;
    }
    for (size_t i = 0; i < ImageBrush.size(); ++i)
        if (ImageBrush[i])
            ImageBrush[i]->color = static_cast<int>(i) == index ? ColorSelected : ColorUnselected;
    if (ToolPanel* panel = ToolPanel::For(Globals::CurrentGameMode == Constants::GameMode::Party))
        panel->SetBrushThickness(BrushThickness[static_cast<size_t>(index)]);
    if (closeAfter)
        HideBrushOptions();
}

void BrushSelector::HideBrushOptions()
{
    if (GoBrushOptions)
        GoBrushOptions->SetActive(false);
    isBrushOptionActive = false;
}

} // namespace quillora
