#pragma once

#include "engine/core/Future.h"
#include "engine/core/MainThread.h"
#include "engine/core/Owner.h"

#include <functional>
#include <utility>

namespace services::common {

// Runs fn on the posts phase `frames` frames from now (1 = the next frame), unless owner is gone by then. Each hop
// is one post, because work posted while the queue drains waits for the next frame.
inline void PostAfter(int frames, engine::Owner owner, std::function<void()> fn)
{
    if (frames <= 1) {
        engine::MainThread::Post(std::move(fn), std::move(owner));
        return;
    }
    engine::Owner again = owner;
    engine::MainThread::Post(
        [frames, again, fn = std::move(fn)]() mutable { PostAfter(frames - 1, std::move(again), std::move(fn)); },
        std::move(owner));
}

// Hands a decided outcome (or a still running one) over to a promise.
template<class T>
void Settle(engine::Promise<T> promise, const engine::Future<T>& outcome)
{
    switch (outcome.Status()) {
    case engine::AsyncStatus::Completed: promise.Complete(outcome.GetValue()); break;
    case engine::AsyncStatus::Faulted: promise.Fail(outcome.Error()); break;
    case engine::AsyncStatus::Cancelled: promise.Cancel(); break;
    case engine::AsyncStatus::Pending:
        outcome.Then([promise](const engine::Future<T>& done) { Settle(promise, done); });
        break;
    }
}

// The shape of every asynchronous stand-in call: `work` runs `frames` frames from now while the stand-in (`self`)
// lives and decides the outcome, applying its effects whoever asked; the caller's future settles only while the
// caller's owner lives, so a reply never reaches a destroyed object. Nothing happens inside the asking call.
template<class T>
engine::Future<T> Answer(engine::Owner self, engine::Owner caller, std::function<engine::Future<T>()> work,
                         int frames = 1)
{
    engine::Promise<T> promise;
    PostAfter(frames, std::move(self), [promise, caller = std::move(caller), work = std::move(work)] {
        engine::Future<T> outcome = work();
        if (caller.Alive())
            Settle(promise, outcome);
    });
    return promise.GetFuture();
}

} // namespace services::common
