/*
 * Delivers push messages from a real push server to the remote messaging client over a local
 * connection. The client registers by itself and reports its token; a test then binds that token
 * to a fixed uid on the server's strand, and messages sent to the uid come down the client's open
 * stream. Messages reach the fixture's list through a listener that a test adds when it wants one.
 * Running frames in real time moves the client along. The client's stored token survives a rebuild
 * on the same data folder, which is how restarts are tested.
 */
#include "services/messaging/RemoteMessaging.h"

#include "backend/push/PushServer.h"
#include "backend/server/HttpServer.h"
#include "services/Services.h"
#include "services/common/StateFile.h"
#include "tests/backend/StrandCall.h"
#include "tests/backend/support/RawClient.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using backendtest::OnStrandOf;
using backend::HttpServer;
using backend::PushServer;
using services::messaging::PushMessage;
using services::messaging::RemoteMessaging;

const std::string kUid = "PlayerUid0123456789abcdefghi";

class RemoteMessagingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        push = std::make_unique<PushServer>(http, serverFolder.path() / "backend.sqlite");
        ASSERT_TRUE(push->Open());
        ASSERT_TRUE(http.Start("127.0.0.1", 0));
    }
    void TearDown() override
    {
        client.reset();
        http.Stop();
    }

    void MakeClient()
    {
        // The old client is gone before its successor opens the same data folder.
        client.reset();
        client = std::make_unique<RemoteMessaging>(services::Services::Http(),
                                                   "http://127.0.0.1:" + std::to_string(http.Port()), app.DataDir());
        // Tokens are cleared but messages are not: after a restart tokens holds what the new
        // client reported, while the message count runs on.
        tokens.clear();
        tokenSub = client->OnTokenReceived({}, [this](const std::string& t) { tokens.push_back(t); });
    }
    // Reaches the client only if its token has been bound to kUid before. The room id tells the
    // messages apart in the checks.
    void Send(const std::string& roomId)
    {
        OnStrandOf(http, [&] {
            push->SendToUid(kUid, {{"action", "enterRoom"}, {"roomType", "async"}, {"roomId", roomId}},
                            {{"title", "t"}, {"body", "b"}});
        });
    }
    // Kept apart from MakeClient so that a test can let messages arrive with nobody listening. A
    // new client needs a new call, since the old subscription belonged to the destroyed one.
    void Listen()
    {
        messageSub = client->OnMessageReceived({}, [this](const PushMessage& m) { messages.push_back(m); });
    }

    testsupport::TestApp app;
    testsupport::TempFolder serverFolder{"remote-messaging-server"};
    HttpServer http;
    std::unique_ptr<PushServer> push;
    std::unique_ptr<RemoteMessaging> client;
    std::vector<std::string> tokens;
    std::vector<PushMessage> messages;
    engine::Subscription tokenSub, messageSub;
};

