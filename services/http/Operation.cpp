/*
 * Pairs the future of a response with a callback that aborts the transfer, and answers with a
 * fixed ConnectionError response whenever the future holds no value.
 */
#include "services/http/Operation.h"

namespace services::http {

namespace {
const Response& NotStarted()
{
    // Static because callers get a reference to it.
    static const Response response{ResultKind::ConnectionError, 0, {}, {}, "Request not started"};
    return response;
}
} // namespace

Operation::Operation(engine::Future<Response> future, std::function<void()> abort)
    : future_(std::move(future)), abort_(std::move(abort))
{
}

const Operation& Operation::Then(std::function<void(const Response&)> fn) const
{
    future_.Then([fn = std::move(fn)](const engine::Future<Response>& f) {
        fn(f.IsCompleted() ? f.GetValue() : NotStarted());
    });
    return *this;
}

void Operation::Abort() const
{
    // A default-constructed operation has no callback, and calling an empty std::function throws.
    if (abort_)
        abort_();
}

const Response& Operation::GetResponse() const
{
    return future_.IsCompleted() ? future_.GetValue() : NotStarted();
}

} // namespace services::http
