#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Component;

// Timed invocations by name. Due when time reaches the scheduled time plus the delay, never in the scheduling
// frame; repeating ones fall due every rate seconds after that, at most once a frame.
class Invoker {
public:
    static void Schedule(Component& owner, std::string name, float delay, float rate, bool repeating,
                         std::function<void()> fn);
    static void Cancel(const Component& owner, std::string_view name);
    static void CancelAll(const Component& owner);
    static bool IsInvoking(const Component& owner, std::string_view name);
    static bool IsInvoking(const Component& owner);
    static void RunPhase();
    static void Reset();
};

} // namespace engine
