#pragma once

#include "engine/core/GameObject.h"

namespace quillora::scenes {

// One toast: the panel "Toast" with its text "TextToast" and a ToastObject, centred on its parent (the scene's
// toast container), where Toast slides it to. It takes no hits, so a toast never blocks a press.
engine::GameObject& BuildToast(engine::GameObject& parent);

} // namespace quillora::scenes
