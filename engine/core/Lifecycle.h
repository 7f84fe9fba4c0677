#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;
template<class T>
class Ref;
class Scene;

// The engine's side of object lifetime: waking, activation changes, the destroy queue and teardown. Game code
// never calls it directly; GameObject, Component, Scene and the frame loop do.
class Lifecycle {
public:
    // While a build is open (a scene builder or a template), new and activated objects do not wake; closing the
    // outermost build wakes what it made.
    class BuildScope {
    public:
        explicit BuildScope(GameObject* root = nullptr);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
        void SetRoot(GameObject* root) { root_ = root; }
        void SetScene(Scene* scene) { scene_ = scene; }

    private:
        GameObject* root_;
        Scene* scene_ = nullptr;
    };
    static bool Building() { return buildDepth_ > 0; }

    static GameObject& CreateRoot(Scene& scene, std::string name);
    static GameObject& CreateChild(GameObject& parent, std::string name);
    static void Attach(GameObject& object, std::unique_ptr<Component> component);

    // Runs the wake-up for every component of this subtree that has become active and enabled.
    static void Activate(GameObject& root);
    static void Deactivate(GameObject& root);
    static void WakeScene(Scene& scene);
    static void SetComponentEnabled(Component& component, bool on);

    static void Reparent(GameObject& object, GameObject* newParent);
    static void MoveToScene(GameObject& root, Scene& scene);
    static std::vector<std::unique_ptr<GameObject>>& RootsOf(GameObject& root);

    static void QueueDestroy(GameObject& object);
    static void QueueDestroy(Component& component);
    // End of frame: destroys everything queued, including what OnDestroy queues meanwhile.
    static void ProcessDestroyQueue();
    static bool HasQueuedDestroys();

    // Frame phases over the live components of the active and persistent scenes.
    static void RunStarts();
    static void RunUpdates();
    static void RunLateUpdates();
    static void BroadcastFocus(bool focused);
    static void BroadcastPause(bool paused);
    static void BroadcastQuit();

    // Scene unload: OnDisable everywhere, then OnDestroy everywhere, then the tree is freed.
    static void TearDown(Scene& scene);

private:
    static void Wake(std::vector<Ref<Component>>& list);
    static void DisableAndDestroy(std::vector<Ref<Component>>& list);
    static inline int buildDepth_ = 0;
};

} // namespace engine
