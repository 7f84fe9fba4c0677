#pragma once

#include "engine/core/Future.h"
#include "engine/core/Owner.h"
#include "engine/core/Singleton.h"
#include "services/db/DbRef.h"

#include <functional>
#include <string>
#include <string_view>

namespace quillora {

// The one access point to the realtime database, and the component that tells the game when the backend client
// is usable (Globals::IsFirebaseReady). Every reference is taken from the database at Constants::Firebase::DbUrl()
// when it is asked for: nothing is cached, so an environment switch applies to the next call.
class FirebaseManager : public engine::Singleton<FirebaseManager> {
public:
    // What the backend client's check of its dependencies on the device can answer.
    enum class DependencyStatus { Available, Missing, UpdateRequired, Disabled, Invalid };
    static std::string ToString(DependencyStatus status);

    // Seconds after Start when the fail-safe marks the backend ready in the Init scene.
    static constexpr float kReadyFailSafeSeconds = 5;

    // Runs the dependency check; answered on a later frame. Until it is replaced (before Start), the check of this
    // build, which always answers Available.
    std::function<engine::Future<DependencyStatus>(engine::Owner)> checkDependencies = DefaultDependencyCheck;

    static services::db::DbRef GetRootReference();
    // An absolute path such as "/users/" + uid.
    static services::db::DbRef GetPathReference(std::string_view path);

    // The fail-safe: sets the readiness flag when it is still unset and the active scene is Init; elsewhere it
    // does nothing.
    void MarkFirebaseReady();

    void Start() override;

private:
    static engine::Future<DependencyStatus> DefaultDependencyCheck(engine::Owner owner);
    void DependenciesChecked(DependencyStatus status);
};

} // namespace quillora
