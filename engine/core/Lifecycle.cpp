/*
 * Carries components from Awake through Start and the frame phases to OnDestroy, and makes the
 * tree edits that set those hooks off. Each pass first copies its components into a list of Refs
 * and rechecks each one at its turn, because hooks may change the tree meanwhile. The flags
 * awoken_, enableCalled_ and started_ record which hooks have run, which keeps OnEnable paired
 * with OnDisable and Start to one call. Destruction takes two steps: QueueDestroy marks and
 * queues, then ProcessDestroyQueue runs the closing hooks and frees.
 */
#include "engine/core/Lifecycle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Invoker.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <variant>

namespace engine {

namespace {

// Confines an exception to the hook that threw, so the pass goes on to the next component. Callers
// set their flags before calling, so a hook that throws still counts as having run.
template<class Fn>
void Guard(const char* hook, Component& c, Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of a component on '" + c.gameObject().name + "' threw: " + e.what());
    } catch (...) {
        Log::Error(std::string(hook) + " of a component on '" + c.gameObject().name + "' threw");
    }
}

// Components of a subtree, pre-order, components in add order; objects inactive in the hierarchy only when asked.
void Collect(GameObject& o, bool activeOnly, std::vector<Ref<Component>>& out)
{
    // One inactive object cuts off its whole subtree. Ancestors above the starting object are not
    // looked at here; Wake tests ActiveInHierarchy() for that.
    if (activeOnly && !o.activeSelf())
        return;
    for (auto& c : o.components())
        out.emplace_back(c.get());
    for (auto& child : o.children())
        Collect(*child, activeOnly, out);
}

std::vector<Ref<Component>> CollectScenes(bool activeOnly)
{
    std::vector<Ref<Component>> out;
    for (Scene* scene : {&SceneManager::GetActiveScene(), &SceneManager::PersistentScene()})
        for (auto& root : scene->roots())
            Collect(*root, activeOnly, out);
    return out;
}

using Queued = std::variant<Ref<GameObject>, Ref<Component>>;
std::vector<Queued>& DestroyQueue()
{
    static std::vector<Queued> queue;
    return queue;
}

} // namespace

Lifecycle::BuildScope::BuildScope(GameObject* root) : root_(root) { ++buildDepth_; }

Lifecycle::BuildScope::~BuildScope()
{
    // Inner scopes only count down. The count must reach zero before the wake-up, since Activate
    // returns at once while Building() is true. A scene, if set, takes precedence over the root.
    if (--buildDepth_ > 0)
        return;
    if (scene_)
        WakeScene(*scene_);
    else if (root_ && root_->ActiveInHierarchy())
        Activate(*root_);
}

GameObject& Lifecycle::CreateRoot(Scene& scene, std::string name)
{
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    object->scene_ = &scene;
    // The object lives on the heap, so this reference stays good when the pointer moves into the
    // vector and when the vector grows.
    GameObject& ref = *object;
    scene.roots_.push_back(std::move(object));
    return ref;
}

GameObject& Lifecycle::CreateChild(GameObject& parent, std::string name)
{
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    // Only parent_ is set: scene_ is kept on roots, and Reparent clears it when a root becomes a
    // child.
    object->parent_ = &parent;
    GameObject& ref = *object;
    parent.children_.push_back(std::move(object));
    return ref;
}

void Lifecycle::Attach(GameObject& object, std::unique_ptr<Component> component)
{
    Component& c = *component;
    c.gameObject_ = &object;
    object.components_.push_back(std::move(component));
    // During a build, or under an inactive object, the component is only stored; a later Activate
    // or WakeScene wakes it.
    if (!Building() && object.ActiveInHierarchy()) {
        // Set before the hook runs, so an activation triggered from inside Awake does not wake
        // this component a second time.
        c.awoken_ = true;
        c.wokeInFrame_ = Time::frameCount();
        Guard("Awake", c, [&] {
            c.EngineAwake();
            c.Awake();
        });
        // Awake may have disabled the component, or toggled it so that SetComponentEnabled already
        // called OnEnable; both cases are tested again here.
        if (c.isActiveAndEnabled() && !c.enableCalled_) {
            c.enableCalled_ = true;
            Guard("OnEnable", c, [&] { c.OnEnable(); });
        }
    }
}

