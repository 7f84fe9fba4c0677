#pragma once

#include "engine/core/GameObject.h"

namespace quillora::scenes {

// The scene's emoji table: the object "EmojisMapping" under parent, whose four tier arrays hold one template per
// picture "Emojis/Tier<t>/<element>" of the assets, element 0 upwards until the first missing one. Each template
// makes an "Emoji" image (no hit target) that its user sizes. Place it before anything that shows emojis, so it
// wakes first.
engine::GameObject& BuildEmojisMapping(engine::GameObject& parent);

} // namespace quillora::scenes
