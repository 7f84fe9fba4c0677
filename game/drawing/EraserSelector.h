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

// The eraser-size picker, the mirror of BrushSelector: a chosen size turns the eraser on, on the party drawer's
// panel in party mode, on the tool panel otherwise.
class EraserSelector : public engine::Singleton<EraserSelector> {
public:
    EraserSelector();

    // ---- Set in the scene.
    engine::Color ColorSelected = engine::Color::white;
    engine::Color ColorUnselected{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::GameObject> GoEraserOptions;
    std::vector<engine::Ref<engine::Image>> ImageEraser;
    std::vector<float> EraserThickness;

    int previousSelectedIndex = 0;
    bool isEraserOptionActive = false;

    // Closes the brush picker and opens or closes the options; an opening re-applies the last size.
    void SetEraserClicked() { picker.Toggle(); }
    void SetEraserThicknessClicked(int index) { picker.Choose(index); }
    void SetEraser(int index, bool closeAfter) { picker.Set(index, closeAfter); }
    void HideEraserOptions() { picker.Hide(); }
    void DoNothingOnClick() {}
    void AnimateSelection() {}
    void StopSelectedAnimation() {}

private:
    SizePicker picker;
};

} // namespace quillora
