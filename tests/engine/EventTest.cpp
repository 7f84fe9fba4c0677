/*
 * Covers the callback tools together: Event, Subscription, the MainThread queue, and Promise with
 * Future. The common thread is who may still be called: a handler tied to an Owner falls silent
 * once its Lifetime is killed, and a reset or replaced Subscription stops its listener. The tests
 * record calls in order and compare the whole record.
 */
#include "engine/core/Event.h"
#include "engine/core/Future.h"
#include "engine/core/MainThread.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

TEST(Event, ListenersAddedOrRemovedDuringRaise)
{
    Event<int> ev;
    std::vector<std::string> calls;
    Subscription second, late;
    // Changes the list while it is being walked: it removes a listener still to come and adds a
    // new one. The guard adds late only once. Raise(1) calls neither of them, and Raise(2) reaches
    // late.
    auto first = ev.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        second.Reset();
        if (!late.IsActive())
            late = ev.Add([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    second = ev.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    ev.Raise(1);
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "late 2"}));
}

TEST(Event, ThrowingListenerDoesNotStopTheOthersAndSubscriptionReplacesItsOld)
{
    Event<> ev;
    int calls = 0;
    auto a = ev.Add([] { throw std::runtime_error("x"); });
    Subscription b = ev.Add([&] { ++calls; });
    // Assigning over b drops the counting listener, so one Raise adds 10 and not 11, and Count is
    // 2 with the throwing one.
    b = ev.Add([&] { calls += 10; });
    ev.Raise();
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(ev.Count(), 2u);
}

TEST(Event, OwnerGoneMeansNotCalledAndSubscriptionOutlivingEventIsSafe)
{
    int calls = 0;
    Subscription s;
    {
        Event<> ev;
        Lifetime life;
        auto sub = ev.Add(Owner(life), [&] { ++calls; });
        s = ev.Add([&] { ++calls; });
        // Silences only the owned listener. The one held by s has no owner and still runs, which
        // makes calls 1.
        life.Kill();
        ev.Raise();
    }
    // The event was destroyed with the inner scope, so this reset must cope with a source that is
    // gone.
    s.Reset();
    EXPECT_EQ(calls, 1);
}

TEST(MainThread, PostRunsNextDrainInOrderUnlessOwnerGone)
{
    // The queue is static, so work left by another test has to go first.
    MainThread::Clear();
    std::vector<int> order;
    Lifetime life;
    MainThread::Post([&] { order.push_back(1); });
    MainThread::Post([&] { order.push_back(2); }, Owner(life));
    MainThread::Post([&] {
        order.push_back(3);
        MainThread::Post([&] { order.push_back(4); });  // waits for the next drain
    });
    life.Kill();
    MainThread::Drain();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    MainThread::Drain();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));
}

TEST(Future, ThenRunsOnSettleOnceAndSkipsDeadOwners)
{
    Promise<std::string> p;
    Lifetime life;
    std::vector<std::string> seen;
    p.GetFuture().Then([&](const Future<std::string>& f) { seen.push_back("a " + f.GetValue()); });
    // The owner dies before the promise settles, so this handler is skipped although it was
    // registered in time.
    p.GetFuture().Then(Owner(life), [&](const Future<std::string>&) { seen.push_back("dead"); });
    life.Kill();
    EXPECT_TRUE(seen.empty());
    p.Complete("x");
    p.Fail("late");  // ignored: settles once
    EXPECT_EQ(seen, (std::vector<std::string>{"a x"}));
    EXPECT_TRUE(p.GetFuture().IsCompleted());
    // A handler added after settling runs inside Then itself, so its entry is there at once.
    p.GetFuture().Then([&](const Future<std::string>& f) { seen.push_back("after " + f.GetValue()); });
    EXPECT_EQ(seen.back(), "after x");
    // A default Future has no promise that could settle it and counts as faulted rather than
    // pending.
    EXPECT_TRUE(Future<int>().IsFaulted());
}

} // namespace
