#pragma once

#include "engine/core/Component.h"

namespace quillora {

// An emoji that rises over the screen and goes (party reactions). An id without a picture is logged and the
// object stays where it is.
class FlyingEmoji : public engine::Component {
public:
    static constexpr float kRise = 1200;

    void Show(int emojiId);
};

} // namespace quillora
