#pragma once

#include "engine/core/Event.h"

namespace engine {

// The frame loop. Every frame runs, in order: time; platform (input, focus and pause); posts; network; Start;
// pointer routing; Update; timed invocations; routines; tweens; LateUpdate; layout and render; end of frame
// (end-of-frame waits, the destroy queue, the pending scene load).
class App {
public:
    // One frame that advances engine time by delta seconds.
    static void Step(double delta);

    static void RequestQuit() { quitRequested_ = true; }
    static bool QuitRequested() { return quitRequested_; }

    // Application focus and pause, delivered to components in the platform phase of the next frame.
    static void QueueFocus(bool focused);
    static void QueuePause(bool paused);
    static Event<bool>& FocusChanged();
    static Event<bool>& PauseChanged();
    static Event<>& Quitting();

    // End of the run: OnApplicationQuit, the Quitting event (saved preferences flush there), then every scene is
    // torn down.
    static void Shutdown();

    // A fresh engine: scenes, routines, invocations, posts and time (tests).
    static void Reset();

private:
    static inline bool quitRequested_ = false;
};

} // namespace engine
