/*
 * Pins the addresses and JSON bodies of the feedback and user report calls. Nothing is sent: the
 * builders are called directly and their output is compared as text, so key order counts as much
 * as the values.
 */
#include "RestFixture.h"

#include "game/foundation/ReportUserDetails.h"
#include "game/foundation/UtilsFeedback.h"

#include "engine/json/Json.h"

#include <optional>
#include <string>

using namespace quillora;
using namespace foundationtest;

namespace {

using RestEndpointsTest = RestTest;

TEST_F(RestEndpointsTest, FeedbackAndReportBodiesListTheirKeysInWireOrder)
{
    EXPECT_EQ(Utils::SendFeedbackUrl("uid-7"), Api("/user/uid-7/sendFeedback"));
    EXPECT_EQ(Utils::ReportUserUrl("uid-7"), Api("/user/uid-7/reportUser"));
    EXPECT_EQ(engine::Dump(Utils::FeedbackBody("Too slow", "a@b.c", "Zed", "userFeedback")),
              R"({"feedback":"Too slow","email":"a@b.c","displayName":"Zed","type":"userFeedback"})");
    // Without a display name the key is left out, while an empty email stays as an empty string.
    EXPECT_EQ(engine::Dump(Utils::FeedbackBody("x", "", std::nullopt, "apiFailed")),
              R"({"feedback":"x","email":"","type":"apiFailed"})");

    // RoomId is not set, and both bodies below write it as null instead of dropping the key.
    ReportUserDetails details;
    details.Reason = "Wrote the word";
    details.Email = "";
    details.ReportedUserId = "u2";
    details.ReportedUserDisplayName = "Bob";
    details.GameMode = "async";
    details.Category = "Other";
    details.WordToGuess = "cat";
    details.DisplayName = "Me";
    EXPECT_EQ(engine::Dump(Utils::ReportUserBody(details, ReportUserDetails::KeyOrder::Solo)),
              R"({"reason":"Wrote the word","email":"","reportedUserId":"u2","reportedUserDisplayName":"Bob",)"
              R"("gameMode":"async","roomId":null,"category":"Other","wordToGuess":"cat","displayName":"Me",)"
              R"("type":"userReported"})");
    // Same details, other order: category moves from behind roomId to behind displayName, and type
    // stays last in both.
    EXPECT_EQ(engine::Dump(Utils::ReportUserBody(details, ReportUserDetails::KeyOrder::Party)),
              R"({"reason":"Wrote the word","email":"","reportedUserId":"u2","reportedUserDisplayName":"Bob",)"
              R"("gameMode":"async","roomId":null,"wordToGuess":"cat","displayName":"Me","category":"Other",)"
              R"("type":"userReported"})");
}

} // namespace
