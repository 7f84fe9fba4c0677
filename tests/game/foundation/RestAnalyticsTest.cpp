/*
 * Checks the analytics events the game sends: their name, their parameters, the room they name and
 * the log line they leave. Two tests send events directly, and the last one provokes a failed
 * request in the dev environment, where no event may appear. The user id and version expected here
 * are the ones the fixture sets, while the room ids come from the globals filled in by the test.
 */
#include "RestFixture.h"

#include "game/foundation/UtilsAnalytics.h"

#include <string>
#include <utility>
#include <vector>

using namespace quillora;
using namespace foundationtest;
using testsupport::Reply;

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

using RestAnalyticsTest = RestTest;

TEST_F(RestAnalyticsTest, EventsCarrySixParametersAndTheRoomOfTheirMode)
{
    // Both rooms are set, to different values, so a wrong choice shows. A name containing "Solo"
    // takes the solo room id, and other names take the room path.
    Globals::SoloRoomDetails.RoomId = "solo-room-3";
    Globals::RoomDetails.Path = "/rooms/sync-8";
    struct Case {
        const char* name;
        const char* data;
        const char* url;
        const char* roomId;
    };
    const Case cases[] = {
        {"SoloGuessSubmitted", "", "", "solo-room-3"},
        {"SoloEmojiSent", "4", "", "solo-room-3"},
        {"BtnPlayPublicAsyncClicked", "", "", "/rooms/sync-8"},  // a solo button, but its name lacks "Solo"
        {"FailSafeTriggered", "sync-8", "", "/rooms/sync-8"},
        {"ApiFailed", "500", "https://api.test/api/rooms/join", "/rooms/sync-8"},
    };
    for (const Case& c : cases)
        Utils::SendAnalyticsEvent(c.name, c.data, c.url);

    auto& events = Analytics().Events();
    ASSERT_EQ(events.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(events[i].name, c.name);
        // Compares the whole list, so the order counts too; other tests read the url at index 4
        // and the data at index 5.
        EXPECT_EQ(events[i].parameters, (Params{{"userId", "uid-7"},
                                                {"roomId", c.roomId},
                                                {"version", "1.4.2"},
                                                {"platform", "android"},
                                                {"url", c.url},
                                                {"data", c.data}}))
            << c.name;
        EXPECT_TRUE(LogHas(std::string(": INFO: Sent analytics event: ") + c.name + "\n")) << c.name;
    }
}

TEST_F(RestAnalyticsTest, NoRoomGivesAnEmptyRoomId)
{
    // One event for each way of choosing the room. The parameter stays at index 1 with an empty
    // value instead of being left out.
    Utils::SendAnalyticsEvent("SoloDrawingSubmitted");
    Utils::SendAnalyticsEvent("ShopShown");
    auto& events = Analytics().Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].parameters[1], (std::pair<std::string, std::string>{"roomId", ""}));
    EXPECT_EQ(events[1].parameters[1], (std::pair<std::string, std::string>{"roomId", ""}));
}

TEST_F(RestAnalyticsTest, TheDevEnvironmentSendsAndLogsNothing)
{
    Constants::Environment::CurrentEnv = Constants::Environment::DevEnv;
    Utils::SendAnalyticsEvent("ShopShown");
    // A failed request in "dev" still answers and uploads; only its event is left out.
    server.On("/api/rooms/join", Reply{500, "down", "text/plain", {}});
    Post(server.Url("/api/rooms/join"), nullptr);
    Settle();
    // The one reply proves the request ran to its end, so the empty event list is not due to a
    // request that never happened.
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_TRUE(Analytics().Events().empty());
    EXPECT_FALSE(LogHas("Sent analytics event"));
}

} // namespace
