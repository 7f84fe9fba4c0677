/*
 * Builds, activates, walks, searches and retires the nodes of a scene tree. Waking, sleeping,
 * moving and destroying are handed to Lifecycle; SetActive first works out whether such a call is
 * due. Parent links are climbed to the root, which holds the scene pointer, and child lists are
 * followed down for visits. Searches ask the active scene before the persistent one.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

GameObject::GameObject(std::string n) : Object(std::move(n))
{
    // The transform is kept outside components_ and does not pass through Attach, so it is linked
    // here. The parameter n has already been moved from, hence name.
    transform_ = std::make_unique<RectTransform>();
    transform_->gameObject_ = this;
    transform_->name = name;
}

GameObject::~GameObject()
{
    // Children and components go first, so their Refs die while this object still reads as alive to them.
    children_.clear();
    components_.clear();
    // Last, because a component's destructor may still reach the transform through its object.
    transform_.reset();
}

GameObject& GameObject::Create(std::string name, GameObject* parent)
{
    if (parent)
        return Lifecycle::CreateChild(*parent, std::move(name));
    return Lifecycle::CreateRoot(SceneManager::GetActiveScene(), std::move(name));
}

Scene* GameObject::scene() const
{
    const GameObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o->scene_;
}

bool GameObject::ActiveInHierarchy() const
{
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_)
            return false;
    return true;
}

void GameObject::SetActive(bool active)
{
    if (activeSelf_ == active)
        return;
    // Under an inactive parent both readings are false, so only the flag changes and Lifecycle is
    // not called.
    bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    bool nowActive = ActiveInHierarchy();
    if (wasActive == nowActive)
        return;
    if (nowActive)
        Lifecycle::Activate(*this);
    else
        Lifecycle::Deactivate(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) { Lifecycle::Attach(*this, std::move(component)); }

void GameObject::Visit(const std::function<bool(GameObject&)>& fn)
{
    if (!fn(*this))
        return;
    // Indexing, with the size read again each pass, stays valid when fn adds children and
    // children_ reallocates.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->Visit(fn);
}

namespace {

template<class Fn>
GameObject* FirstAcrossScenes(Fn&& pred)
{
    for (Scene* scene : {&SceneManager::GetActiveScene(), &SceneManager::PersistentScene()})
        if (auto* hit = scene->FindFirst(pred))
            return hit;
    return nullptr;
}

} // namespace

GameObject* GameObject::Find(std::string_view name)
{
    return FirstAcrossScenes([name](const GameObject& o) { return o.name == name; });
}

GameObject* GameObject::FindWithTag(std::string_view tag)
{
    return FirstAcrossScenes([tag](const GameObject& o) { return o.tag == tag; });
}

GameObject* GameObject::FindFirst(const std::function<bool(const GameObject&)>& pred) { return FirstAcrossScenes(pred); }

std::vector<GameObject*> GameObject::FindAll(const std::function<bool(const GameObject&)>& pred)
{
    std::vector<GameObject*> out;
    SceneManager::GetActiveScene().FindAll(pred, out);
    SceneManager::PersistentScene().FindAll(pred, out);
    return out;
}

GameObject& Instantiate(const Template& build, GameObject& parent)
{
    // Open while build runs and closed as this function returns, after learning the root. If build
    // throws, it closes without one.
    Lifecycle::BuildScope scope;
    GameObject& root = build(parent);
    scope.SetRoot(&root);
    return root;
}

void Destroy(GameObject& object) { Lifecycle::QueueDestroy(object); }
void Destroy(GameObject* object)
{
    if (object)
        Lifecycle::QueueDestroy(*object);
}
void Destroy(Component& component) { Lifecycle::QueueDestroy(component); }

void DontDestroyOnLoad(GameObject& root)
{
    // A child belongs to its parent and takes its scene from its root, so it cannot change scene
    // alone.
    if (root.parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects ('" + root.name + "' has a parent)");
        return;
    }
    Lifecycle::MoveToScene(root, SceneManager::PersistentScene());
}

} // namespace engine