void Lifecycle::Activate(GameObject& root)
{
    if (Building())
        return;
    std::vector<Ref<Component>> list;
    Collect(root, true, list);
    Wake(list);
}

// Expects the activity change to have been made already: it looks for components that had OnEnable
// but no longer count as active. Inactive objects are collected too, as the subtree is inactive by
// now.
void Lifecycle::Deactivate(GameObject& root)
{
    std::vector<Ref<Component>> list;
    Collect(root, false, list);
    for (auto& ref : list) {
        Component* c = ref.get();
        if (!c || !c->enableCalled_ || c->isActiveAndEnabled())
            continue;
        c->enableCalled_ = false;
        Guard("OnDisable", *c, [&] { c->OnDisable(); });
    }
    // Routines stop only after every OnDisable has run, and only on objects that are still
    // inactive, since a hook may have switched one back on.
    for (auto& ref : list)
        if (Component* c = ref.get(); c && !c->gameObject().ActiveInHierarchy())
            RoutineScheduler::StopAll(*c);
}

void Lifecycle::WakeScene(Scene& scene)
{
    // One activation for the whole scene.
    std::vector<Ref<Component>> list;
    for (auto& root : scene.roots())
        Collect(*root, true, list);
    Wake(list);
}

void Lifecycle::Wake(std::vector<Ref<Component>>& list)
{
    // Every Awake first, then every OnEnable, so an OnEnable can use any sibling's Instance.
    for (auto& ref : list) {
        // An earlier Awake in this list may have freed, woken or deactivated this one, so nothing
        // from collection time is relied on.
        Component* c = ref.get();
        if (!c || c->awoken_ || !c->gameObject().ActiveInHierarchy())
            continue;
        c->awoken_ = true;
        c->wokeInFrame_ = Time::frameCount();
        Guard("Awake", *c, [&] {
            c->EngineAwake();
            c->Awake();
        });
    }
    for (auto& ref : list) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || c->enableCalled_)
            continue;
        c->enableCalled_ = true;
        Guard("OnEnable", *c, [&] { c->OnEnable(); });
    }
}

// The new state is stored even when the object is inactive; OnEnable then waits for Activate.
// Disabling stops no routines here, unlike deactivating the object.
void Lifecycle::SetComponentEnabled(Component& c, bool on)
{
    if (c.enabled_ == on)
        return;
    c.enabled_ = on;
    if (on && c.isActiveAndEnabled() && !c.enableCalled_) {
        c.enableCalled_ = true;
        Guard("OnEnable", c, [&] { c.OnEnable(); });
    } else if (!on && c.enableCalled_) {
        c.enableCalled_ = false;
        Guard("OnDisable", c, [&] { c.OnDisable(); });
    }
}

std::vector<std::unique_ptr<GameObject>>& Lifecycle::RootsOf(GameObject& root)
{
    // A root with no scene recorded is looked up in the active scene.
    Scene* scene = root.scene_ ? root.scene_ : &SceneManager::GetActiveScene();
    return scene->roots_;
}

void Lifecycle::Reparent(GameObject& object, GameObject* newParent)
{
    if (object.parent_ == newParent)
        return;
    // Hooks depend on activity before and after the move, so moving between two active parents
    // calls neither OnEnable nor OnDisable.
    bool wasActive = object.ActiveInHierarchy();
    std::unique_ptr<GameObject> owned;
    auto& from = object.parent_ ? object.parent_->children_ : RootsOf(object);
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == &object) {
            // Ownership is taken out first, so erase removes an empty pointer and not the object.
            owned = std::move(*it);
            from.erase(it);
            break;
        }
    if (!owned)
        return;
    // Read before parent_ and scene_ are overwritten, while the object's old place can still be
    // found. A child that becomes a root stays in this scene.
    Scene* scene = object.scene();
    if (newParent) {
        object.parent_ = newParent;
        object.scene_ = nullptr;
        newParent->children_.push_back(std::move(owned));
    } else {
        object.parent_ = nullptr;
        object.scene_ = scene ? scene : &SceneManager::GetActiveScene();
        object.scene_->roots_.push_back(std::move(owned));
    }
    bool nowActive = object.ActiveInHierarchy();
    if (wasActive && !nowActive)
        Deactivate(object);
    else if (!wasActive && nowActive)
        Activate(object);
}

