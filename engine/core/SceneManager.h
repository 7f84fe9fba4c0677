#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Scene loading. A load is carried out at the end of the frame that asked for it; the last request of a frame
// wins; an unknown name is logged and ignored. The old scene's components get OnDisable (all of them first), then
// OnDestroy, then the tree is freed; the builder makes the new tree and its active objects wake.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void Register(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);

    static void LoadScene(std::string_view name);
    static void ReloadCurrentScene();
    static bool HasPendingLoad();

    static Scene& GetActiveScene();
    static Scene& PersistentScene();
    static uint64_t LoadCount();

    // Raised after the new scene has woken.
    static Event<const std::string&>& SceneLoaded();

    // Frame loop: carries out the pending load, if any.
    static void ProcessPendingLoad();

    // Frees every scene and forgets pending loads; registrations stay unless asked.
    static void Reset(bool forgetRegistrations = false);
};

} // namespace engine
