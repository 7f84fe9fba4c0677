#pragma once

#include "engine/core/Component.h"

namespace quillora {

// The name-animation editor's place in the scene; it has no behaviour of its own yet.
class VipEditName : public engine::Component {};

} // namespace quillora
