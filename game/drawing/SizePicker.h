#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/gfx/Color.h"

#include <string>
#include <vector>

namespace engine {
class Image;
}

namespace quillora {

class ToolPanel;

// What the brush and the eraser pickers share: an options panel that their button opens and closes, one icon per
// size tinted selected or not, the size last chosen, and the hand-off of a chosen size to the tool panel (the
// party drawer's in party mode). The pickers share their place on the screen, so opening one closes every other.
//
// It works on the fields of the picker component that owns it (their names are the components' own), so it lives
// exactly as long as that component and is neither copied nor moved.
class SizePicker {
public:
    struct Fields {
        engine::Ref<engine::GameObject>& options;
        std::vector<engine::Ref<engine::Image>>& icons;
        const std::vector<float>& sizes;
        const engine::Color& selected;
        const engine::Color& unselected;
        int& previousSelectedIndex;
        bool& isOptionActive;
    };
    // Gives a chosen size to the panel.
    using Apply = void (*)(ToolPanel& panel, float size);

    // missingSize starts the error line of an index that names no size ("BrushSelector: no brush size ").
    SizePicker(Fields fields, std::string missingSize, Apply apply);
    ~SizePicker();
    SizePicker(const SizePicker&) = delete;
    SizePicker& operator=(const SizePicker&) = delete;

    // Closes the other pickers and opens or closes the options; an opening re-applies the last size.
    void Toggle();
    // A size button: remembered, applied, options closed.
    void Choose(int index);
    void Set(int index, bool closeAfter);
    void Hide();

private:
    Fields f_;
    std::string missingSize_;
    Apply apply_;
};

} // namespace quillora