TEST_F(RemoteMessagingTest, RegistersOnceAndReceivesWhatTheServerSendsHeldUntilSomebodyListens)
{
    MakeClient();
    app.RunUntilRealTime([&] { return !tokens.empty(); }, 10, "the registration");
    std::string token = tokens.front();
    auto asked = client->GetToken({});
    app.RunUntil([&] { return asked.IsDone(); });
    EXPECT_EQ(asked.GetValue(), token);

    // The server knows the token from the registration but not whose it is. Without this binding,
    // a send to the uid would not find the device.
    OnStrandOf(http, [&] { push->AddTokenForUid(kUid, token); });
    Send("room-1");
    Send("room-2");
    app.RunUntilRealTime([&] { return client->StreamLive(); }, 10, "the first message");
    // Gives the client frames in which it could deliver. With no listener added, the list must
    // stay empty.
    app.RunFrames(2);
    EXPECT_TRUE(messages.empty());
    Listen();
    app.RunUntilRealTime([&] { return messages.size() == 2; }, 10, "the held messages");
    const PushMessage& first = messages[0];
    // The three data pairs arrive in the order they were sent; title and body are not among them.
    ASSERT_EQ(first.data.size(), 3u);
    EXPECT_EQ(first.data[0], (std::pair<std::string, std::string>{"action", "enterRoom"}));
    EXPECT_EQ(first.Get("roomType"), "async");
    EXPECT_EQ(first.Get("roomId"), "room-1");
    EXPECT_FALSE(first.notificationOpened);
    EXPECT_FALSE(first.messageId.empty());
    EXPECT_EQ(messages[1].Get("roomId"), "room-2");

    // A restart keeps the token and reads the same stream. The restart waits until the server has seen the old
    // stream end: a message sent before that goes into the dead connection.
    client.reset();
    app.RunUntilRealTime([&] { return !OnStrandOf(http, [&] { return push->HasOpenStream(token); }); }, 10,
                         "the old stream's end");
    MakeClient();
    Listen();
    app.RunUntilRealTime([&] { return !tokens.empty(); });
    // Exactly one token, equal to the old one, shows that the restart did not register again. The
    // server's binding to the uid therefore still holds for "room-3".
    EXPECT_EQ(tokens, std::vector<std::string>{token});
    Send("room-3");
    app.RunUntilRealTime([&] { return messages.size() == 3; }, 10, "a message after the restart");
    EXPECT_EQ(messages.back().Get("roomId"), "room-3");
}

TEST_F(RemoteMessagingTest, ADroppedStreamIsOpenedAgainAndAnUnknownTokenIsReplaced)
{
    MakeClient();
    Listen();
    app.RunUntilRealTime([&] { return !tokens.empty(); });
    std::string token = tokens.front();
    OnStrandOf(http, [&] { push->AddTokenForUid(kUid, token); });
    // Waiting for this message proves that the client's stream is open before another connection
    // takes its place.
    Send("before");
    app.RunUntilRealTime([&] { return messages.size() == 1; });

    // Another stream of the same device makes the server drop the client's one; the client comes back.
    {
        backendtest::RawClient intruder(http.Port());
        intruder.Write(backendtest::StreamRequest("/push/v1/stream?token=" + token));
        // The end of the response headers shows that the server has accepted this stream.
        ASSERT_TRUE(intruder.ReadUntil("\r\n\r\n"));
        // Each try reads for just 5 milliseconds so that frames keep running in between; the
        // client needs them to reconnect. The close means that its new stream has taken over, so
        // the next message cannot go to the raw connection.
        app.RunUntilRealTime([&] { return intruder.ReadToClose(std::chrono::milliseconds(5)); }, 10,
                             "the client's new stream replacing the other one");
    }
    Send("after-the-drop");
    app.RunUntilRealTime([&] { return messages.size() == 2; }, 10, "a message after the reconnect");
    EXPECT_EQ(messages.back().Get("roomId"), "after-the-drop");

    // A token the service does not know (its data was wiped) is replaced by a new registration.
    client.reset();
    // Written while no client exists, so the next one starts from this token as if it had been
    // stored in an earlier run.
    ASSERT_TRUE(services::common::StateFile(app.DataDir(), "remote-messaging.json")
                    .Save(engine::Json{{"token", "a-token-of-a-wiped-backend"}}));
    MakeClient();
    // The stored token is reported first and its replacement second, so a listener has to accept a
    // later token in place of an earlier one.
    app.RunUntilRealTime([&] { return tokens.size() == 2; }, 10, "the new token");
    EXPECT_EQ(tokens.front(), "a-token-of-a-wiped-backend");
    EXPECT_NE(tokens.back(), token);
    EXPECT_EQ(client->CurrentToken(), tokens.back());
    for (const auto& line : app.LogLines())
        EXPECT_EQ(line.find(token), std::string::npos) << "a token in the log: " << line;
}

} // namespace
