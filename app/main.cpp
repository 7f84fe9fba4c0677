// quillora: the game client. With a display it opens a window; --headless runs the same frame loop without one.

#include "app/CommandLine.h"
#include "app/RemoteBackend.h"

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/ScreenCapture.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/io/PrefsAutoSave.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiEvents.h"
#include "engine/window/Window.h"
#include "game/foundation/Constants.h"
#include "game/scenes/GameScenes.h"
#include "services/Services.h"
#include "services/common/IdSource.h"
#include "services/links/LaunchRequest.h"
#include "services/links/LocalLinks.h"

#include "backend/Backend.h"

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <thread>

using namespace engine;

// Exit status: 2 for a bad command line, 1 when the data folder or the embedded backend fails at
// the start or the screenshot fails at the end, otherwise 0.
int main(int argc, char** argv)
{
    auto parsed = quillora::CommandLine::Parse(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "quillora: %s\n\n%s", parsed.error().c_str(), quillora::CommandLine::Usage().c_str());
        return 2;
    }
    const quillora::CommandLine& cl = *parsed;
    if (cl.help) {
        std::printf("%s", quillora::CommandLine::Usage().c_str());
        return 0;
    }

    MainThread::BindToCurrentThread();
    Clock::UseReal();
    if (cl.timeZone)
        Clock::SetZone(*cl.timeZone);
    // The clock is set to real time before it is read here for a seed. The id source is seeded
    // only on request, with the same value.
    Random::Seed(cl.seed ? *cl.seed : static_cast<uint64_t>(Clock::NowUnixMillis()));
    if (cl.seed)
        services::common::IdSource::Seed(*cl.seed);
    Screen::SetSize(cl.screenWidth, cl.screenHeight);
    Screen::SetDpi(cl.dpi);
    if (cl.safeArea)
        Screen::SetSafeArea(*cl.safeArea);

    // An unusable folder ends the run here, before preferences are loaded or a backend is started.
    if (auto made = Files::CreateFolder(cl.dataDir); !made) {
        std::fprintf(stderr, "quillora: cannot use the data folder %s: %s\n", cl.dataDir.c_str(), made.error().c_str());
        return 1;
    }
    Files::SetPersistentDataPath(cl.dataDir);
    Prefs::Load();

    // The game's server side: the embedded backend on free loopback ports (its own thread, its data in a
    // "<this folder>-backend" folder beside this one), or the running one named by --backend.
    backend::Backend embedded;
    backend::Backend::Addresses urls;
    if (cl.backendUrl.empty()) {
        backend::Backend::Options options;
        // For a data folder /home/u/quillora this is /home/u/quillora-backend.
        options.dataDir = quillora::BackendFolderBeside(cl.dataDir);
        // Without --seed the backend keeps the default seed of its Options, 1, while Random above
        // is seeded from the clock.
        if (cl.seed)
            options.seed = *cl.seed;
        if (!embedded.Start(options)) {
            std::fprintf(stderr, "quillora: the embedded backend does not start (see the log above)\n");
            return 1;
        }
        // Asked for only after Start: the port option stayed 0, so the real port is known once the
        // server listens.
        urls = embedded.Urls();
        Log::Info("Playing against the embedded backend at " + urls.push);
    } else {
        urls = backend::Backend::UrlsAt(cl.backendUrl);
        Log::Info("Playing against the backend at " + cl.backendUrl);
    }
    quillora::UseBackend(cl.dataDir, urls);
    if (auto* launch = services::Services::Links().CurrentLaunchRequest())
        for (auto& [key, value] : cl.extras)
            launch->PutExtra(key, value);
    // The extras and the link are handed over before the first scene is loaded. Only a LocalLinks
    // can be given a link this way; with another links service --link does nothing.
    if (!cl.link.empty())
        if (auto* links = dynamic_cast<services::links::LocalLinks*>(&services::Services::Links()))
            links->ReceiveLink(cl.link);

    PrefsAutoSave::Install();
    Input::Install();
    UiEvents::Install();
    Layout::Install();

    Window window;
    // Declared after window and so destroyed before it, because the render callback holds window
    // by reference.
    Subscription renderHook;
    if (!cl.headless) {
        std::string error;
        // A window that does not open is no failure: the render hook is left out and the same loop
        // runs without it.
        if (!window.Open("Quillora", cl.windowWidth, cl.windowHeight, error)) {
            std::fprintf(stderr, "quillora: no window (%s); running headless\n", error.c_str());
        } else {
            Log::Info("Window open at " + std::to_string(cl.windowWidth) + "x" + std::to_string(cl.windowHeight));
            renderHook = FrameHooks::Add(FramePhase::Render, [&window] { window.Present(Renderer::RenderFrame()); });
        }
    }

    quillora::scenes::RegisterGameScenes();
    if (cl.scene.empty()) {
        SceneManager::LoadScene(quillora::Constants::SceneName::Init);
    } else {
        SceneManager::LoadScene(cl.scene);
    }

    using Steady = std::chrono::steady_clock;
    const auto frameBudget = std::chrono::microseconds(16667);
    double last = Clock::MonotonicSeconds();
    const double startTime = last;
    uint64_t frames = 0;
    while (!App::QuitRequested()) {
        auto frameStart = Steady::now();
        if (window.IsOpen())
            window.PollEvents();
        double now = Clock::MonotonicSeconds();
        double delta = std::min(now - last, 1.0 / 3.0);  // a stall does not become one giant step
        last = now;
        // The first frame has no earlier one to measure from and gets a nominal 1/60 s. Later a
        // stall of 2 s moves the game on by 1/3 s.
        App::Step(frames == 0 ? 1.0 / 60.0 : delta);
        ++frames;
        if (cl.frames && frames >= *cl.frames)
            break;
        // Measured in real time at the start of the frame, not as the sum of the clamped steps.
        // With --seconds 0 one frame still runs.
        if (cl.seconds && now - startTime >= *cl.seconds)
            break;
        // Counted from the start of the frame, so its work is part of the budget: after 5 ms of
        // work it sleeps about 11.7 ms, and after an overlong frame it does not wait.
        std::this_thread::sleep_until(frameStart + frameBudget);
    }

    int status = 0;
    if (!cl.screenshot.empty()) {
        // Relative to where the command was started, not to the data folder.
        auto path = std::filesystem::absolute(cl.screenshot);
        // Taken before the app shuts down. A failure changes only the exit status; the teardown
        // below still runs.
        if (auto shot = ScreenCapture::CaptureToPng(path, std::nullopt); !shot) {
            std::fprintf(stderr, "quillora: screenshot failed: %s\n", shot.error().c_str());
            status = 1;
        }
    }
    // The app goes first, then the services, and the server last, so that the clients are gone
    // before what they talk to. With --backend the embedded one was never started, and its Stop
    // finds nothing to stop.
    App::Shutdown();
    services::Services::Reset();
    quillora::StopUsingBackend();
    embedded.Stop();
    return status;
}
