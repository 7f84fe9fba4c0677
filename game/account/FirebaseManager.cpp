/*
 * Decides when Globals::IsFirebaseReady is set and hands out references into the configured
 * database. Start arms a fail-safe timer and then runs the dependency check; a good result sets
 * the flag, and otherwise the timer can still set it while the Init scene is active.
 */
#include "game/account/FirebaseManager.h"

#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsLog.h"
#include "services/db/Database.h"

namespace quillora {

std::string FirebaseManager::ToString(DependencyStatus status)
{
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::Missing: return "Missing";
    case DependencyStatus::UpdateRequired: return "UpdateRequired";
    case DependencyStatus::Disabled: return "Disabled";
    case DependencyStatus::Invalid: return "Invalid";
    }
    return "Unknown";
}

services::db::DbRef FirebaseManager::GetRootReference()
{
    return services::db::Database::GetInstance(Constants::Firebase::DbUrl()).Root();
}

services::db::DbRef FirebaseManager::GetPathReference(std::string_view path)
{
    return services::db::Database::GetInstance(Constants::Firebase::DbUrl()).Ref(path);
}

void FirebaseManager::Start()
{
    // Armed before the check, so that a failed check or one that never answers cannot hold up the
    // start for good.
    Invoke("MarkFirebaseReady", kReadyFailSafeSeconds, [this] { MarkFirebaseReady(); });
    // With no check installed the status counts as Invalid, and only the fail-safe can set the
    // flag.
    if (!checkDependencies) {
        DependenciesChecked(DependencyStatus::Invalid);
        return;
    }
    checkDependencies(engine::Owner(this)).Then(engine::Owner(this), [this](const auto& result) {
        DependenciesChecked(result.IsCompleted() ? result.GetValue() : DependencyStatus::Invalid);
    });
}

void FirebaseManager::DependenciesChecked(DependencyStatus status)
{
    if (status == DependencyStatus::Available) {
        Utils::LogProd("Firebase dependencies are available");
        // The returned instance is dropped; the call obtains the database before the flag lets
        // other code go on.
        services::db::Database::GetInstance(Constants::Firebase::DbUrl());
        Globals::IsFirebaseReady = true;
        return;
    }
    Utils::LogError("Could not resolve all Firebase dependencies: " + ToString(status));
    if (Toast* toast = Toast::Instance())
        toast->Show("Required dependencies not available on the device");
}

void FirebaseManager::MarkFirebaseReady()
{
    if (Globals::IsFirebaseReady)
        return;
    // Once the game has left the Init scene the fail-safe no longer applies and the flag stays as
    // it is.
    if (engine::SceneManager::GetActiveScene().name() != Constants::SceneName::Init)
        return;
    Utils::LogError("Firebase is not ready yet. Marking it ready as a fail-safe");
    Globals::IsFirebaseReady = true;
}

engine::Future<FirebaseManager::DependencyStatus> FirebaseManager::DefaultDependencyCheck(engine::Owner owner)
{
    engine::Promise<DependencyStatus> promise;
    // Completed from a posted call, so the future is returned first and the result arrives later,
    // as with a check that takes time.
    engine::MainThread::Post([promise]() mutable { promise.Complete(DependencyStatus::Available); }, owner);
    return promise.GetFuture();
}

} // namespace quillora
