#pragma once

#include "engine/core/Owner.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
void ReportListenerException(const char* what);
}

enum class AsyncStatus { Pending, Completed, Faulted, Cancelled };

// The value of a Future<void>.
struct Unit {};

template<class T>
using FutureValue = std::conditional_t<std::is_void_v<T>, Unit, T>;

template<class T>
class Promise;

// The result of an asynchronous operation: Completed(value), Faulted(message) or Cancelled. Continuations run
// inside the call that completes it (the frame phase that delivers it); awaited from a routine, the routine
// resumes there too, unless it was stopped meanwhile.
template<class T = void>
class Future {
public:
    using Value = FutureValue<T>;

    // A default future is an operation that never started: faulted.
    Future() = default;

    static Future Completed(Value value = {})
    {
        Future f(std::make_shared<State>());
        f.state_->status = AsyncStatus::Completed;
        f.state_->value = std::move(value);
        return f;
    }
    static Future Faulted(std::string message)
    {
        Future f(std::make_shared<State>());
        f.state_->status = AsyncStatus::Faulted;
        f.state_->error = std::move(message);
        return f;
    }
    static Future Cancelled()
    {
        Future f(std::make_shared<State>());
        f.state_->status = AsyncStatus::Cancelled;
        return f;
    }

    AsyncStatus Status() const { return state_ ? state_->status : AsyncStatus::Faulted; }
    bool IsDone() const { return Status() != AsyncStatus::Pending; }
    bool IsCompleted() const { return Status() == AsyncStatus::Completed; }
    bool IsFaulted() const { return Status() == AsyncStatus::Faulted; }
    bool IsCancelled() const { return Status() == AsyncStatus::Cancelled; }

    // Only meaningful once completed; a default value otherwise.
    const Value& GetValue() const
    {
        static const Value none{};
        return state_ && state_->value ? *state_->value : none;
    }
    const std::string& Error() const
    {
        static const std::string notStarted = "Operation not started";
        if (!state_)
            return notStarted;
        return state_->error;
    }

    // Runs fn once this is done (at once when it already is), unless the owner is gone by then.
    const Future& Then(Owner owner, std::function<void(const Future&)> fn) const
    {
        if (!state_ || state_->status != AsyncStatus::Pending) {
            if (owner.Alive())
                Invoke(fn, *this);
            return *this;
        }
        Future self = *this;
        std::weak_ptr<State> weak = state_;
        state_->continuations.push_back([owner = std::move(owner), fn = std::move(fn), weak] {
            if (!owner.Alive())
                return;
            if (auto state = weak.lock())
                Invoke(fn, Future(state));
        });
        return *this;
    }
    const Future& Then(std::function<void(const Future&)> fn) const { return Then(Owner{}, std::move(fn)); }

    // co_await support. A routine's promise supplies a resumer that does nothing once the routine stopped.
    bool await_ready() const noexcept { return IsDone(); }
    template<class P>
    void await_suspend(std::coroutine_handle<P> handle) const
    {
        std::function<void()> resume;
        if constexpr (requires(P& p) { p.MakeResumer(); })
            resume = handle.promise().MakeResumer();
        else
            resume = [handle] { handle.resume(); };
        state_->continuations.push_back(std::move(resume));
    }
    Future await_resume() const { return *this; }

private:
    friend class Promise<T>;
    struct State {
        AsyncStatus status = AsyncStatus::Pending;
        std::optional<Value> value;
        std::string error;
        std::vector<std::function<void()>> continuations;
    };
    explicit Future(std::shared_ptr<State> state) : state_(std::move(state)) {}

    static void Invoke(const std::function<void(const Future&)>& fn, const Future& f)
    {
        try {
            fn(f);
        } catch (const std::exception& e) {
            detail::ReportListenerException(e.what());
        } catch (...) {
            detail::ReportListenerException("unknown exception");
        }
    }

    std::shared_ptr<State> state_;
};

// The writing side of a Future. Settles once; later calls are ignored.
template<class T = void>
class Promise {
public:
    using Value = FutureValue<T>;

    Promise() : state_(std::make_shared<typename Future<T>::State>()) {}

    Future<T> GetFuture() const { return Future<T>(state_); }
    bool IsDone() const { return state_->status != AsyncStatus::Pending; }

    void Complete(Value value = {})
    {
        if (IsDone())
            return;
        state_->value = std::move(value);
        Settle(AsyncStatus::Completed);
    }
    void Fail(std::string message)
    {
        if (IsDone())
            return;
        state_->error = std::move(message);
        Settle(AsyncStatus::Faulted);
    }
    void Cancel()
    {
        if (IsDone())
            return;
        Settle(AsyncStatus::Cancelled);
    }

private:
    void Settle(AsyncStatus status)
    {
        auto state = state_;
        state->status = status;
        auto continuations = std::move(state->continuations);
        state->continuations.clear();
        for (auto& c : continuations)
            c();
    }

    std::shared_ptr<typename Future<T>::State> state_;
};

} // namespace engine
