/*
 * Tests push delivery over real local connections. A device registers over HTTP and gets a token,
 * the token is tied to a uid, and messages sent to that uid come out of the event stream opened
 * with the token, or are held until one opens. Calls that add tokens, send or count held messages
 * go through OnStrandOf, so they don't run on the test's own thread. Registrations are kept in a
 * database file in a temporary folder that outlives a Stop and Start, which lets one test cover a
 * restart.
 */
#include "backend/push/PushServer.h"
#include "backend/server/HttpServer.h"
#include "engine/json/JsonView.h"
#include "tests/backend/StrandCall.h"
#include "tests/backend/support/RawClient.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

namespace {

using backendtest::OnStrandOf;
using backend::HttpServer;
using backend::PushServer;
using backendtest::RawClient;
using backendtest::StreamRequest;

const std::string kHuman = "HumanUid0123456789abcdefghij";  // 28 characters
const std::string kOther = "OtherUid0123456789abcdefghij";
// Shorter than the two uids above. The tests expect a message for this uid to reach no device,
// even after a token has been added for it.
const std::string kBot = "BotUid0123456789abcdefghi";       // 25 characters

class PushServerTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }

    // Can run again after Stop within one test: the folder is the same, so the new PushServer
    // opens the database its predecessor left. The port may differ, so clients made earlier can't
    // be reused.
    void Start()
    {
        http = std::make_unique<HttpServer>();
        // Built and opened before the listener starts, so no request can arrive while the push
        // side is half ready.
        push = std::make_unique<PushServer>(*http, folder.path() / "backend.sqlite");
        ASSERT_TRUE(push->Open());
        // Port 0 lets the system pick a free port, which Port() then reports. Test runs side by
        // side don't collide.
        ASSERT_TRUE(http->Start("127.0.0.1", 0));
        client = std::make_unique<httplib::Client>("127.0.0.1", http->Port());
        client->set_read_timeout(10, 0);
    }
    void Stop()
    {
        // The listener stops first, while the PushServer it works with still exists. After that
        // the PushServer goes before the HttpServer it was built on. The null check lets TearDown
        // follow an earlier Stop.
        if (http)
            http->Stop();
        client.reset();
        push.reset();
        http.reset();
    }


    std::string Register()
    {
        auto r = client->Post("/push/v1/register", "", "application/json");
        // EXPECT, not ASSERT, because gtest's ASSERT macros need a function returning void. On
        // failure the caller gets an empty token.
        EXPECT_TRUE(r && r->status == 200);
        auto parsed = engine::ParseJson(r ? r->body : "");
        return parsed ? engine::JsonView(*parsed)["token"].Text() : std::string();
    }
    void Send(const std::string& uid, const std::string& roomId)
    {
        OnStrandOf(*http, [&] {
            push->SendToUid(uid, {{"action", "enterRoom"}, {"roomType", "async"}, {"roomId", roomId}},
                            {{"title", "Quillora"}, {"body", "Bo sent you a drawing!"}});
        });
    }
    // The data of the next "message" event on the stream.
    engine::Json NextMessage(RawClient& stream)
    {
        // Waits for the head of the event and then for the blank line that ends it, since an event
        // may arrive in several reads.
        if (!stream.ReadUntil("event: message\ndata: ") || !stream.ReadUntil("\n\n"))
            return nullptr;
        std::string text = stream.Received();
        // 21 is the length of the marker: 14 for "event: message", 1 for the line break and 6 for
        // "data: ".
        auto start = text.find("event: message\ndata: ") + 21;
        auto end = text.find("\n\n", start);
        // Drops everything through the closing blank line. Without this the next call would find
        // the same message again.
        stream.Consume(text.substr(0, end + 2));
        auto parsed = engine::ParseJson(text.substr(start, end - start));
        return parsed ? *parsed : engine::Json();
    }

    // Declared first and so destroyed last, after any server that might still have the database
    // open.
    testsupport::TempFolder folder{"push-server"};
    std::unique_ptr<HttpServer> http;
    std::unique_ptr<PushServer> push;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(PushServerTest, MessagesReachEveryStreamOfTheUidInOrderWithTheirDataInOrder)
{
    std::string phone = Register(), tablet = Register();
    ASSERT_FALSE(phone.empty());
    EXPECT_NE(phone, tablet);
    OnStrandOf(*http, [&] {
        push->AddTokenForUid(kHuman, phone);
        push->AddTokenForUid(kHuman, tablet);
    });
    RawClient a(http->Port()), b(http->Port());
    a.Write(StreamRequest("/push/v1/stream?token=" + phone));
    b.Write(StreamRequest("/push/v1/stream?token=" + tablet));
    // Both response heads have arrived, so the streams are open before the first Send and the test
    // covers live delivery to two devices.
    ASSERT_TRUE(a.ReadUntil("\r\n\r\n") && b.ReadUntil("\r\n\r\n"));

    Send(kHuman, "room1");
    Send(kHuman, "room2");
    for (RawClient* stream : {&a, &b}) {
        engine::Json first = NextMessage(*stream), second = NextMessage(*stream);
        ASSERT_TRUE(first.is_object()) << stream->Received();
        // Compares the dumped text, because the order of the keys is part of what is checked.
        EXPECT_EQ(engine::Dump(first["data"]), R"({"action":"enterRoom","roomType":"async","roomId":"room1"})");
        EXPECT_EQ(first["notification"]["body"], "Bo sent you a drawing!");
        EXPECT_FALSE(first["messageId"].get<std::string>().empty());
        EXPECT_EQ(second["data"]["roomId"], "room2");
        EXPECT_NE(first["messageId"], second["messageId"]);
    }
}

