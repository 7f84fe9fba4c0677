#pragma once

#include "engine/core/Component.h"

namespace quillora {

// Turns its object about its own position, counter-clockwise on the screen, by speed degrees a second (spinners).
class AutoRotate : public engine::Component {
public:
    float speed = 10;

    void Update() override;
};

} // namespace quillora
