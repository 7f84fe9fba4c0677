/*
 * Drives one client through guest sign-in, registration over HTTP and the arrival of its user
 * record, then lets the server change that record. Each step starts something asynchronous and
 * then pumps the client with RunUntil until the effect shows in Globals or in a reply. After the
 * test, teardown takes the tokens from the saved session and searches the logs of both sides for
 * them.
 */
#include "tests/support/RoadTest.h"

#include "backend/auth/AuthServer.h"
#include "backend/db/DbServer.h"
#include "backend/server/HttpServer.h"
#include "engine/core/Component.h"
#include "engine/io/Files.h"
#include "engine/json/JsonView.h"
#include "game/account/FirebaseLogin.h"
#include "game/account/UserDetails.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsRest.h"
#include "services/Services.h"
#include "services/auth/Auth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using quillora::Config;
using quillora::Globals;

// The road of a new player: a fresh client signs in as a guest, registers, and its user record reaches the
// profile through the remote database, all against the backend over loopback.
class GuestRegistersTest : public testsupport::RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        LoadStartScene("E2eLogin");
    }
    void TearDown() override
    {
        // Neither side logs a token: not the id token, not the refresh token the client keeps.
        auto text = engine::Files::ReadAllText(App().DataDir() / "remote-auth.json");
        // The session text is taken before RoadTest::TearDown and the logs are searched after it,
        // so what the backend logs while stopping can be covered too.
        std::string session = text ? *text : std::string();
        RoadTest::TearDown();
        auto saved = engine::ParseJson(session);
        ASSERT_TRUE(saved) << "the session is kept in the data folder";
        for (const char* key : {"idToken", "refreshToken"}) {
            std::string token = (*saved)[key].get<std::string>();
            // Guards the search below: an empty or very short piece could turn up in a log by
            // chance.
            ASSERT_GT(token.size(), 16u) << key;
            // A piece from the middle also catches a token that was logged only in part. For a
            // token of 40 characters it is characters 20 to 35.
            std::string part = token.substr(token.size() / 2, 16);
            EXPECT_EQ(backendLog.find(part), std::string::npos) << key << " in the backend's log";
            for (const auto& line : clientLog)
                EXPECT_EQ(line.find(part), std::string::npos) << key << " in the client's log: " << line;
        }
    }

    // Filled on the last line of the test body. If an assertion ends the test earlier it stays
    // empty, and teardown then checks only the backend's log.
    std::vector<std::string> clientLog;
};

TEST_F(GuestRegistersTest, AFreshClientSignsInAsAGuestRegistersAndItsRecordArrives)
{
    ASSERT_FALSE(Config::IsRegisteredUser());
    auto signedIn = services::Services::Auth().SignInAnonymously({});
    // Waits for both conditions, because the finished sign-in and the id token in Globals are
    // separate results and the request below comes after both.
    ASSERT_TRUE(harness->RunUntil([&] { return signedIn.IsDone() && !Globals::SignInToken.empty(); }, 10,
                                  "the guest sign-in and its id token"));
    ASSERT_TRUE(signedIn.IsCompleted()) << signedIn.Error();
    const std::string uid = signedIn.GetValue().uid;
    EXPECT_EQ(uid.size(), 28u);
    EXPECT_TRUE(harness->Server().Auth().Verify(Globals::SignInToken)) << "the client holds a token the server signed";
    Config::SetUid(uid);

    engine::Json body = {{"uid", uid},
                         {"displayName", "Guest 4242"},
                         {"avatarUrl", "10"},
                         {"signInMode", "guest"},
                         {"socialLoginId", ""},
                         {"deviceId", quillora::Utils::GetDeviceIdentifier()}};
    std::vector<std::string> replies;
    // The routine runs while RunUntil pumps frames, and its callback writes to the local replies
    // by reference, so the wait has to stay in this scope.
    caller->StartRoutine(quillora::Utils::SendPostRequest(
        quillora::Constants::Cloud::CloudUrl() + "/user/register", body,
        [&](const std::string& reply) { replies.push_back(reply); }, 1));
    ASSERT_TRUE(harness->RunUntil([&] { return !replies.empty(); }, 10, "the register reply"));
    auto reply = engine::ParseJson(replies.front());
    ASSERT_TRUE(reply) << replies.front();
    // Here success is a code, not a flag: 0 is the value expected of a registration that worked.
    ASSERT_EQ(engine::JsonView(*reply)["success"].AsInt(), 0) << replies.front();

    // Registered: the record listener starts and the server's record reaches the profile.
    Config::SetIsRegisteredUser(true);
    ASSERT_TRUE(harness->RunUntil([] { return Globals::IsUserInfoAvailable; }, 10, "the user record"));
    const auto& me = Globals::MyUser;
    // value_or turns a missing field into an empty string, so the comparison fails cleanly instead
    // of reading an empty optional.
    EXPECT_EQ(me.DisplayName.value_or(""), "Guest 4242");
    EXPECT_EQ(me.AvatarUrl.value_or(""), "10");
    EXPECT_EQ(me.Coins, 0);
    // Checks that the three emojis are present, whatever their order and whatever else the list
    // holds.
    for (int emoji : {1, 2, 3})
        EXPECT_NE(std::find(me.Emojis.begin(), me.Emojis.end(), emoji), me.Emojis.end()) << emoji;
    EXPECT_TRUE(me.NextAdRewardItemType.has_value()) << "the first record carries an ad offer";

    // A change the server makes later arrives the same way.
    harness->Server().Context().http.Post([&] {
        (void)harness->Server().Context().db.ServerSet("users/" + uid + "/coins", 75);
    });
    // Coins was 0 above, so 75 can only have come from the posted write, through the listener.
    EXPECT_TRUE(harness->RunUntil([] { return Globals::MyUser.Coins == 75; }, 10, "a server change of the record"));
    clientLog = harness->App().LogLines();
}

} // namespace
