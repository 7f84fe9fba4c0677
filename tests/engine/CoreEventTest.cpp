/*
 * Checks that resetting a later listener's Subscription from inside an earlier one takes effect
 * within the same Raise: calls becomes 1, 2 and never holds 10.
 */
#include "engine/core/Event.h"
#include "engine/core/Future.h"
#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Event, ListenerRemovedDuringRaiseIsSkipped)
{
    Event<int> ev;
    std::vector<int> calls;
    Subscription second;
    auto first = ev.Add([&](int v) { calls.push_back(v); second.Reset(); });
    second = ev.Add([&](int v) { calls.push_back(v * 10); });
    ev.Raise(1);
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}
