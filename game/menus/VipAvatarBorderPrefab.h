#pragma once

#include "engine/core/Ref.h"
#include "game/menus/VipPickerTile.h"

namespace engine {
class Image;
}

namespace quillora {

// A tile of the avatar-border picker.
class VipAvatarBorderPrefab : public VipPickerTile {
public:
    engine::Ref<engine::Image> ImageBorder;
    int borderId = -1;

    int Id() const override { return borderId; }
    // {"borderId": int, "isSelected": bool}: the border's picture and the mark.
    void SetData(const engine::Json& data) override;
    // The picker's border becomes this one.
    void OnClick();
};

} // namespace quillora
