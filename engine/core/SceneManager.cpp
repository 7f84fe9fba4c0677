/*
 * Keeps the registered scene builders, the active and persistent scenes and at most one pending
 * load in a single static state. LoadScene only records a name; ProcessPendingLoad later tears
 * down the active scene, builds its successor and raises the loaded event. References to the
 * active scene therefore hold only until the next load or Reset.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

#include <map>
#include <memory>
#include <optional>

namespace engine {

namespace {

struct State {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::unique_ptr<Scene> active = std::make_unique<Scene>("");
    std::unique_ptr<Scene> persistent = MakePersistent();
    std::optional<std::string> pending;
    uint64_t loads = 0;
    Event<const std::string&> loaded;

    static std::unique_ptr<Scene> MakePersistent();
};

} // namespace

namespace {

std::unique_ptr<Scene> State::MakePersistent()
{
    auto s = std::make_unique<Scene>("DontDestroyOnLoad");
    return s;
}

State& S()
{
    static State s;
    return s;
}

} // namespace

void SceneManager::Register(std::string name, Builder builder) { S().builders[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) { return S().builders.find(name) != S().builders.end(); }

void SceneManager::LoadScene(std::string_view name)
{
    if (!IsRegistered(name)) {
        Log::Error("LoadScene: no scene named '" + std::string(name) + "'");
        return;
    }
    S().pending = std::string(name);
}

void SceneManager::ReloadCurrentScene() { LoadScene(GetActiveScene().name()); }

bool SceneManager::HasPendingLoad() { return S().pending.has_value(); }

Scene& SceneManager::GetActiveScene() { return *S().active; }

Scene& SceneManager::PersistentScene()
{
    // Set on each access, so a persistent scene created by Reset is marked as well.
    S().persistent->persistent_ = true;
    return *S().persistent;
}

uint64_t SceneManager::LoadCount() { return S().loads; }

Event<const std::string&>& SceneManager::SceneLoaded() { return S().loaded; }

void SceneManager::ProcessPendingLoad()
{
    auto& s = S();
    if (!s.pending)
        return;
    std::string name = std::move(*s.pending);
    // Cleared before any scene code runs, so a LoadScene call from a builder or a loaded handler
    // stays pending for the next call.
    s.pending.reset();
    auto it = s.builders.find(name);
    if (it == s.builders.end())
        return;
    // The old tree goes completely before the new one is built, so singletons of the new scene win.
    Lifecycle::TearDown(*s.active);
    Lifecycle::ProcessDestroyQueue();
    // Replaced before the builder runs, so GetActiveScene already returns the new scene there.
    s.active = std::make_unique<Scene>(name);
    {
        Lifecycle::BuildScope scope;
        scope.SetScene(s.active.get());
        try {
            it->second(*s.active);
        } catch (const std::exception& e) {
            // After a failed build the new scene stays active with whatever was created, and the
            // load is still counted and announced.
            Log::Error("Building scene '" + name + "' threw: " + e.what());
        }
    }
    ++s.loads;
    s.loaded.Raise(name);
}

void SceneManager::Reset(bool forgetRegistrations)
{
    auto& s = S();
    s.pending.reset();
    Lifecycle::TearDown(*s.active);
    Lifecycle::TearDown(*s.persistent);
    // Both scenes are torn down before the queue is processed and the Scene objects are replaced.
    // Subscribers to the loaded event are kept.
    Lifecycle::ProcessDestroyQueue();
    s.active = std::make_unique<Scene>("");
    s.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    s.loads = 0;
    if (forgetRegistrations)
        s.builders.clear();
}

} // namespace engine
