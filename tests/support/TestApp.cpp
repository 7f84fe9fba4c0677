/*
 * Runs the engine headless on a manual clock, so a test decides when engine time passes. Boot sets
 * up the process-wide engine state and Shutdown takes it down; the constructors, the destructor
 * and Restart go through these two. The input, focus and scene helpers hand the engine an event or
 * request and then step a frame. All stepping ends in Frame, which waits for HTTP before it moves
 * the clock.
 */
#include "tests/support/TestApp.h"

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/TimeZone.h"
#include "engine/gfx/ScreenCapture.h"
#include "engine/gfx/Utf8.h"
#include "engine/ui/Text.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/io/PrefsAutoSave.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiEvents.h"
#include "services/Services.h"
#include "services/analytics/LocalAnalytics.h"
#include "services/db/Database.h"
#include "services/http/Client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace testsupport {

namespace {

const char* LevelText(engine::LogLevel level)
{
    switch (level) {
    case engine::LogLevel::Info: return "info";
    case engine::LogLevel::Warning: return "warning";
    case engine::LogLevel::Error: return "error";
    }
    return "info";
}

} // namespace

TestApp::TestApp() : TestApp(Options{}) {}

TestApp::TestApp(Options options) : options_(std::move(options))
{
    dataDir_ = options_.dataDir;
    if (dataDir_.empty()) {
        // Held as a member, so the folder survives Restart and is removed only after the
        // destructor has run Shutdown.
        ownedFolder_ = std::make_unique<TempFolder>("quillora-test");
        dataDir_ = ownedFolder_->path();
    }
    Boot();
}

TestApp::~TestApp() { Shutdown(); }

// Everything here is redone from options_, so a Restart also sets the clock back to
// startUnixMillis and seeds the random numbers again.
void TestApp::Boot()
{
    engine::Log::SetEchoToStderr(false);
    engine::App::Reset();
    engine::MainThread::BindToCurrentThread();
    engine::Input::Reset();
    engine::Input::Install();
    engine::UiEvents::Reset();
    engine::UiEvents::Install();
    engine::Layout::Install();
    engine::PrefsAutoSave::Install();
    engine::Clock::UseManual(options_.startUnixMillis);
    // A zone text that does not parse is skipped, and the clock keeps the zone it has.
    if (auto zone = engine::TimeZone::Parse(options_.timeZone))
        engine::Clock::SetZone(*zone);
    engine::Random::Seed(options_.seed);
    engine::Screen::SetSize(options_.screenWidth, options_.screenHeight);
    // Has to precede Prefs::Load, so that the preferences come from this app's folder.
    engine::Files::SetPersistentDataPath(dataDir_);
    engine::Prefs::Load();
    if (options_.installServices)
        options_.installServices(dataDir_);
    else
        services::Services::InstallDefaults(dataDir_);
    // Subscribed last, so lines logged earlier in Boot are not collected. logLines_ is not
    // cleared, so it runs on across a Restart.
    logSub_ = engine::Log::AddListener([this](const std::string& m, const std::string&, engine::LogLevel l) {
        logLines_.push_back(std::string(LevelText(l)) + ": " + m);
    });
}

void TestApp::Shutdown()
{
    // The listener captures this, so it is dropped before the teardown, whose log lines are
    // therefore not collected.
    logSub_.Reset();
    engine::App::Reset();
    services::Services::Reset();
    engine::UiEvents::Reset();
    engine::Input::Reset();
}

void TestApp::Frame(double delta)
{
    auto& http = services::Services::Http();
    // The wait costs real time but no engine time. After a timeout the test is marked failed and
    // the frame still runs.
    if (http.InFlight() > 0 && !http.WaitForTransfers(5, heldTransfers))
        ADD_FAILURE() << "HTTP transfers still running after 5 s of real time";
    // The clock moves first, so code run by the step reads the new time.
    engine::Clock::Advance(delta);
    engine::App::Step(delta);
}

void TestApp::Advance(double seconds)
{
    // Whole frames, then one shortened frame so the clocks land exactly on the asked time.
    int whole = static_cast<int>(std::floor(seconds / kFrame + 1e-9));
    // For 0.04 s the quotient is 2.4: two whole frames run and about 0.0067 s is left. The 1e-9
    // above keeps a quotient that rounding left just under a whole number, such as 2.9999999999,
    // from losing a frame.
    double rest = seconds - whole * kFrame;
    for (int i = 0; i < whole; ++i)
        Frame(kFrame);
    // Rounding can leave a tiny or slightly negative rest, which must not become a frame.
    if (rest > 1e-9)
        Frame(rest);
}

void TestApp::RunFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        Frame(kFrame);
}

