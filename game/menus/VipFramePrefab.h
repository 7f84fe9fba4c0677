#pragma once

#include "engine/core/Ref.h"
#include "game/menus/VipPickerTile.h"

namespace engine {
class Image;
}

namespace quillora {

// A tile of the drawing-frame picker.
class VipFramePrefab : public VipPickerTile {
public:
    engine::Ref<engine::Image> ImageFrame;
    int frameId = -1;

    int Id() const override { return frameId; }
    // {"frameId": int, "isSelected": bool}: the frame's picture and the mark.
    void SetData(const engine::Json& data) override;
    // The picker's frame becomes this one.
    void OnClick();
};

} // namespace quillora
