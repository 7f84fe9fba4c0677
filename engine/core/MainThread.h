#pragma once

#include "engine/core/Owner.h"

#include <cstddef>
#include <functional>

namespace engine {

// The one road by which asynchronous results reach game code: a posted function runs at the start of the
// next frame, in posting order, unless its owner is gone by then. Post may be called from any thread; the
// rest runs on the main thread.
class MainThread {
public:
    static void Post(std::function<void()> fn, Owner owner = {});

    // Runs what was queued when the call began; work posted meanwhile waits for the next drain.
    // Returns how many functions ran (dropped ones not counted).
    static size_t Drain();

    static size_t Pending();
    static void Clear();

    // The thread that runs the frame loop; the first thread to ask becomes it unless one is bound.
    static void BindToCurrentThread();
    static bool IsMainThread();
};

} // namespace engine
