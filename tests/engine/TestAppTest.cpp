/*
 * Tests the test harness itself: clock stepping, clicks, loopback HTTP replies, timed waits and
 * restarts. Each test makes its own app, drives it by frames or seconds and then reads engine
 * state directly. Where the harness is meant to report a failure, EXPECT_NONFATAL_FAILURE catches
 * it and checks its text, so the outer test still passes.
 */
#include "tests/support/TestApp.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "services/Services.h"
#include "services/http/Client.h"
#include "tests/support/FakeRestServer.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace engine;
using testsupport::TestApp;

namespace {

// The spinner is stretched over the canvas, added after the button and left inactive, so the
// button can be clicked until a test switches the spinner on.
void BuildMenu(Scene& s)
{
    auto& canvas = s.CreateRoot("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.transform().SetStretch();
    auto& play = GameObject::Create("BtnPlay", canvas);
    play.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, {400, 150});
    play.AddComponent<Image>();
    play.AddComponent<Button>();
    auto& spinner = GameObject::Create("LoadingSpinner", canvas);
    spinner.transform().SetStretch();
    spinner.AddComponent<Image>().color = {0, 0, 0, 0.5f};
    spinner.SetActive(false);
}

// Must sit on an object that has a Button by the time Awake runs. The clicks pointer is filled in
// after the component is added, which works because it is not read until a click arrives.
class Counter : public Component {
public:
    int* clicks = nullptr;
    Subscription sub;
    void Awake() override
    {
        sub = GetComponent<Button>()->onClick.Add([this] { ++*clicks; });
    }
};

TEST(TestApp, AdvanceLandsExactlyOnBothClocks)
{
    TestApp app;
    int64_t wall = Clock::NowUnixMillis();
    double engineTime = Time::timeAsDouble();
    app.Advance(0.25);
    EXPECT_EQ(Clock::NowUnixMillis() - wall, 250);
    EXPECT_NEAR(Time::timeAsDouble() - engineTime, 0.25, 1e-9);
    // 0.25 s at 60 frames a second is 15 frames, counted from zero in a fresh app.
    EXPECT_EQ(Time::frameCount(), 15u);
}

TEST(TestApp, ClickPressesAndReleasesThroughRealHitTestingAndSeesCovers)
{
    TestApp app;
    int clicks = 0;
    SceneManager::Register("Menu", [&](Scene& s) {
        BuildMenu(s);
        auto* play = s.Find("BtnPlay");
        play->AddComponent<Counter>().clicks = &clicks;
    });
    app.LoadScene("Menu");
    app.Click("BtnPlay");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(app.Capture().width, 1080);

    GameObject::Find("Canvas")->transform().Find("LoadingSpinner")->gameObject().SetActive(true);
    // The active spinner now lies over the button, so the click must be reported as covered and
    // must not reach the counter, which stays at 1.
    EXPECT_NONFATAL_FAILURE(app.Click("BtnPlay"), "covered by 'LoadingSpinner'");
    EXPECT_NONFATAL_FAILURE(app.Click("Nowhere"), "no active object");
    EXPECT_EQ(clicks, 1);
}

TEST(TestApp, LoopbackReplyLandsInTheNextFrameUnlessHeld)
{
    TestApp app;
    testsupport::FakeRestServer server;
    testsupport::Reply ok;
    ok.body = "{}";
    server.On("/fast", ok);
    server.On("/slow", ok);
    server.Hold("/slow");
    app.heldTransfers = [&](const std::vector<std::string>& urls) { return server.HoldsAll(urls); };

    bool fast = false, slow = false;
    services::http::Request fastRequest, slowRequest;
    fastRequest.method = slowRequest.method = services::http::Method::Post;
    fastRequest.url = server.Url("/fast");
    slowRequest.url = server.Url("/slow");
    services::Services::Http().Send(slowRequest).Then([&](const services::http::Response&) { slow = true; });
    services::Services::Http().Send(fastRequest).Then([&](const services::http::Response&) { fast = true; });
    // No frame has run since the sends, so even the reply that is not held may not have been
    // delivered yet.
    EXPECT_FALSE(fast);
    app.RunFrames(1);
    EXPECT_TRUE(fast);
    EXPECT_FALSE(slow);
    server.Release("/slow");
    app.RunFrames(1);
    EXPECT_TRUE(slow);
}

TEST(TestApp, RunUntilFailsWithItsMessageOnTimeOut)
{
    TestApp app;
    // The condition never holds, so the wait runs out after 0.5 s and its label must appear in the
    // failure text.
    EXPECT_NONFATAL_FAILURE(app.RunUntil([] { return false; }, 0.5, "the reply"), "the reply");
    EXPECT_TRUE(app.RunUntil([] { return Time::time() > 0.1f; }, 1));
}

TEST(TestApp, RestartKeepsSavedPreferencesOnlyAndTheDataFolder)
{
    TestApp app;
    auto folder = app.DataDir();
    Prefs::SetInt("saved", 1);
    ASSERT_TRUE(Prefs::Save());
    // Set after the save, so it exists only in memory and the restart must drop it.
    Prefs::SetInt("unsaved", 2);
    app.Restart();
    EXPECT_EQ(app.DataDir(), folder);
    EXPECT_EQ(Prefs::GetInt("saved"), 1);
    EXPECT_FALSE(Prefs::HasKey("unsaved"));
}

} // namespace
