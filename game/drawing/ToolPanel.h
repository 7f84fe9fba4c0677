#pragma once

#include <string>

namespace quillora {

// What the shared selectors (swatches, brush and eraser pickers, the thickness row) ask of the tool panel they
// sit on: the solo and multiplayer panel (DrawingPad) or the party drawer's panel.
class ToolPanel {
public:
    virtual void SetBrushColor(const std::string& colorCode) = 0;
    virtual void SetBrushThickness(float thickness) = 0;
    virtual void SetEraserActive(float thickness) = 0;
    virtual void HideBrushThicknessSelector() = 0;

    // The panel a selector talks to: the party drawer's panel (DrawingPadHooks::PartyDrawingPad) when partyMode,
    // else DrawingPad::Instance. Null when that panel does not exist.
    static ToolPanel* For(bool partyMode);

protected:
    ~ToolPanel() = default;
};

} // namespace quillora
