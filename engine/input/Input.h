#pragma once

#include "engine/core/Subscription.h"
#include "engine/core/Vec.h"
#include "engine/input/PointerState.h"

#include <string>
#include <vector>

namespace engine {

// Raw input as a front end (the window, or a test) reports it between frames. It is sampled once, in the
// platform phase, into what game code reads for the whole frame.
class Input {
public:
    static const PointerState& Pointer() { return pointer_; }
    // True in the frame the back key (Escape on the desktop) went down.
    static bool BackPressed() { return back_; }
    static bool AnyKeyOrTouchHeld() { return pointer_.held || keysHeld_ > 0; }
    // Text typed since the last frame, for the focused input field.
    static const std::u32string& TypedText() { return typed_; }
    static bool EnterPressed() { return enter_; }
    static bool BackspacePressed() { return backspaces_ > 0; }
    static int BackspaceCount() { return backspaces_; }
    static float ScrollDelta() { return scroll_; }

    // Reported by a front end or a test.
    static void PointerDown(Vec2 position);
    static void PointerMove(Vec2 position);
    static void PointerUp(Vec2 position);
    static void KeyBack();
    static void KeyHeld(bool down);
    static void Type(std::u32string_view text);
    static void KeyEnter();
    static void KeyBackspace();
    static void Scroll(float amount);

    // Installs the sampling into the frame loop (the platform phase).
    static void Install();
    static void Sample();
    static void Reset();

private:
    struct Raw {
        enum Kind { Down, Move, Up } kind;
        Vec2 position;
    };
    static inline std::vector<Raw> raw_;
    static inline PointerState pointer_{};
    static inline bool down_ = false;
    static inline bool back_ = false, backQueued_ = false;
    static inline bool enter_ = false, enterQueued_ = false;
    static inline int backspaces_ = 0, backspacesQueued_ = 0;
    static inline int keysHeld_ = 0;
    static inline float scroll_ = 0, scrollQueued_ = 0;
    static inline std::u32string typed_, typedQueued_;
    static inline Subscription hook_;
};

} // namespace engine
