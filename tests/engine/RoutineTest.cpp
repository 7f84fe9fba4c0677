/*
 * Checks when coroutines started on a component run, wait and end. A routine runs at once up to
 * its first suspension, and later parts are driven by the frames a test runs or by a completed
 * promise. Routines report through a shared list of steps, and a counter of live locals shows when
 * their state is destroyed. Because they hold references to these, the referenced objects must
 * outlive them. Expected frame counts assume a clock that advances 1/60 s per frame.
 */
#include "EngineFixture.h"

#include "engine/core/Future.h"
#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

#include <memory>

using namespace engine;
using namespace enginetest;

namespace {

// Adds nothing of its own; the tests need some component to start routines on.
class Host : public Component {};

// Counts live instances, so a test can see a stopped routine's locals die.
struct Tracker {
    // The counter is held by reference and touched again on destruction, so it must outlive the
    // instance.
    explicit Tracker(int& live) : live(live) { ++live; }
    ~Tracker() { --live; }
    int& live;
};

class RoutineTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        SceneManager::Register("R", [this](Scene& s) {
            auto& parent = s.CreateRoot("Parent");
            // The host sits on a child so that tests can deactivate either its own object or the
            // parent.
            host = &GameObject::Create("Child", parent).AddComponent<Host>();
        });
        SceneManager::LoadScene("R");
        Frames(1);
    }
    Ref<Host> host;
    std::vector<std::string> steps;
    int live = 0;  // outlives every routine the test starts
};

// The tracker lives in the coroutine's own state, so live falls back when the routine finishes or
// is destroyed while suspended.
Routine Ticker(std::vector<std::string>& steps, int& live)
{
    Tracker t(live);
    steps.push_back("start");
    co_await NextFrame();
    steps.push_back("frame");
    co_await WaitForSeconds(0.5f);
    steps.push_back("half second");
}

TEST_F(RoutineTest, RunsToFirstSuspensionSynchronouslyThenFromTheLoop)
{
    host->StartRoutine(Ticker(steps, live));
    // No frame has run yet; the step was recorded inside StartRoutine.
    EXPECT_EQ(steps, (std::vector<std::string>{"start"}));
    // This frame ends the NextFrame wait and begins the half second, which takes 30 more frames.
    Frames(1);
    EXPECT_EQ(steps.back(), "frame");
    Frames(29);  // 29/60 s after the wait began
    EXPECT_EQ(steps.back(), "frame");
    Frames(1);
    EXPECT_EQ(steps.back(), "half second");
    EXPECT_EQ(live, 0);
}

