/*
 * Checks that tokens are replaced by *** in text meant for logs and analytics, while the caller
 * still gets them unchanged. The first two tests feed strings straight to MaskSecrets; the last
 * sends tokens through real requests and looks at the log and the failure event. Masking uses the
 * shape of the text as well as the tokens currently stored in Globals and Config, so those must be
 * set before the call.
 */
#include "RestFixture.h"

#include "game/foundation/Config.h"
#include "game/foundation/UtilsSecrets.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using namespace quillora;
using namespace foundationtest;
using testsupport::Reply;

namespace {

using RestSecretsTest = RestTest;

TEST_F(RestSecretsTest, TokenValuesAreMaskedAndEverythingElseKept)
{
    // These two are found by value, with no "token" key near them, as the "id token anywhere" row
    // shows. The current and the previous token both count.
    Globals::SignInToken = "idtok-1234567890";
    Globals::PrevSignInToken = "idtok-old-000000";
    struct Case {
        const char* name;
        std::string text;
        std::string masked;
    };
    // Rows that must change sit beside rows that must not. A key such as AccessTOKEN matches
    // whatever its case, but numbers, null and empty text stay as they are. An escaped quote does
    // not end a value, and in an address the value stops at & or a space. In the cut-off row there
    // is no closing quote, so everything after the opening one is masked.
    const Case cases[] = {
        {"push token", R"({"token":"f00d","deviceId":"d1"})", R"({"token":"***","deviceId":"d1"})"},
        {"voice token in data", R"({"success":0,"data":{"channelName":"c1","token":"e30.abc.def"}})",
         R"({"success":0,"data":{"channelName":"c1","token":"***"}})"},
        {"spacing and key case kept", "{ \"idToken\" :\t\"abc\" , \"AccessTOKEN\":\"x\\\"y\" }",
         "{ \"idToken\" :\t\"***\" , \"AccessTOKEN\":\"***\" }"},
        {"not a text", R"({"tokens":3,"token":null,"token2":{"token":"in"}})",
         R"({"tokens":3,"token":null,"token2":{"token":"***"}})"},
        {"empty token", R"({"token":""})", R"({"token":""})"},
        {"a value that only says token", R"({"word":"token","kind":"tokenizer"})",
         R"({"word":"token","kind":"tokenizer"})"},
        {"token in an address", R"({"avatar":"https://s.test/o/a.png?alt=media&token=abc-1&w=2"})",
         R"({"avatar":"https://s.test/o/a.png?alt=media&token=***&w=2"})"},
        {"access token in an address", "https://graph.test/4/picture?type=large&access_token=EAAB x",
         "https://graph.test/4/picture?type=large&access_token=*** x"},
        {"the id token anywhere", "echo idtok-1234567890 and idtok-old-000000.",
         "echo *** and ***."},
        {"not JSON at all", "<html>token: plain</html>", "<html>token: plain</html>"},
        {"cut off", R"({"token":"abc)", R"({"token":"***)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::MaskSecrets(c.text), c.masked) << c.name;
}

TEST_F(RestSecretsTest, TheSavedPushTokenIsMaskedWhereverItAppears)
{
    Config::SetFCMToken(kPushToken);
    EXPECT_EQ(Utils::MaskSecrets("registered " + kPushToken), "registered ***");
    // A saved value of five characters is not masked, so ordinary text containing the same word
    // stays readable.
    Config::SetFCMToken("short");
    EXPECT_EQ(Utils::MaskSecrets("a short value stays"), "a short value stays");
}

// The push token goes out in a body, a voice token comes back in a reply, and an id token is refreshed on the
// way; the request and the reply are still logged, with those values masked.
TEST_F(RestSecretsTest, TokensInBodiesAndRepliesNeverReachTheLog)
{
    server.On("/api/user/uid-7/updateFCMRegToken", Reply{200, R"({"success":0})", "application/json", {}});
    // The handler holds its own share of the counter, which keeps it alive for as long as the
    // handler exists.
    auto joinCalls = std::make_shared<std::atomic<int>>(0);
    server.On("/api/user/getVivoxJoinToken", [joinCalls](const testsupport::RecordedRequest&) {
        // The first join request gets a 401, which forces a token refresh; the second, sent with
        // the new token, gets the voice token.
        if ((*joinCalls)++ == 0)
            return Reply{401, "", "text/plain", {}};
        return Reply{200, R"({"success":0,"data":{"channelName":"ABC123","token":")" + kVoiceToken + R"("}})",
                     "application/json", {}};
    });
    server.On("/api/user/getVivoxLoginToken", Reply{200, R"({"data":{"token":")" + kVoiceToken + R"("}})",
                                                    "application/json", {}});

    engine::Json push = engine::Json::object({{"token", kPushToken}, {"deviceId", "d1"}});
    Post(Api("/user/uid-7/updateFCMRegToken"), push);
    Post(Api("/user/getVivoxJoinToken"), engine::Json::object({{"channelName", "ABC123"}}));
    // The join call needs a refresh and a second trip, so its reply is expected after the push
    // reply, at replies[1]. Settling here keeps the login reply last.
    Settle();
    Post(Api("/user/getVivoxLoginToken"), nullptr);  // no "success": the reply also goes to analytics
    Settle();

    ASSERT_EQ(replies.size(), 3u);
    EXPECT_NE(replies[1].find(kVoiceToken), std::string::npos) << "the caller gets the token itself";
    EXPECT_TRUE(LogHas(R"(: INFO: will send data: {"token":"***","deviceId":"d1"})"));
    EXPECT_TRUE(LogHas(R"(: INFO: response: {"success":0,"data":{"channelName":"ABC123","token":"***"}})"));
    EXPECT_TRUE(LogHas(R"(: INFO: Sending debug data: {"data":{"token":"***"}})"));
    auto events = ApiFailedEvents();
    ASSERT_EQ(events.size(), 1u);
    // When a reply has no "success" field, the sixth event parameter carries the reply text, so it
    // needs the same masking as the log.
    EXPECT_EQ(events[0].parameters[5].second, R"({"data":{"token":"***"}})");
    // A changed token proves that the refresh took place, so there really are two id tokens for
    // the final check to look for.
    EXPECT_NE(Globals::SignInToken, firstToken);
    // The fixture's end checks every log file and the engine log for these tokens and both id tokens.
}

} // namespace
