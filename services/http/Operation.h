#pragma once

#include "engine/core/Future.h"
#include "services/http/Response.h"

#include <coroutine>
#include <functional>

namespace services::http {

// A request in flight. The response arrives in the network phase of a later frame, never inside Send, and
// not at all when the sender's owner is gone by then. `co_await op` inside a routine yields the Response;
// a routine stopped meanwhile is not resumed.
class Operation {
public:
    // An operation that never started: done at once with a ConnectionError.
    Operation() = default;
    Operation(engine::Future<Response> future, std::function<void()> abort);

    // Runs fn with the response once it is delivered (at once when it already was).
    const Operation& Then(std::function<void(const Response&)> fn) const;

    // Cuts the transfer; it is delivered as a ConnectionError "Request aborted" on the next poll. Does nothing
    // once the transfer has finished.
    void Abort() const;

    bool IsDone() const { return future_.IsDone(); }
    // Meaningful once done.
    const Response& GetResponse() const;
    const engine::Future<Response>& AsFuture() const { return future_; }

    bool await_ready() const noexcept { return future_.await_ready(); }
    template<class P>
    void await_suspend(std::coroutine_handle<P> handle) const
    {
        future_.await_suspend(handle);
    }
    Response await_resume() const { return GetResponse(); }

private:
    engine::Future<Response> future_;
    std::function<void()> abort_;
};

} // namespace services::http