struct StopCase {
    const char* name;
    std::function<void(Ref<Host>&)> stop;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class RoutineStopTest : public RoutineTest, public ::testing::WithParamInterface<StopCase> {};

// The wait lasts 6 frames, so the stop and the single frame after it both fall well inside it.
Routine Waiter(std::vector<std::string>& steps, int& live)
{
    Tracker t(live);
    steps.push_back("start");
    co_await WaitForSeconds(0.1f);
    steps.push_back("resumed");
}

// A destroy takes effect at the end of its frame, before the routine's wait is over.
TEST_P(RoutineStopTest, StoppedRoutineNeverResumesAndItsLocalsDie)
{
    host->StartRoutine(Waiter(steps, live));
    EXPECT_EQ(live, 1);
    GetParam().stop(host);
    // Gives the two destroy cases the end of frame they need; the other stops are held to the same
    // check.
    Frames(1);
    EXPECT_EQ(live, 0);
    // Far beyond the 6 frames of the wait, so a resume that was still pending would show up as a
    // second step.
    Frames(60);
    EXPECT_EQ(steps, (std::vector<std::string>{"start"}));
    // The Ref turns false once its component is destroyed, which leaves out both destroy cases.
    if (host) {
        // Reactivation does not bring it back.
        host->gameObject().SetActive(true);
        host->gameObject().parent()->SetActive(true);
        Frames(60);
        EXPECT_EQ(steps, (std::vector<std::string>{"start"}));
    }
}

// The last argument turns each case's name into part of the test name, so the names must be unique
// and contain no spaces.
INSTANTIATE_TEST_SUITE_P(Stops, RoutineStopTest,
    ::testing::Values(StopCase{"Deactivated", [](Ref<Host>& h) { h->gameObject().SetActive(false); }},
                      StopCase{"ParentDeactivated", [](Ref<Host>& h) { h->gameObject().parent()->SetActive(false); }},
                      StopCase{"ObjectDestroyed", [](Ref<Host>& h) { Destroy(h->gameObject()); }},
                      StopCase{"ComponentDestroyed", [](Ref<Host>& h) { Destroy(*h); }},
                      StopCase{"StopAllRoutines", [](Ref<Host>& h) { h->StopAllRoutines(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag is shared by value, so it stays valid for as long as the routine exists.
Routine WaitThenMark(float seconds, std::shared_ptr<bool> resumed)
{
    co_await WaitForSeconds(seconds);
    *resumed = true;
}

// Time is a sum of 1/60 steps, which lands a hair off the due time: a wait resumes in the frame where its time is
// reached, neither a frame late (the rounding) nor a frame early.
TEST_F(RoutineTest, WaitForSecondsResumesInTheFrameItsTimeIsReached)
{
    // The frame count is seconds * 60, for example 1.1 * 60 = 66. The test runs one frame less,
    // expects no resume, then runs the last one.
    const std::pair<float, int> cases[] = {{0.1f, 6}, {0.2f, 12}, {0.3f, 18}, {1.0f, 60}, {1.1f, 66}};
    for (auto [seconds, frames] : cases) {
        SCOPED_TRACE(seconds);
        for (int lead : {0, 7, 41}) {  // started at different sums of the clock
            SCOPED_TRACE(lead);
            Frames(lead);
            auto resumed = std::make_shared<bool>(false);
            host->StartRoutine(WaitThenMark(seconds, resumed));
            Frames(frames - 1);
            EXPECT_FALSE(*resumed) << "a frame early";
            Frames(1);
            EXPECT_TRUE(*resumed) << "not in the frame its time is reached";
            // If an expectation failed, the routine may still be waiting; stopping it keeps it out
            // of the next round.
            host->StopAllRoutines();
        }
    }
}

TEST_F(RoutineTest, DisabledComponentKeepsItsRoutines)
{
    host->StartRoutine(Ticker(steps, live));
    // Disabling the component is not the same as deactivating its object, which does stop routines
    // in the tests above.
    host->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(steps.back(), "frame");
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused)
{
    host->gameObject().SetActive(false);
    // Calling Ticker only creates the coroutine. Its body has not begun when the start is refused,
    // so no step is recorded and no tracker is built.
    auto handle = host->StartRoutine(Ticker(steps, live));
    EXPECT_FALSE(handle);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(live, 0);
    // The refusal is also reported, not just shown by the empty handle.
    EXPECT_FALSE(problems.empty());
}

// The future is taken by value and kept in the coroutine's state, so the temporary passed by the
// caller may go away.
Routine Awaiting(Future<int> f, std::vector<std::string>& steps)
{
    auto result = co_await f;
    steps.push_back("got " + std::to_string(result.GetValue()));
}

TEST_F(RoutineTest, AwaitedFutureResumesInTheDeliveringCallButNotAfterStop)
{
    Promise<int> p1, p2;
    host->StartRoutine(Awaiting(p1.GetFuture(), steps));
    // No frame runs before the check: the routine resumes inside Complete and has recorded its
    // step by the time that returns.
    p1.Complete(7);
    EXPECT_EQ(steps, (std::vector<std::string>{"got 7"}));

    host->StartRoutine(Awaiting(p2.GetFuture(), steps));
    host->gameObject().SetActive(false);
    // Completing the promise after the stop must leave the routine alone, although it was waiting
    // on this future.
    p2.Complete(8);
    EXPECT_EQ(steps, (std::vector<std::string>{"got 7"}));
}

Routine Inner(std::vector<std::string>& steps, bool fail)
{
    steps.push_back("inner");
    co_await NextFrame();
    if (fail)
        throw std::runtime_error("inner failed");
    steps.push_back("inner done");
}

Routine Outer(std::vector<std::string>& steps, bool fail)
{
    try {
        co_await Inner(steps, fail);
        steps.push_back("outer after inner");
    } catch (const std::exception& e) {
        steps.push_back(std::string("caught ") + e.what());
    }
    // This wait stands after the try block because C++ does not allow co_await inside a catch
    // handler. Both the normal and the failing path reach it.
    co_await NextFrame();
    steps.push_back("outer done");
}

TEST_F(RoutineTest, AwaitedChildRunsInlineAndPropagatesItsException)
{
    host->StartRoutine(Outer(steps, false));
    // The first frame finishes the child and carries on in the parent within the same frame; the
    // second ends the parent's own wait.
    Frames(2);
    EXPECT_EQ(steps, (std::vector<std::string>{"inner", "inner done", "outer after inner", "outer done"}));
    steps.clear();
    host->StartRoutine(Outer(steps, true));
    Frames(2);
    EXPECT_EQ(steps, (std::vector<std::string>{"inner", "caught inner failed", "outer done"}));
}

TEST_F(RoutineTest, StoppingParentStopsAwaitedChild)
{
    host->StartRoutine(Outer(steps, false));
    // At this point the child is the one suspended, so stopping the parent has to end it too.
    host->gameObject().SetActive(false);
    Frames(3);
    EXPECT_EQ(steps, (std::vector<std::string>{"inner"}));
}

Routine Until(std::vector<std::string>& steps, bool& flag)
{
    // The flag is read through a reference at each check, so the caller's variable must stay alive
    // while the routine waits.
    co_await WaitUntil([&] { return flag; });
    steps.push_back("flag seen at frame " + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrameFromTheNextFrame)
{
    // Already true before the start, so the empty list below shows that the condition is not
    // tested on the spot.
    bool flag = true;
    uint64_t start = Time::frameCount();
    host->StartRoutine(Until(steps, flag));
    EXPECT_TRUE(steps.empty());
    Frames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"flag seen at frame " + std::to_string(start + 1)}));
}

Routine SelfStopping(Host& self, std::vector<std::string>& steps)
{
    steps.push_back("before");
    // The routine is still running when it is stopped, so it goes on to its next suspension before
    // it can end.
    self.gameObject().SetActive(false);
    co_await NextFrame();
    steps.push_back("after");
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait)
{
    host->StartRoutine(SelfStopping(*host, steps));
    // The deactivation already happened inside StartRoutine. Making the object active again must
    // not revive the routine.
    host->gameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(steps, (std::vector<std::string>{"before"}));
}

Routine EndOfFrame(std::vector<std::string>& steps)
{
    co_await WaitForEndOfFrame();
    steps.push_back("end " + std::to_string(Time::frameCount()));
    // Reached during the end-of-frame step itself. If that same step satisfied it, both entries
    // would carry the same frame number.
    co_await WaitForEndOfFrame();
    steps.push_back("end " + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, EndOfFrameAwaitedAtEndOfFrameWaitsForTheNextOne)
{
    uint64_t f = Time::frameCount();
    host->StartRoutine(EndOfFrame(steps));
    Frames(2);
    // The two waits end one frame apart: f + 1, then f + 2.
    EXPECT_EQ(steps, (std::vector<std::string>{"end " + std::to_string(f + 1), "end " + std::to_string(f + 2)}));
}

} // namespace
