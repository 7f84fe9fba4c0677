#pragma once

#include "engine/core/Component.h"

namespace quillora {

// On the toast template.
class ToastObject : public engine::Component {
public:
    // Deactivates the toast's own object.
    void Hide();
};

} // namespace quillora
