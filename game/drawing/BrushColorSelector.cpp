/*
 * Turns one palette entry into a tappable swatch. SetData stores the code, tints the image and
 * wires the button; a tap then sends the code to the drawing panel. The tap does not move the
 * selection mark here, which changes only through the two selected-state methods.
 */
#include "game/drawing/BrushColorSelector.h"

#include "game/drawing/ToolPanel.h"
#include "game/drawing/UtilsColors.h"
#include "game/foundation/Globals.h"

#include "engine/json/JsonView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace quillora {

void BrushColorSelector::SetData(const engine::Json& data)
{
    hexColorCode = engine::JsonView(data)["colorCode"].Text();
    if (ImageColor)
        ImageColor->color = Utils::GetColorFromHexCode(hexColorCode);
    // The handler reads hexColorCode when tapped, not when wired, so it picks the code the swatch
    // holds at that moment.
    if (BtnSetColor)
        clickSubscription_ = BtnSetColor->onClick.Add([this] {
            // A copy: the pick rebuilds the palette, which destroys this swatch at the end of the frame.
            const std::string code = hexColorCode;
            SetBrushColor(code);
        });
    SetSelectedState(false);
}

void BrushColorSelector::SetSelectedColorState(const std::string& code) { SetSelectedState(code == hexColorCode); }

void BrushColorSelector::SetSelectedState(bool selected)
{
    if (GoImageSelected)
        GoImageSelected->SetActive(selected);
}

void BrushColorSelector::SetBrushColor(const std::string& code)
{
    // The mode is looked up on each pick; with no panel for it the pick is dropped.
    if (ToolPanel* panel = ToolPanel::For(Globals::CurrentGameMode == Constants::GameMode::Party))
        panel->SetBrushColor(code);
}

} // namespace quillora
