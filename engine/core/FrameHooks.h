#pragma once

#include "engine/core/Event.h"

namespace engine {

// Places in the frame where layers above the engine plug in their per-frame work (the HTTP client polls in
// Network, database clients deliver in Posts) without the engine knowing them.
enum class FramePhase { Platform, Posts, Network, EndOfFrame };

class FrameHooks {
public:
    static Subscription Add(FramePhase phase, std::function<void()> fn) { return EventFor(phase).Add(std::move(fn)); }
    static void Run(FramePhase phase) { EventFor(phase).Raise(); }

private:
    static Event<>& EventFor(FramePhase phase)
    {
        static Event<> events[4];
        return events[static_cast<int>(phase)];
    }
};

} // namespace engine
