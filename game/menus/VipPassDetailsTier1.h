#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace quillora {

// The pass's details panel: the player's display name and avatar.
class VipPassDetailsTier1 : public engine::Component {
public:
    engine::Ref<engine::Image> ImageAvatar;
    engine::Ref<engine::Text> TextDisplayName;

    // The player's own avatar: for a picture address the picture cached under the own uid, or the default
    // built-in avatar "200" while none is cached; otherwise the built-in avatar of that id ("200" for none).
    static void ShowOwnAvatar(const engine::Ref<engine::Image>& image);

    void OnEnable() override;
};

} // namespace quillora
