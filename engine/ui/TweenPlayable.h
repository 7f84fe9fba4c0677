#pragma once

#include "engine/core/Log.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace engine::detail {

class TweenCore;

// Time comparisons of tweens allow this much float error, so 60 steps of 1/60 s reach one second.
inline constexpr double kTweenEpsilon = 1e-6;

// Something the tween runner advances each frame: a lone tween or a sequence.
class TweenPlayable {
public:
    virtual ~TweenPlayable() = default;

    uint64_t id = 0;            // creation order: later-made tweens write last and so win
    uint64_t createdFrame = 0;  // never advanced in the frame that made it

    // Done for the runner: completed, killed, or taken over by a sequence.
    virtual bool Finished() const = 0;
    virtual void Advance(double delta) = 0;
    // Kills this (silently) when it drives a tween matching pred; true when it did.
    virtual bool KillIf(const std::function<bool(const TweenCore&)>& pred) = 0;
};

// Game callbacks must not unwind through the frame loop: a throw is logged and the tween goes on.
template<class F>
void GuardedCall(const char* where, F&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(where) + " threw: " + e.what());
    } catch (...) {
        Log::Error(std::string(where) + " threw an unknown exception");
    }
}

} // namespace engine::detail
