#pragma once

namespace engine {
class GameObject;
}

namespace quillora {

// The rise of a flying message: it grows from nothing to full size in 0.5 s while it moves up by rise over 5 s,
// and is destroyed when the move ends.
void FlyUpAndDestroy(engine::GameObject& object, float rise);

} // namespace quillora
