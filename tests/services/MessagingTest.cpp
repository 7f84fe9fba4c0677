/*
 * Checks how the local messaging service keeps its token and delivers tokens and messages.
 * Requests, token events and messages are all answered on a later frame, so tests act, confirm
 * that nothing has happened yet, then call Frame. The token is stored in the folder given to the
 * service, and a second instance on that folder stands for a restart. Messages that arrive without
 * a subscriber wait inside the service until one is there to take them.
 */
#include "services/messaging/LocalMessaging.h"
#include "tests/services/StandInFixture.h"

using namespace services::messaging;
using engine::AsyncStatus;
using servicetest::Watch;

namespace {

class MessagingTest : public servicetest::StandInTest {
protected:
    // The keys are deliberately not in alphabetical order, so a container that sorts them would
    // fail the test on data order.
    static PushMessage Message(std::string id, bool opened = false)
    {
        return PushMessage{{{"type", "invite"}, {"room", id}, {"a", "1"}}, opened, "m-" + id, "sender"};
    }
};

TEST_F(MessagingTest, TheTokenIsMadeOnceAndKeptAcrossRestarts)
{
    std::string token;
    {
        // The first instance is gone before the second is built, so the second can know the token
        // only from the folder.
        LocalMessaging first(folder);
        token = first.CurrentToken();
        ASSERT_FALSE(token.empty());
    }
    LocalMessaging second(folder);
    EXPECT_EQ(second.CurrentToken(), token);
    auto seen = Watch(second.GetToken({}));
    EXPECT_FALSE(seen->done);
    Frame();
    EXPECT_EQ(seen->value, token);
    // A different folder yields a different token, which rules out a fixed value passing the
    // checks above.
    EXPECT_NE(LocalMessaging(folder / "other").CurrentToken(), token);
}

TEST_F(MessagingTest, EachNewSubscriberGetsTheTokenOnceOnTheNextFrame)
{
    LocalMessaging messaging(folder);
    std::vector<std::string> first, second;
    auto a = messaging.OnTokenReceived({}, [&](const std::string& t) { first.push_back(t); });
    EXPECT_TRUE(first.empty());
    Frame();
    EXPECT_EQ(first, (std::vector<std::string>{messaging.CurrentToken()}));
    auto b = messaging.OnTokenReceived({}, [&](const std::string& t) { second.push_back(t); });
    // Extra frames give a repeated welcome the chance to show up.
    Frame(3);
    EXPECT_EQ(first.size(), 1u);  // the welcome went to the newcomer only
    EXPECT_EQ(second, (std::vector<std::string>{messaging.CurrentToken()}));
}

TEST_F(MessagingTest, ARotatedTokenIsKeptAndRaisedToSubscribersStillListening)
{
    LocalMessaging messaging(folder);
    std::vector<std::string> kept, left, dead;
    auto a = messaging.OnTokenReceived({}, [&](const std::string& t) { kept.push_back(t); });
    auto b = messaging.OnTokenReceived({}, [&](const std::string& t) { left.push_back(t); });
    // The three subscribers cover the ways to stay or leave: a keeps listening, b resets its
    // subscription, and c is tied to an owner that gets killed.
    engine::Lifetime owner;
    auto c = messaging.OnTokenReceived(owner, [&](const std::string& t) { dead.push_back(t); });
    // Lets all three receive the first token, so each list holds exactly one entry before the
    // rotation.
    Frame();
    std::string old = messaging.CurrentToken();
    b.Reset();
    owner.Kill();
    messaging.RotateToken();
    EXPECT_EQ(kept.size(), 1u);
    Frame();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_NE(kept[1], old);
    EXPECT_EQ(left.size(), 1u);
    EXPECT_EQ(dead.size(), 1u);
    // Read by a new instance while the first is still alive, so the rotated token must already be
    // saved by now, not only on destruction.
    EXPECT_EQ(LocalMessaging(folder).CurrentToken(), kept[1]);
}

TEST_F(MessagingTest, MessagesBeforeAnySubscriberAreHeldForTheFirstInArrivalOrder)
{
    LocalMessaging messaging;
    messaging.DeliverMessage(Message("1", true));
    messaging.DeliverMessage(Message("2"));
    Frame(5);
    EXPECT_EQ(messaging.HeldMessages(), 2u);
    std::vector<std::string> got;
    bool opened = false;
    auto sub = messaging.OnMessageReceived({}, [&](const PushMessage& m) {
        // Must run before push_back: an empty list marks the first message, "1", the one delivered
        // as opened. Message "2" is not, so a swapped order would leave the flag false.
        if (got.empty())
            opened = m.notificationOpened;
        got.push_back(m.Get("room"));
    });
    messaging.DeliverMessage(Message("3"));  // arrives in the same frame as the flush, after it
    EXPECT_TRUE(got.empty());
    Frame();
    EXPECT_EQ(got, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(opened);
    EXPECT_EQ(messaging.HeldMessages(), 0u);
}

TEST_F(MessagingTest, AMessageWithAListenerArrivesOnTheNextFrameWithItsDataInOrder)
{
    LocalMessaging messaging;
    std::vector<PushMessage> got;
    auto sub = messaging.OnMessageReceived({}, [&](const PushMessage& m) { got.push_back(m); });
    messaging.DeliverMessage(Message("7"));
    EXPECT_TRUE(got.empty());
    Frame();
    ASSERT_EQ(got.size(), 1u);
    std::vector<std::pair<std::string, std::string>> expected = {{"type", "invite"}, {"room", "7"}, {"a", "1"}};
    EXPECT_EQ(got[0].data, expected);
    // Get returns an empty string for a missing key, so only Has tells a missing key from an empty
    // value.
    EXPECT_EQ(got[0].Get("missing"), "");
    EXPECT_FALSE(got[0].Has("missing"));
}

TEST_F(MessagingTest, ASubscriberGoneBeforeTheFlushLeavesTheMessagesHeld)
{
    LocalMessaging messaging;
    messaging.DeliverMessage(Message("1"));
    Frame();
    int calls = 0;
    {
        // The subscription ends with this scope, before any frame has run, so the pending flush
        // finds nobody and must leave the message held.
        auto brief = messaging.OnMessageReceived({}, [&](const PushMessage&) { ++calls; });
    }
    Frame();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(messaging.HeldMessages(), 1u);
    auto sub = messaging.OnMessageReceived({}, [&](const PushMessage&) { ++calls; });
    Frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(MessagingTest, DeletingTheTokenMakesTheNextRequestIssueANewOne)
{
    LocalMessaging messaging(folder);
    std::string old = messaging.CurrentToken();
    std::vector<std::string> raised;
    auto sub = messaging.OnTokenReceived({}, [&](const std::string& t) { raised.push_back(t); });
    // Delivers the welcome with the old token, which becomes the first entry in raised.
    Frame();
    auto deleted = Watch(messaging.DeleteToken({}));
    Frame();
    EXPECT_EQ(deleted->status, AsyncStatus::Completed);
    // After a delete the token reads as empty; it is GetToken that issues the next one.
    EXPECT_EQ(messaging.CurrentToken(), "");
    auto fresh = Watch(messaging.GetToken({}));
    Frame();
    EXPECT_NE(fresh->value, old);
    EXPECT_FALSE(fresh->value.empty());
    // The newly issued token answers the request and is also raised to the existing subscriber.
    EXPECT_EQ(raised, (std::vector<std::string>{old, fresh->value}));
    // Only the requests are recorded; reading CurrentToken and subscribing leave no entry.
    EXPECT_EQ(messaging.Calls(), (std::vector<std::string>{"DeleteToken", "GetToken"}));
    // Tokens must stay out of the log. The check that the new token isn't empty matters here too,
    // since searching for an empty string matches every line.
    for (auto& line : logLines) {
        EXPECT_EQ(line.find(old), std::string::npos) << line;
        EXPECT_EQ(line.find(fresh->value), std::string::npos) << line;
    }
}

TEST_F(MessagingTest, AScriptedTokenFailureFaultsTheNextRequestOnlyAndLeavesTheTokenAlone)
{
    LocalMessaging messaging(folder);
    const std::string token = messaging.CurrentToken();
    // The failure is used up by one request: the first GetToken faults with this text, the second
    // completes with the unchanged token.
    messaging.FailNextGetToken("SERVICE_NOT_AVAILABLE");
    auto failed = Watch(messaging.GetToken({}));
    EXPECT_FALSE(failed->done);  // answered on a later frame, like every request
    Frame();
    EXPECT_EQ(failed->status, AsyncStatus::Faulted);
    EXPECT_EQ(failed->error, "SERVICE_NOT_AVAILABLE");
    auto next = Watch(messaging.GetToken({}));
    Frame();
    EXPECT_EQ(next->status, AsyncStatus::Completed);
    EXPECT_EQ(next->value, token);
}

} // namespace
