/*
 * Checks delayed and repeating callbacks that belong to a component. Each test starts with a fresh
 * scene holding one host, schedules named callbacks on it, advances the frames by hand and counts
 * or lists what ran. Time moves only through these steps, so the results don't depend on the speed
 * of the machine.
 */
#include "EngineFixture.h"

#include "engine/core/Ref.h"
#include "engine/core/Time.h"

using namespace engine;
using namespace enginetest;

namespace {

class Host : public Component {};

class InvokeTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The builder runs when the scene is built and captures this fixture, so it must not run
        // after the test is over. The frame after LoadScene passes before a test uses the host.
        SceneManager::Register("I", [this](Scene& s) { host = &s.CreateRoot("Host").AddComponent<Host>(); });
        SceneManager::LoadScene("I");
        Frames(1);
    }
    Ref<Host> host;
    int calls = 0;
};

TEST_F(InvokeTest, ZeroDelayNeverRunsInTheSchedulingFrame)
{
    host->Invoke("Tick", 0, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    Frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host->IsInvoking("Tick"));
}

TEST_F(InvokeTest, RunsWhileInactiveOrDisabledAndDiesWithTheComponent)
{
    // Six frames cover one period of 0.1 s, so each block of six adds one call whether the object
    // is inactive or the component disabled. The sixty frames after Destroy would otherwise add
    // about ten more.
    host->InvokeRepeating("Pulse", 0.1f, 0.1f, [&] { ++calls; });
    host->gameObject().SetActive(false);
    Frames(6);
    EXPECT_EQ(calls, 1);
    host->gameObject().SetActive(true);
    host->SetEnabled(false);
    Frames(6);
    EXPECT_EQ(calls, 2);
    Destroy(*host);
    Frames(60);
    EXPECT_EQ(calls, 2);
}

TEST_F(InvokeTest, CancelByNameRemovesOneShotAndRepeatingOfThatNameOnly)
{
    int other = 0;
    host->Invoke("Hide", 0.5f, [&] { ++calls; });
    host->InvokeRepeating("Hide", 0.1f, 0.1f, [&] { ++calls; });
    host->Invoke("Keep", 0.5f, [&] { ++other; });
    EXPECT_TRUE(host->IsInvoking("Hide"));
    host->CancelInvoke("Hide");
    EXPECT_FALSE(host->IsInvoking("Hide"));
    EXPECT_TRUE(host->IsInvoking("Keep"));
    // Long enough for the 0.5 s delay to pass, so "Keep" must have run and both "Hide" entries
    // would have.
    Frames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(other, 1);
}

TEST_F(InvokeTest, RepeatingRunsAtMostOncePerFrameAndCallbackMayCancelItself)
{
    // The period is much shorter than a frame, yet missed periods are not made up. The third call
    // cancels the entry while it is running, and the remaining frames add nothing.
    host->InvokeRepeating("Fast", 0, 0.001f, [&] {
        if (++calls == 3)
            host->CancelInvoke("Fast");
    });
    Frames(1);
    EXPECT_EQ(calls, 1);
    Frames(10);
    EXPECT_EQ(calls, 3);
}

TEST_F(InvokeTest, ThrowingCallbackIsLoggedAndRepeatingGoesOn)
{
    // The exception must not leave the frame or remove the entry: three frames still give three
    // calls, and the error ends up in problems.
    host->InvokeRepeating("Boom", 0, 1.0f / 60, [&] {
        ++calls;
        throw std::runtime_error("boom");
    });
    Frames(3);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(problems.empty());
}

TEST_F(InvokeTest, DueInvocationsRunByDueTimeThenSchedulingOrder)
{
    // A is scheduled second but is due first. B and C are due together, so their scheduling order
    // decides.
    std::vector<std::string> order;
    host->Invoke("B", 0.05f, [&] { order.push_back("B"); });
    host->Invoke("A", 0.01f, [&] { order.push_back("A"); });
    host->Invoke("C", 0.05f, [&] { order.push_back("C"); });
    Frames(6);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C"}));
}

// A long frame (a stall, the app back from the background) brings many due at once: they run by due time, and those
// due at the same time in the order they were scheduled, however many there are.
TEST_F(InvokeTest, ManyFallingDueInOneLongFrameRunByDueTimeThenSchedulingOrder)
{
    std::vector<std::string> order;
    // Entry i gets delay i % 4, so the remainders come due in the order 0, 3, 2, 1. Eighteen
    // entries make long groups of equal times; a sort that doesn't keep ties in order may still
    // get a short list right.
    const float delays[] = {0, 0.75f, 0.5f, 0.25f};
    for (int i = 0; i < 18; ++i) {
        std::string name = (i < 10 ? "0" : "") + std::to_string(i);
        // The name is captured by value because it ends with this pass of the loop; the list
        // outlives the callbacks' run.
        host->Invoke(name, delays[i % 4], [&order, name] { order.push_back(name); });
    }
    // One step of 2 s is longer than the longest delay of 0.75 s, so everything falls due in the
    // same frame.
    App::Step(2.0);
    EXPECT_EQ(order, (std::vector<std::string>{"00", "04", "08", "12", "16", "03", "07", "11", "15", "02", "06", "10",
                                               "14", "01", "05", "09", "13", "17"}));
}

} // namespace
