/*
 * Runs coroutines in steps. Start gives a routine a shared state and runs it to its first wait; a
 * wait records there what it needs, and RunPhase, RunEndOfFrame or an external resumer calls
 * ResumeRoutine when it is over. Awaited child routines share that state and pass control to and
 * from the parent directly. Stopping clears alive and destroys the frames, at once or, for a
 * running routine, after its current step.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

using detail::RoutineState;
using detail::WaitKind;
using PromiseHandle = std::coroutine_handle<Routine::promise_type>;

// A manual clock sums 1/60 steps; a wait that lands on its due time must not slip a frame on rounding.
constexpr double kTimeEpsilon = 1e-7;

struct SchedulerState {
    std::vector<std::shared_ptr<RoutineState>> routines;
    uint64_t nextOrder = 0;
    bool inEndOfFrame = false;
};

SchedulerState& S()
{
    static SchedulerState s;
    return s;
}

// The handles are cleared before destroy(), so a destructor in the frame that stops this routine
// finds nothing left to destroy. Child routines held in the frame are freed with it by ~Routine.
void DestroyFrames(RoutineState& s)
{
    if (s.root) {
        auto root = std::exchange(s.root, nullptr);
        s.current = nullptr;
        root.destroy();
    }
}

void Prune()
{
    auto& list = S().routines;
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& s) { return !s->alive || s->finished; }), list.end());
}

} // namespace

namespace detail {

void ResumeRoutine(const std::shared_ptr<RoutineState>& state)
{
    if (!state->alive || state->finished || !state->current || state->running)
        return;
    auto keep = state;
    // Cleared before resuming, because the step records its next wait in these same fields.
    state->wait = WaitKind::None;
    state->predicate = nullptr;
    // While this is set, Stop and StopAll only clear alive, since a frame must not be destroyed
    // while it executes. It also blocks re-entry.
    state->running = true;
    state->current.resume();
    state->running = false;
    if (state->root && state->root.done()) {
        state->finished = true;
        // Exceptions from awaited children are rethrown into their parents, so the root promise
        // holds what no routine caught. It must be read before DestroyFrames frees it.
        auto root = PromiseHandle::from_address(state->root.address());
        if (auto ex = root.promise().exception) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& e) {
                Log::Error(std::string("Routine threw: ") + e.what());
            } catch (...) {
                Log::Error("Routine threw an unknown exception");
            }
        }
        DestroyFrames(*state);
    } else if (!state->alive) {
        DestroyFrames(*state);  // stopped from inside its own step
    }
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h)
{
    auto& s = *h.promise().state;
    s.current = h;
    s.wait = kind;
    s.frame = Time::frameCount();
    switch (kind) {
    case WaitKind::Seconds: s.until = Time::timeAsDouble() + seconds; break;
    // until serves as a flag here: 1 means the wait began inside the end-of-frame pass.
    case WaitKind::EndOfFrame: s.until = S().inEndOfFrame ? 1 : 0; break;
    case WaitKind::Until: s.predicate = std::move(predicate); break;
    default: break;
    }
}

} // namespace detail

std::function<void()> Routine::promise_type::MakeResumer()
{
    auto h = std::coroutine_handle<promise_type>::from_promise(*this);
    state->current = h;
    state->wait = WaitKind::External;
    // A weak pointer, so a pending resumer does not prolong the state; the checks below drop a
    // call that comes after the routine has stopped or moved on to another kind of wait.
    std::weak_ptr<RoutineState> weak = state;
    return [weak, h] {
        auto s = weak.lock();
        if (s && s->alive && !s->finished && s->wait == WaitKind::External && s->current == h)
            detail::ResumeRoutine(s);
    };
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept
{
    // A finished child resumes its parent directly. A root has no continuation, so control returns
    // to ResumeRoutine, which finds the frame done.
    if (auto c = h.promise().continuation)
        return c;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent)
{
    // The child needs the state before it runs, since its own waits write to it. Returning its
    // handle starts it within the same step.
    handle_.promise().state = parent.promise().state;
    handle_.promise().continuation = parent;
    parent.promise().state->current = handle_;
    return handle_;
}

void Routine::await_resume()
{
    if (handle_ && handle_.promise().exception)
        std::rethrow_exception(handle_.promise().exception);
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine)
{
    if (!routine.valid())
        return {};
    if (!owner.gameObject().ActiveInHierarchy()) {
        Log::Warning("StartRoutine refused: object '" + owner.gameObject().name + "' is inactive");
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    auto h = routine.Release();
    // The frame now keeps its own state alive, a cycle that DestroyFrames breaks by destroying the
    // frame.
    h.promise().state = state;
    state->owner = &owner;
    state->root = h;
    state->current = h;
    state->startOrder = ++S().nextOrder;
    S().routines.push_back(state);
    RoutineHandle handle{state};
    detail::ResumeRoutine(state);
    return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle)
{
    auto s = handle.state_.lock();
    if (!s || !s->alive)
        return;
    s->alive = false;
    if (!s->running)
        DestroyFrames(*s);
}

void RoutineScheduler::StopAll(Component& owner)
{
    // Copy: destroying frames may run destructors that start or stop other routines.
    auto list = S().routines;
    for (auto& s : list)
        if (s->owner == &owner && s->alive) {
            s->alive = false;
            if (!s->running)
                DestroyFrames(*s);
        }
}

void RoutineScheduler::RunPhase()
{
    const uint64_t frame = Time::frameCount();
    const double now = Time::timeAsDouble();
    // Routines started during the pass are not in this copy; Start has already run their first
    // step. The frame tests below make even WaitForSeconds(0), awaited in frame 10, wait until
    // frame 11.
    auto snapshot = S().routines;
    for (auto& s : snapshot) {
        if (!s->alive || s->finished || s->running)
            continue;
        bool due = false;
        switch (s->wait) {
        case WaitKind::Seconds: due = frame > s->frame && now + kTimeEpsilon >= s->until; break;
        case WaitKind::NextFrame: due = frame > s->frame; break;
        case WaitKind::Until:
            if (frame > s->frame && s->predicate) {
                try {
                    due = s->predicate();
                } catch (const std::exception& e) {
                    Log::Error(std::string("WaitUntil predicate threw: ") + e.what());
                    s->alive = false;
                    DestroyFrames(*s);
                }
            }
            break;
        default: break;
        }
        if (due)
            detail::ResumeRoutine(s);
    }
    Prune();
}

void RoutineScheduler::RunEndOfFrame()
{
    const uint64_t frame = Time::frameCount();
    auto snapshot = S().routines;
    S().inEndOfFrame = true;
    for (auto& s : snapshot) {
        if (!s->alive || s->finished || s->running || s->wait != WaitKind::EndOfFrame)
            continue;
        bool awaitedAtEnd = s->until != 0;
        // A wait begun earlier in frame 10 ends with frame 10; one begun during this pass ends
        // with frame 11.
        if (!awaitedAtEnd || frame > s->frame)
            detail::ResumeRoutine(s);
    }
    S().inEndOfFrame = false;
    Prune();
}

size_t RoutineScheduler::Count()
{
    size_t n = 0;
    for (auto& s : S().routines)
        if (s->alive && !s->finished)
            ++n;
    return n;
}

void RoutineScheduler::Reset()
{
    // Detached first, so destructors that start or stop routines do not change the vector being
    // walked.
    auto list = std::move(S().routines);
    S().routines.clear();
    for (auto& s : list) {
        s->alive = false;
        if (!s->running)
            DestroyFrames(*s);
    }
}

} // namespace engine
