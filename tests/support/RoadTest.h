#pragma once

#include "tests/support/BackendApp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/json/Json.h"
#include "game/foundation/CloudApiTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace testsupport {

// The fixture of an end-to-end road: a fresh client against its own in-process backend, with the process-wide
// game state reset before and after and the backend's log captured (backendLog, once TearDown has run).
class RoadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers and loads the road's first scene: the "Account" root (kept across loads) with the request caller,
    // then what addToScene adds to the scene or the account.
    void LoadStartScene(const std::string& name,
                        std::function<void(engine::Scene& scene, engine::GameObject& account)> addToScene = {});

    TestApp& App() { return harness->App(); }
    // A new guest signed in and registered, its record arrived; the uid, or empty with the test failed.
    std::string NewRegisteredGuest(const std::string& displayName, const std::string& avatarUrl = "10");
    // The reply of one client call, parsed (null when it is not JSON).
    engine::Json Await(const std::function<void(quillora::ApiCallback)>& call, const char* what);
    // A write of the server's own, on its strand.
    void ServerSet(const std::string& path, engine::Json value);

    std::unique_ptr<BackendApp> harness;
    Caller* caller = nullptr;
    std::string backendLog;
};

} // namespace testsupport
