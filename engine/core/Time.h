#pragma once

#include <cstdint>

namespace engine {

// Engine time as game code reads it. The frame loop is the only writer: time accumulates in double and is
// read as float, as frame-based rules compare it.
class Time {
public:
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static float deltaTime() { return static_cast<float>(delta_); }
    static uint64_t frameCount() { return frameCount_; }

    // Frame loop and tests only.
    static void BeginFrame(double delta)
    {
        delta_ = delta;
        time_ += delta;
        ++frameCount_;
    }
    static void Reset()
    {
        time_ = 0;
        delta_ = 0;
        frameCount_ = 0;
    }

private:
    static inline double time_ = 0;
    static inline double delta_ = 0;
    static inline uint64_t frameCount_ = 0;
};

} // namespace engine
