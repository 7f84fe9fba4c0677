#pragma once

#include "engine/core/Event.h"

#include <string>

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

    // The app's version name: the build setting QUILLORA_APP_VERSION, a plain number such as "1.0".
    static const std::string& Version() { return version_; }
    static void SetVersion(std::string version) { version_ = std::move(version); }
    // Whether the app runs as it does on a phone (launch requests, tapped notifications); true unless switched
    // off, as a desktop tool built from the same code would.
    static bool IsDeviceBuild() { return deviceBuild_; }
    static void SetDeviceBuild(bool on) { deviceBuild_ = on; }

    // A fresh engine: scenes, routines, invocations, posts, time, the version and the build kind (tests).
    static void Reset();

private:
    static inline bool quitRequested_ = false;
    static inline std::string version_ = QUILLORA_APP_VERSION;
    static inline bool deviceBuild_ = true;
};

} // namespace engine
