#pragma once

#include "engine/core/Event.h"

namespace engine {

// Places in the frame where modules plug in their per-frame work without the frame loop knowing them: input
// sampling (Platform), database deliveries (Posts), the HTTP client (Network), pointer routing (Ui), tweens,
// layout and rendering, end-of-frame work. Reset is no place in a frame: App::Reset runs it, so that a module
// above the core (the tweens) drops its state with the engine's.
enum class FramePhase { Platform, Posts, Network, Ui, Tweens, Render, EndOfFrame, Reset, Count };

class FrameHooks {
public:
    static Subscription Add(FramePhase phase, std::function<void()> fn) { return EventFor(phase).Add(std::move(fn)); }
    static void Run(FramePhase phase) { EventFor(phase).Raise(); }

private:
    static Event<>& EventFor(FramePhase phase)
    {
        static Event<> events[static_cast<int>(FramePhase::Count)];
        return events[static_cast<int>(phase)];
    }
};

} // namespace engine
