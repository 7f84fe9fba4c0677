/*
 * Tests the database references that FirebaseManager hands out and the readiness flag it sets from
 * a dependency check. Small factories build checks that answer on the next frame, fail or stay
 * silent. The parameterised Readiness test loads a scene with one of them and samples the global
 * flag after the answer, just before the fail-safe time, at that time and long after.
 */
#include "AccountFixture.h"

#include "engine/core/MainThread.h"
#include "services/db/DbRef.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <optional>
#include <string>

using namespace quillora;
using accounttest::AccountTest;

namespace {

using Status = FirebaseManager::DependencyStatus;
using Check = std::function<engine::Future<Status>(engine::Owner)>;

// A check that answers `status` on the next frame.
Check Answers(Status status)
{
    return [status](engine::Owner owner) {
        engine::Promise<Status> promise;
        // The callback keeps its own copy of the promise, since the local one is gone when the
        // posted work runs; it is mutable because completing acts on that captured copy.
        engine::MainThread::Post([promise, status]() mutable { promise.Complete(status); }, owner);
        return promise.GetFuture();
    };
}

Check Faults()
{
    return [](engine::Owner) { return engine::Future<Status>::Faulted("Dependency check crashed"); };
}

// A check that never answers.
Check Hangs()
{
    // Only the future survives the return, so no code is left holding a promise to complete it.
    return [](engine::Owner) { return engine::Promise<Status>().GetFuture(); };
}

TEST_F(AccountTest, ReferencesReachTheDatabaseAtTheEnvironmentsAddress)
{
    for (const auto& env : {Constants::Environment::ProdEnv, Constants::Environment::DevEnv}) {
        // Both passes write the same paths, so each value includes the environment's name: a
        // leftover from the first pass cannot satisfy the second.
        Constants::Environment::CurrentEnv = env;
        (void)FirebaseManager::GetPathReference("/users/u1/name").SetValue(services::db::DbValue("Ada " + env));
        (void)FirebaseManager::GetRootReference().Child("users/u2/name").SetValue(services::db::DbValue(env));
        EXPECT_EQ(Core().Read("/users/u1/name"), "Ada " + env);
        EXPECT_EQ(Core().Read("/users/u2/name"), env);
    }
    SetVersion(9);
    auto read = FirebaseManager::GetPathReference("/metadata/version").GetValue();
    app->RunFrames(1);
    ASSERT_TRUE(read.IsCompleted());
    EXPECT_EQ(read.GetValue().View().AsInt(), 9);
}

struct ReadinessCase {
    const char* name;
    std::string scene;
    // A null function passes an empty Check to the scene, leaving the manager to build its own.
    std::function<Check()> check;
    bool readyAtOnce;        // after the check's answer, well before the fail-safe
    bool readyAfterFailSafe;  // 5 s after Start
    const char* logged;
};

void PrintTo(const ReadinessCase& c, std::ostream* os) { *os << c.name; }

class Readiness : public AccountTest, public ::testing::WithParamInterface<ReadinessCase> {};

TEST_P(Readiness, FlagFollowsTheCheckAndTheFailSafeOnlyInInit)
{
    const auto& c = GetParam();
    LoadBackendScene(c.scene, c.check ? c.check() : Check{});
    app->RunFrames(3);
    EXPECT_EQ(Globals::IsFirebaseReady, c.readyAtOnce);
    // With the 5 s delay this stops at 4.8 s plus the three frames, still short of the fail-safe;
    // the next 0.2 s carries the clock past it.
    app->Advance(FirebaseManager::kReadyFailSafeSeconds - 0.2);
    EXPECT_EQ(Globals::IsFirebaseReady, c.readyAtOnce) << "the fail-safe ran early";
    app->Advance(0.2);
    EXPECT_EQ(Globals::IsFirebaseReady, c.readyAfterFailSafe);
    if (c.logged) {
        EXPECT_TRUE(AppLogHas(c.logged)) << AppLog();
    }
    app->Advance(10);
    EXPECT_EQ(Globals::IsFirebaseReady, c.readyAfterFailSafe) << "the flag changed again";
}

const char* kFailSafe = "Marking it ready as a fail-safe";

// The rows in Init end ready whatever their check does; the failed check in MainMenu stays not
// ready, since the fail-safe does not run there. The row names become part of the test names, so
// they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Checks, Readiness,
    ::testing::Values(
        ReadinessCase{"BuildsOwnCheck", Constants::SceneName::Init, nullptr, true, true,
                      "Firebase dependencies are available"},
        ReadinessCase{"AvailableElsewhere", Constants::SceneName::MainMenu, [] { return Answers(Status::Available); },
                      true, true, nullptr},
        ReadinessCase{"MissingInInit", Constants::SceneName::Init, [] { return Answers(Status::Missing); }, false,
                      true, "Could not resolve all Firebase dependencies: Missing"},
        ReadinessCase{"FaultedInInit", Constants::SceneName::Init, [] { return Faults(); }, false, true, kFailSafe},
        ReadinessCase{"NoAnswerInInit", Constants::SceneName::Init, [] { return Hangs(); }, false, true, kFailSafe},
        ReadinessCase{"MissingElsewhere", Constants::SceneName::MainMenu, [] { return Answers(Status::UpdateRequired); },
                      false, false, "Could not resolve all Firebase dependencies: UpdateRequired"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
