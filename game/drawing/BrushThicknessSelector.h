#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/gfx/Color.h"

#include <string>
#include <vector>

namespace engine {
class Image;
}

namespace quillora {

// The six-size thickness row: each row's preview dot shows the brush colour, the chosen row is marked, and the
// size goes to the party drawer's panel in party mode, to the tool panel otherwise.
class BrushThicknessSelector : public engine::Singleton<BrushThicknessSelector> {
public:
    // One row: the preview dot and the row's selection mark.
    struct BrushObject {
        engine::Ref<engine::Image> ImageThickness;
        engine::Ref<engine::Image> ImageSelected;
    };

    // Set by the party drawing panel when it starts (or SetPartyMode).
    bool isPartyMode = false;
    engine::Color selectedColor{1, 0.765f, 0, 0.5882f};
    engine::Color nonSelectedColor{1, 0.765f, 0, 0.005f};
    // ---- Set in the scene.
    std::vector<BrushObject> Brushes;
    std::vector<float> BrushThickness{0.01f, 0.03f, 0.05f, 0.1f, 0.2f, 0.4f};

    // Without the newer drawing tools the two finest sizes are not offered.
    void Start() override;

    void SetBrushThicknessClicked(int index);
    // Tints every preview dot with the code's colour; "NO_COLOR" (the eraser) gives transparent dots.
    void UpdateSelectedColor(const std::string& colorCode);
    void SetPartyMode(bool partyMode) { isPartyMode = partyMode; }
};

} // namespace quillora
