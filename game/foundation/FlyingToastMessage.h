#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/gfx/Color.h"
#include "engine/json/Json.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace quillora {

// A message with an avatar that rises over the screen and goes. Its data: "message", "type" (Generic 0,
// DrawingLiked 1, which tints the background), "uid" and "avatarUrl".
class FlyingToastMessage : public engine::Component {
public:
    static constexpr int Generic = 0;
    static constexpr int DrawingLiked = 1;
    static constexpr float kRise = 700;

    engine::Ref<engine::Text> TextMessage;
    engine::Ref<engine::Image> ImageAvatar;
    // The message's background.
    engine::Ref<engine::Image> ImageBackground;
    engine::Color ColorDrawingLiked{1, 0.4f, 0.5f, 1};

    void Show(const engine::Json& data);
    void OnEnable() override;
};

} // namespace quillora