void Lifecycle::MoveToScene(GameObject& root, Scene& scene)
{
    // Only roots can move; children follow with their root. No hook is called for the change of
    // scene.
    if (root.parent_ || root.scene_ == &scene)
        return;
    auto& from = RootsOf(root);
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == &root) {
            auto owned = std::move(*it);
            from.erase(it);
            root.scene_ = &scene;
            scene.roots_.push_back(std::move(owned));
            return;
        }
}

void Lifecycle::QueueDestroy(GameObject& object)
{
    // The pending mark makes a second request a no-op, so an object is queued once.
    if (object.IsDestroyPending())
        return;
    object.MarkDestroyPending();
    DestroyQueue().emplace_back(Ref<GameObject>(object));
}

void Lifecycle::QueueDestroy(Component& component)
{
    if (component.IsDestroyPending())
        return;
    // Tested before the mark is set, so a refused RectTransform does not stay pending. It goes
    // when its GameObject is destroyed.
    if (dynamic_cast<RectTransform*>(&component)) {
        Log::Warning("A RectTransform cannot be destroyed on its own");
        return;
    }
    component.MarkDestroyPending();
    DestroyQueue().emplace_back(Ref<Component>(component));
}

bool Lifecycle::HasQueuedDestroys() { return !DestroyQueue().empty(); }

// Works in full passes over the list: every OnDisable comes before the first OnDestroy. Components
// that never woke get neither hook.
void Lifecycle::DisableAndDestroy(std::vector<Ref<Component>>& list)
{
    for (auto& ref : list) {
        Component* c = ref.get();
        if (c && c->enableCalled_) {
            c->enableCalled_ = false;
            Guard("OnDisable", *c, [&] { c->OnDisable(); });
        }
    }
    // Comes after the OnDisable pass, so routines and timed calls started by those hooks are
    // cancelled as well.
    for (auto& ref : list)
        if (Component* c = ref.get()) {
            RoutineScheduler::StopAll(*c);
            Invoker::CancelAll(*c);
        }
    for (auto& ref : list) {
        Component* c = ref.get();
        if (c && c->awoken_) {
            c->awoken_ = false;
            Guard("OnDestroy", *c, [&] {
                c->OnDestroy();
                c->EngineDestroy();
            });
        }
    }
}

void Lifecycle::ProcessDestroyQueue()
{
    auto& queue = DestroyQueue();
    while (!queue.empty()) {
        // The batch is moved out because hooks may append to the queue while it is walked. If
        // destroying A queues B, B lands in the emptied queue and is handled by the next turn of
        // the outer loop, in the same call.
        auto batch = std::move(queue);
        queue.clear();
        for (auto& item : batch) {
            if (auto* ref = std::get_if<Ref<GameObject>>(&item)) {
                GameObject* o = ref->get();
                if (!o)
                    continue;
                std::vector<Ref<Component>> list;
                Collect(*o, false, list);
                DisableAndDestroy(list);
                // Hooks have just run, so the object is checked again before o is used.
                if (!*ref)
                    continue;
                // Looked up after the hooks, as one of them may have given the object another
                // parent.
                auto& owner = o->parent_ ? o->parent_->children_ : RootsOf(*o);
                for (auto it = owner.begin(); it != owner.end(); ++it)
                    if (it->get() == o) {
                        // The pointer leaves the list before the object is freed, so destructors
                        // do not run in the middle of the erase. The erase invalidates the
                        // iterator, hence the break.
                        auto doomed = std::move(*it);
                        owner.erase(it);
                        doomed.reset();
                        break;
                    }
            } else {
                auto& cref = std::get<Ref<Component>>(item);
                Component* c = cref.get();
                if (!c)
                    continue;
                // Same steps for a single component; its GameObject and siblings stay.
                std::vector<Ref<Component>> list{cref};
                DisableAndDestroy(list);
                if (!cref)
                    continue;
                auto& comps = c->gameObject_->components_;
                for (auto it = comps.begin(); it != comps.end(); ++it)
                    if (it->get() == c) {
                        auto doomed = std::move(*it);
                        comps.erase(it);
                        doomed.reset();
                        break;
                    }
            }
        }
    }
}