bool TestApp::RunUntil(const std::function<bool()>& pred, double maxSeconds, std::string_view message)
{
    double waited = 0;
    // pred is tested before the first frame, so a condition that already holds costs no time, and
    // again after the last one before the timeout is reported.
    while (!pred()) {
        if (waited >= maxSeconds) {
            ADD_FAILURE() << "RunUntil timed out after " << maxSeconds << " s"
                          << (message.empty() ? "" : ": ") << message;
            return false;
        }
        Frame(kFrame);
        waited += kFrame;
    }
    return true;
}

bool TestApp::RunUntilRealTime(const std::function<bool()>& pred, double maxRealSeconds, std::string_view message)
{
    using Steady = std::chrono::steady_clock;
    // The limit is real time, yet each pass still moves the engine by 1/60 s, so game timers can
    // run well ahead of the wall clock during this wait.
    auto deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                        std::chrono::duration<double>(maxRealSeconds));
    while (!pred()) {
        if (Steady::now() >= deadline) {
            ADD_FAILURE() << "RunUntilRealTime timed out after " << maxRealSeconds << " s of real time"
                          << (message.empty() ? "" : ": ") << message;
            return false;
        }
        Frame(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void TestApp::LoadScene(std::string_view name)
{
    engine::SceneManager::LoadScene(name);
    RunFrames(1);
}

void TestApp::Press(engine::Vec2 at)
{
    // Remembered as the start of a following Drag and the place where Release lets go.
    pointer_ = at;
    engine::Input::PointerDown(at);
    RunFrames(1);
}

void TestApp::Drag(engine::Vec2 to, int frames)
{
    // At least one step is needed, or the loop would never move the pointer to its goal.
    frames = std::max(1, frames);
    engine::Vec2 from = pointer_;
    for (int i = 1; i <= frames; ++i) {
        // Interpolates from the fixed start, not the moving pointer_: from x 0 to 100 in 4 frames
        // gives 25, 50, 75 and 100.
        pointer_ = engine::Vec2::Lerp(from, to, static_cast<float>(i) / frames);
        engine::Input::PointerMove(pointer_);
        RunFrames(1);
    }
}

void TestApp::Release()
{
    engine::Input::PointerUp(pointer_);
    RunFrames(1);
}

void TestApp::Click(std::string_view objectName)
{
    engine::GameObject* target = engine::GameObject::Find(objectName);
    if (!target) {
        ADD_FAILURE() << "Click: no active object named '" << objectName << "'";
        return;
    }
    engine::Vec2 centre = target->transform().WorldRect().center();
    engine::GameObject* hit = engine::UiEvents::HitTest(centre);
    bool onTarget = false;
    // The topmost hit may be a child, such as a label on a button, so the target also counts when
    // it is an ancestor of the hit.
    for (engine::GameObject* o = hit; o; o = o->parent())
        if (o == target)
            onTarget = true;
    if (!onTarget) {
        ADD_FAILURE() << "Click: '" << objectName << "' is covered by '" << (hit ? hit->name : std::string("nothing"))
                      << "'";
        return;
    }
    Press(centre);
    Release();
}

void TestApp::Type(std::string_view utf8)
{
    engine::Input::Type(engine::Utf8::Decode(utf8));
    RunFrames(1);
}

void TestApp::PressEnter()
{
    engine::Input::KeyEnter();
    RunFrames(1);
}

void TestApp::PressBack()
{
    engine::Input::KeyBack();
    RunFrames(1);
}

void TestApp::SetFocus(bool focused)
{
    engine::App::QueueFocus(focused);
    RunFrames(1);
}

void TestApp::SetPause(bool paused)
{
    engine::App::QueuePause(paused);
    RunFrames(1);
}

void TestApp::Restart()
{
    Shutdown();
    Boot();
}

std::string TestApp::TextOf(std::string_view objectName) const
{
    engine::GameObject* o = engine::GameObject::Find(objectName);
    // A missing object, one without a Text and one with empty text all give "", so an empty result
    // does not prove that the object exists.
    auto* text = o ? o->GetComponentInChildren<engine::Text>() : nullptr;
    return text ? text->text() : std::string();
}

engine::Picture TestApp::Capture() const
{
    auto shot = engine::ScreenCapture::Capture();
    if (!shot) {
        ADD_FAILURE() << "Capture failed: " << shot.error();
        return {};
    }
    return std::move(shot).value();
}

services::analytics::LocalAnalytics& TestApp::Analytics()
{
    // Casting to a reference throws std::bad_cast when installServices has put in another kind of
    // analytics.
    return dynamic_cast<services::analytics::LocalAnalytics&>(services::Services::Analytics());
}

services::db::Database& TestApp::Db() { return services::db::Database::GetInstance(); }

bool TestApp::LogContains(std::string_view fragment) const
{
    // Lines are stored with their level, so a fragment such as "error: " can match on the prefix
    // too.
    for (auto& line : logLines_)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

} // namespace testsupport
