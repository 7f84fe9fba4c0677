/*
 * Feeds links and launch extras into the local links service and checks when subscribers hear of
 * them. Receiving a link records it in the current launch request at once, but subscribers are
 * called only when the fixture runs a frame. Tests therefore check both before and after Frame.
 * Pausing and resuming go through the engine's own queue and need frames too.
 */
#include "services/links/LocalLinks.h"
#include "engine/core/App.h"
#include "tests/services/StandInFixture.h"

using namespace services::links;

namespace {

using LinksTest = servicetest::StandInTest;

TEST_F(LinksTest, TheLaunchLinkIsHeldForTheFirstSubscriberAndLaterLinksFollowOnTheNextFrame)
{
    LocalLinks links;
    links.ReceiveLink("https://example.org/launch");
    // Frames that pass with nobody subscribed must not use up the held link.
    Frame(3);
    std::vector<std::string> got;
    auto sub = links.OnLinkReceived({}, [&](const std::string& url) { got.push_back(url); });
    EXPECT_TRUE(got.empty());
    Frame();
    EXPECT_EQ(got, (std::vector<std::string>{"https://example.org/launch"}));
    links.ReceiveLink("https://example.org/second");
    EXPECT_EQ(got.size(), 1u);
    Frame();
    EXPECT_EQ(got.back(), "https://example.org/second");
    std::vector<std::string> late;
    auto sub2 = links.OnLinkReceived({}, [&](const std::string& url) { late.push_back(url); });
    Frame();
    EXPECT_TRUE(late.empty());  // delivered once, never replayed to later subscribers
    EXPECT_EQ(links.Received().size(), 2u);
}

TEST_F(LinksTest, LaunchExtrasAreReadAndRemovedForTheRun)
{
    LocalLinks links;
    LaunchRequest* request = links.CurrentLaunchRequest();
    ASSERT_NE(request, nullptr);  // always one, maybe without extras
    EXPECT_EQ(request->GetStringExtra("roomId"), "");
    EXPECT_FALSE(request->HasExtra("roomId"));
    request->PutExtra("roomId", "r1");
    request->PutExtra("kind", "invite");
    request->PutExtra("roomId", "r2");  // replaced in place
    EXPECT_EQ(request->GetStringExtra("roomId"), "r2");
    // "kind" was added between the two writes of "roomId", so finding "roomId" still in front
    // shows that replacing a value keeps its position.
    EXPECT_EQ(request->Extras().front().first, "roomId");
    request->RemoveExtra("roomId");
    Frame(3);
    EXPECT_FALSE(links.CurrentLaunchRequest()->HasExtra("roomId"));
    EXPECT_EQ(links.CurrentLaunchRequest()->GetStringExtra("kind"), "invite");
    // Removing an absent key must do no harm.
    request->RemoveExtra("never there");

    links.SetHasLaunchRequest(false);
    EXPECT_EQ(links.CurrentLaunchRequest(), nullptr);
    // Switching the request off and on again gives one without extras: "kind" was still set before
    // and is now gone. The old request pointer is not used past this point.
    links.SetHasLaunchRequest(true);
    ASSERT_NE(links.CurrentLaunchRequest(), nullptr);
    EXPECT_TRUE(links.CurrentLaunchRequest()->Extras().empty());
}

TEST_F(LinksTest, AReceivedLinkStaysInTwoLaunchExtrasAndEachResumeHandsItOverAgainUntilThoseAreRemoved)
{
    LocalLinks links;
    std::vector<std::string> got;
    auto sub = links.OnLinkReceived({}, [&](const std::string& url) { got.push_back(url); });
    links.ReceiveLink("https://example.org/join?roomCode=A1");
    LaunchRequest* request = links.CurrentLaunchRequest();
    // Both extras are filled before any frame has run, so a caller can read the link here earlier
    // than through the subscription.
    EXPECT_EQ(request->GetStringExtra(Links::LinkUrlExtra), "https://example.org/join?roomCode=A1");
    EXPECT_EQ(request->GetStringExtra(Links::LinkDataExtra), R"({"url":"https://example.org/join?roomCode=A1"})");
    Frame();
    ASSERT_EQ(got.size(), 1u);

    engine::App::QueuePause(true);
    Frame();
    EXPECT_EQ(got.size(), 1u);  // pausing hands nothing over
    engine::App::QueuePause(false);
    Frame(2);
    // No new link came in; the second delivery comes from the resume, while the extras still hold
    // the link.
    EXPECT_EQ(got.size(), 2u);

    // Code that has handled a link must clear the extras, or the next resume delivers it again.
    // Both are removed here, so the test says nothing about removing just one.
    request->RemoveExtra(Links::LinkUrlExtra);
    request->RemoveExtra(Links::LinkDataExtra);
    engine::App::QueuePause(true);
    engine::App::QueuePause(false);
    Frame(2);
    EXPECT_EQ(got.size(), 2u);
}

} // namespace
