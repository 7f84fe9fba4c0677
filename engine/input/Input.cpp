/*
 * Collects events between frames and publishes them as the state of one frame. The reporting calls
 * only fill queues; Sample moves these into the values that the getters return, so they hold still
 * until the next Sample. KeyHeld is the exception and takes effect at once.
 */
#include "engine/input/Input.h"

#include "engine/core/FrameHooks.h"

namespace engine {

void Input::PointerDown(Vec2 p) { raw_.push_back({Raw::Down, p}); }
void Input::PointerMove(Vec2 p) { raw_.push_back({Raw::Move, p}); }
void Input::PointerUp(Vec2 p) { raw_.push_back({Raw::Up, p}); }
void Input::KeyBack() { backQueued_ = true; }
// Counts held keys and stops at zero, so a release without a press cannot make it negative.
void Input::KeyHeld(bool down) { keysHeld_ = down ? keysHeld_ + 1 : (keysHeld_ > 0 ? keysHeld_ - 1 : 0); }
void Input::Type(std::u32string_view text) { typedQueued_.append(text); }
void Input::KeyEnter() { enterQueued_ = true; }
void Input::KeyBackspace() { ++backspacesQueued_; }
void Input::Scroll(float amount) { scrollQueued_ += amount; }

void Input::Sample()
{
    PointerState next;
    next.position = pointer_.position;
    bool down = down_;
    for (auto& r : raw_) {
        next.position = r.position;
        // A Down and Up queued together set both flags and leave held false, so a quick tap is not
        // lost. A repeated Down only moves the position.
        if (r.kind == Raw::Down && !down) {
            next.pressedThisFrame = true;
            down = true;
        } else if (r.kind == Raw::Up && down) {
            next.releasedThisFrame = true;
            down = false;
        }
    }
    raw_.clear();
    down_ = down;
    next.held = down;
    pointer_ = next;

    // Emptying each queue as it is read makes an event visible for one sample only.
    back_ = std::exchange(backQueued_, false);
    enter_ = std::exchange(enterQueued_, false);
    backspaces_ = std::exchange(backspacesQueued_, 0);
    scroll_ = std::exchange(scrollQueued_, 0.0f);
    typed_ = std::exchange(typedQueued_, {});
}

void Input::Install()
{
    if (!hook_.IsActive())
        hook_ = FrameHooks::Add(FramePhase::Platform, [] { Sample(); });
}

// The frame hook stays installed.
void Input::Reset()
{
    raw_.clear();
    pointer_ = {};
    down_ = false;
    back_ = backQueued_ = false;
    enter_ = enterQueued_ = false;
    backspaces_ = backspacesQueued_ = 0;
    keysHeld_ = 0;
    scroll_ = scrollQueued_ = 0;
    typed_.clear();
    typedQueued_.clear();
}

} // namespace engine
