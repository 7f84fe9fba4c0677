#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;

namespace detail {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until, External };

// One started routine, shared by the scheduler, the handle and every frame of its awaited child routines.
struct RoutineState {
    Component* owner = nullptr;
    bool alive = true;
    bool running = false;
    bool finished = false;
    uint64_t startOrder = 0;
    std::coroutine_handle<> root;     // owned: destroyed when the routine ends or stops
    std::coroutine_handle<> current;  // the innermost suspended frame, resumed when the wait is over
    WaitKind wait = WaitKind::None;
    double until = 0;
    uint64_t frame = 0;
    std::function<bool()> predicate;
};

void ResumeRoutine(const std::shared_ptr<RoutineState>& state);

} // namespace detail

// A routine: a coroutine started on a component with StartRoutine. Inside it, co_await WaitForSeconds, NextFrame,
// WaitForEndOfFrame, WaitUntil, an engine::Future, or another Routine (which runs as part of this one).
class [[nodiscard]] Routine {
public:
    struct promise_type {
        std::shared_ptr<detail::RoutineState> state;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        // Used by awaitables: marks this frame as the one to resume and returns a resumer that does nothing once
        // the routine has stopped.
        std::function<void()> MakeResumer();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine()
    {
        if (handle_)
            handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine from another runs it inline as part of the caller.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume();

private:
    friend class Component;
    friend class RoutineScheduler;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, nullptr); }

    std::coroutine_handle<promise_type> handle_;
};

// Names a started routine; empty when the start was refused. Does not keep the routine alive.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const
    {
        auto s = state_.lock();
        return s && s->alive && !s->finished;
    }
    explicit operator bool() const { return !state_.expired(); }

private:
    friend class Component;
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    std::weak_ptr<detail::RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
} // namespace detail

// Resumes in the routine phase of the first frame whose time reaches now + seconds.
inline detail::WaitAwaiter WaitForSeconds(float seconds) { return {detail::WaitKind::Seconds, seconds, {}}; }
// Resumes in the routine phase of the next frame.
inline detail::WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame, 0, {}}; }
// Resumes at the end of the frame (of the next one when awaited at the end of a frame).
inline detail::WaitAwaiter WaitForEndOfFrame() { return {detail::WaitKind::EndOfFrame, 0, {}}; }
// Tests the predicate once per frame in the routine phase, from the next frame on.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate)
{
    return {detail::WaitKind::Until, 0, std::move(predicate)};
}

// The scheduler the frame loop drives; routines run in start order.
class RoutineScheduler {
public:
    static RoutineHandle Start(Component& owner, Routine routine);
    static void Stop(const RoutineHandle& handle);
    static void StopAll(Component& owner);
    static void RunPhase();       // time, next-frame and predicate waits
    static void RunEndOfFrame();  // end-of-frame waits
    static size_t Count();
    static void Reset();
};

} // namespace engine