TEST_F(PushServerTest, MessagesForAClosedStreamAreHeldUpToTheBoundAndDeliveredOnReconnect)
{
    std::string token = Register();
    OnStrandOf(*http, [&] { push->AddTokenForUid(kHuman, token); });
    {
        RawClient early(http->Port());
        early.Write(StreamRequest("/push/v1/stream?token=" + token));
        ASSERT_TRUE(early.ReadUntil("\r\n\r\n"));
        early.Close();
    }
    // Sends five more than can be held, numbered from r0. The oldest five, r0 to r4, are dropped,
    // so r5 is the first one left.
    for (size_t i = 0; i < PushServer::kMaxHeld + 5; ++i)
        Send(kHuman, "r" + std::to_string(i));
    EXPECT_EQ(OnStrandOf(*http, [&] { return push->HeldFor(token); }), PushServer::kMaxHeld);

    RawClient later(http->Port());
    later.Write(StreamRequest("/push/v1/stream?token=" + token));
    engine::Json first = NextMessage(later);
    EXPECT_EQ(first["data"]["roomId"], "r5") << "the oldest beyond the bound were dropped";
    // Starts at 6 because r5 has been read already. The last one is number kMaxHeld + 4, which
    // makes kMaxHeld messages in all.
    for (size_t i = 6; i < PushServer::kMaxHeld + 5; ++i)
        ASSERT_EQ(NextMessage(later)["data"]["roomId"], "r" + std::to_string(i));
    EXPECT_EQ(OnStrandOf(*http, [&] { return push->HeldFor(token); }), 0u);
}

TEST_F(PushServerTest, NothingGoesToBotsUnknownTokensOrThePreviousPlayerOfADevice)
{
    std::string token = Register();
    OnStrandOf(*http, [&] {
        push->AddTokenForUid(kBot, token);
        push->AddTokenForUid(kOther, "a-token-this-server-never-issued");
    });
    Send(kBot, "r-bot");
    // No stream is open here, so a message that got through to the device would show up as held.
    // Zero means it was not sent on, and the later count of one is the counterpart.
    EXPECT_EQ(OnStrandOf(*http, [&] { return push->HeldFor(token); }), 0u) << "a bot has no devices";

    // The same token is added for two uids in turn. The later one takes it over, so messages for
    // kOther no longer reach this device.
    OnStrandOf(*http, [&] { push->AddTokenForUid(kOther, token); });
    OnStrandOf(*http, [&] { push->AddTokenForUid(kHuman, token); });
    Send(kOther, "for-the-previous-player");
    EXPECT_EQ(OnStrandOf(*http, [&] { return push->HeldFor(token); }), 0u) << "the device moved to the player signed in now";
    Send(kHuman, "for-the-current-player");
    EXPECT_EQ(OnStrandOf(*http, [&] { return push->HeldFor(token); }), 1u);

    RawClient unknown(http->Port());
    unknown.Write(StreamRequest("/push/v1/stream?token=nope"));
    // An unknown token and a missing one end alike: a 404 and a closed connection.
    ASSERT_TRUE(unknown.ReadToClose());
    EXPECT_NE(unknown.Received().find(" 404 "), std::string::npos) << unknown.Received();
    RawClient none(http->Port());
    none.Write(StreamRequest("/push/v1/stream"));
    ASSERT_TRUE(none.ReadToClose());
    EXPECT_NE(none.Received().find(" 404 "), std::string::npos);
}

TEST_F(PushServerTest, ANewStreamOfADeviceReplacesItsOldOneAndRegistrationsSurviveARestart)
{
    std::string token = Register();
    OnStrandOf(*http, [&] { push->AddTokenForUid(kHuman, token); });
    RawClient old(http->Port());
    old.Write(StreamRequest("/push/v1/stream?token=" + token));
    ASSERT_TRUE(old.ReadUntil("\r\n\r\n"));
    RawClient replacement(http->Port());
    replacement.Write(StreamRequest("/push/v1/stream?token=" + token));
    ASSERT_TRUE(replacement.ReadUntil("\r\n\r\n"));
    // The server ends the older stream itself; the test closes that client's side only further
    // down.
    EXPECT_TRUE(old.ReadToClose()) << "one stream per device";
    Send(kHuman, "r1");
    EXPECT_EQ(NextMessage(replacement)["data"]["roomId"], "r1");
    replacement.Close();
    old.Close();

    Stop();
    Start();
    // No AddTokenForUid call follows the restart, so a held message proves that both the token and
    // its uid were read back from the database.
    Send(kHuman, "after-restart");
    EXPECT_EQ(OnStrandOf(*http, [&] { return push->HeldFor(token); }), 1u);
    RawClient again(http->Port());
    again.Write(StreamRequest("/push/v1/stream?token=" + token));
    EXPECT_EQ(NextMessage(again)["data"]["roomId"], "after-restart");
}

} // namespace