namespace {

// Update order: execution order first; equal orders keep hierarchy order (active scene before persistent).
std::vector<Ref<Component>> UpdateOrder()
{
    auto list = CollectScenes(true);
    // The stable sort keeps ties in collected order: A, B, C with orders 0, -5, 0 run as B, A, C.
    // No hook runs between collecting and sorting, so the unchecked access meets only live
    // components.
    std::stable_sort(list.begin(), list.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
        return a.RawUnchecked()->executionOrder < b.RawUnchecked()->executionOrder;
    });
    return list;
}

} // namespace

void Lifecycle::RunStarts()
{
    const uint64_t frame = Time::frameCount();
    for (auto& ref : UpdateOrder()) {
        Component* c = ref.get();
        // A component woken in frame 10 starts in frame 11 at the earliest. One that is disabled
        // at its turn is tried again each frame until it is enabled.
        if (!c || c->started_ || !c->isActiveAndEnabled() || c->wokeInFrame_ >= frame)
            continue;
        c->started_ = true;
        Guard("Start", *c, [&] { c->Start(); });
    }
}

void Lifecycle::RunUpdates()
{
    for (auto& ref : UpdateOrder()) {
        Component* c = ref.get();
        // Checked at its turn, so a component disabled by an earlier Update in this phase is
        // skipped at once.
        if (c && c->started_ && c->isActiveAndEnabled())
            Guard("Update", *c, [&] { c->Update(); });
    }
}

void Lifecycle::RunLateUpdates()
{
    for (auto& ref : UpdateOrder()) {
        Component* c = ref.get();
        if (c && c->started_ && c->isActiveAndEnabled())
            Guard("LateUpdate", *c, [&] { c->LateUpdate(); });
    }
}

void Lifecycle::BroadcastFocus(bool focused)
{
    // Unlike the updates, the broadcasts do not wait for Start: being active and enabled is
    // enough.
    for (auto& ref : CollectScenes(true))
        if (Component* c = ref.get(); c && c->isActiveAndEnabled())
            Guard("OnApplicationFocus", *c, [&] { c->OnApplicationFocus(focused); });
}

void Lifecycle::BroadcastPause(bool paused)
{
    for (auto& ref : CollectScenes(true))
        if (Component* c = ref.get(); c && c->isActiveAndEnabled())
            Guard("OnApplicationPause", *c, [&] { c->OnApplicationPause(paused); });
}

void Lifecycle::BroadcastQuit()
{
    // Only delivers the hook; nothing is disabled or destroyed here.
    for (auto& ref : CollectScenes(true))
        if (Component* c = ref.get(); c && c->isActiveAndEnabled())
            Guard("OnApplicationQuit", *c, [&] { c->OnApplicationQuit(); });
}

void Lifecycle::TearDown(Scene& scene)
{
    std::vector<Ref<Component>> list;
    for (auto& root : scene.roots())
        Collect(*root, false, list);
    DisableAndDestroy(list);
    // The scene's list is emptied before the objects are freed, so code run by their destructors
    // sees no half-destroyed roots.
    auto roots = std::move(scene.roots_);
    scene.roots_.clear();
    roots.clear();
}

} // namespace engine
