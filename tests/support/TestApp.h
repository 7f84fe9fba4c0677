#pragma once

#include "engine/core/Subscription.h"
#include "engine/core/Vec.h"
#include "engine/gfx/Picture.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services::analytics {
class LocalAnalytics;
}
namespace services::db {
class Database;
}

namespace testsupport {

// A headless app for tests: the manual clock, a temp persistent data folder, fresh engine state, and helpers that
// drive the frame loop and the pointer the way a player would. One lives at a time.
class TestApp {
public:
    struct Options {
        int64_t startUnixMillis = 1767225600000;  // 2026-01-01T00:00:00Z
        std::string timeZone = "+00:00";
        uint64_t seed = 1;
        int screenWidth = 1080;
        int screenHeight = 1920;
        std::filesystem::path dataDir;  // empty: a fresh temp folder, removed at the end
        // Installs the services at every boot (the remote adapters of a backend); empty: the stand-ins.
        std::function<void(const std::filesystem::path& dataDir)> installServices;
    };

    TestApp();
    explicit TestApp(Options options);
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    static constexpr double kFrame = 1.0 / 60.0;

    // Steps frames of 1/60 s, the last one shortened to land exactly; engine time and wall clock move together.
    void Advance(double seconds);
    void RunFrames(int frames);
    // Steps frames until pred holds; fails the test with the message after maxSeconds of engine time.
    bool RunUntil(const std::function<bool()>& pred, double maxSeconds = 10, std::string_view message = {});
    // For what arrives on its own time (a stream from a real server): steps frames, pausing a little between
    // them, until pred holds; fails the test with the message after maxRealSeconds of real time.
    bool RunUntilRealTime(const std::function<bool()>& pred, double maxRealSeconds = 10,
                          std::string_view message = {});

    // Asks for the load and runs the frame that carries it out.
    void LoadScene(std::string_view name);

    // The pointer, at screen points (pixels, origin bottom-left); each call runs one frame.
    void Press(engine::Vec2 at);
    void Drag(engine::Vec2 to, int frames = 1);
    void Release();
    // Presses at the named active object's centre in one frame and releases in the next; fails the test when the
    // topmost hit there is not that object (a covering popup or spinner).
    void Click(std::string_view objectName);
    void Type(std::string_view utf8);
    void PressEnter();
    void PressBack();
    void SetFocus(bool focused);
    void SetPause(bool paused);

    // A restart of the process on the same data folder: unsaved preferences are lost, saved ones reload.
    void Restart();

    const std::filesystem::path& DataDir() const { return dataDir_; }
    // Every log line since start, as "level: text".
    const std::vector<std::string>& LogLines() const { return logLines_; }
    bool LogContains(std::string_view fragment) const;

    // Before every frame the harness waits in real time (at most 5 s) until every HTTP transfer has finished,
    // except those this says are held by a test server (FakeRestServer::HoldsAll), so a reply lands in the
    // next frame whatever the thread scheduling.
    std::function<bool(const std::vector<std::string>& runningUrls)> heldTransfers;

    // What is on screen: the text of the named active object ("" when none), and the rendered screen.
    std::string TextOf(std::string_view objectName) const;
    engine::Picture Capture() const;

    // The stand-ins as installed for this app.
    services::analytics::LocalAnalytics& Analytics();
    services::db::Database& Db();

private:
    void Boot();
    void Shutdown();
    void Frame(double delta);

    Options options_;
    std::filesystem::path dataDir_;
    std::unique_ptr<TempFolder> ownedFolder_;
    std::vector<std::string> logLines_;
    engine::Subscription logSub_;
    engine::Vec2 pointer_;
};

} // namespace testsupport
