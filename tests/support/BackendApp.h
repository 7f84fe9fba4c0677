#pragma once

#include "backend/Backend.h"
#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestApp.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Scene;
}

namespace testsupport {

// The component a road's scene controller would start its requests on.
class Caller : public engine::Component {};

// A TestApp client on its remote adapters (database, auth, push, and the REST, storage and database addresses)
// against an in-process backend on free loopback ports, with a data folder of its own. The backend's clock is
// the client's manual clock, so both sides agree on every time. What comes over a stream arrives on its own
// time: wait for it with RunUntil, bounded in real time.
class BackendApp {
public:
    struct Options {
        TestApp::Options app;
        uint64_t seed = 1;
    };

    BackendApp();
    explicit BackendApp(Options options);
    ~BackendApp();
    BackendApp(const BackendApp&) = delete;
    BackendApp& operator=(const BackendApp&) = delete;

    TestApp& App() { return *app_; }
    backend::Backend& Server() { return backend_; }

    // Steps frames until pred holds; fails the test with the message after maxRealSeconds of real time.
    bool RunUntil(const std::function<bool()>& pred, double maxRealSeconds = 10, std::string_view message = {});

    // A new guest as the Login scene makes one: signed in anonymously (a new id token), Config's uid set, and
    // registered through the game's REST client on caller's routines. Returns the uid; empty, with the test
    // failed, when a step fails.
    std::string RegisterGuest(engine::Component& caller, const std::string& displayName,
                              const std::string& avatarUrl = "10");
    // The player counts as registered, and its user record reaches Globals::MyUser.
    bool AwaitUserRecord();
    // The root "Account" of a road's scene: the sign-in component and the user record's listener.
    static engine::GameObject& AddAccount(engine::Scene& scene);

private:
    TempFolder folder_{"quillora-backend"};
    std::atomic<int64_t> clock_;
    backend::Backend backend_;
    std::unique_ptr<TestApp> app_;
    engine::Subscription clockHook_;
};

} // namespace testsupport
