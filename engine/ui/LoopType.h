#pragma once

namespace engine {

// How a looped tween plays its next cycle: from the start again, back and forth, or on from where it ended
// (each cycle adds the change once more).
enum class LoopType { Restart, Yoyo, Incremental };

} // namespace engine
