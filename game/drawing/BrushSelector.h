#pragma once

#include "game/drawing/SizePicker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/gfx/Color.h"

#include <vector>

namespace engine {
class Image;
}

namespace quillora {

// A four-size brush picker: a button that opens its options panel, one size icon per size. The chosen size goes
// to the party drawer's panel in party mode, to the tool panel otherwise (SizePicker).
class BrushSelector : public engine::Singleton<BrushSelector> {
public:
    BrushSelector();

    // Local x of the options panel in multiplayer.
    static constexpr float kMultiplayerOptionsX = 110;

    // ---- Set in the scene.
    engine::Color ColorSelected = engine::Color::white;
    engine::Color ColorUnselected{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::GameObject> GoBrushOptions;
    std::vector<engine::Ref<engine::Image>> ImageBrush;
    std::vector<float> BrushThickness{0.05f, 0.1f, 0.2f, 0.4f};

    int previousSelectedIndex = 0;
    bool isBrushOptionActive = false;

    void OnEnable() override;

    // Closes the eraser picker and opens or closes the options; an opening re-applies the last size.
    void SetBrushClicked() { picker.Toggle(); }
    void SetBrushThicknessClicked(int index) { picker.Choose(index); }
    void SetBrush(int index, bool closeAfter) { picker.Set(index, closeAfter); }
    void HideBrushOptions() { picker.Hide(); }
    // Absorbs taps on the options panel.
    void DoNothingOnClick() {}

private:
    SizePicker picker;
};

} // namespace quillora
