#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Scene;

// A node of a scene: name, tag, layer, an active flag, a RectTransform, components and ordered children. It owns
// its children and components; a scene owns its root objects.
class GameObject : public Object {
public:
    // A new object under parent, or a root of the active scene. Created active.
    static GameObject& Create(std::string name, GameObject* parent = nullptr);
    static GameObject& Create(std::string name, GameObject& parent) { return Create(std::move(name), &parent); }

    ~GameObject() override;

    std::string tag = "Untagged";
    int layer = 0;

    RectTransform& transform() const { return *transform_; }
    GameObject* parent() const { return parent_; }
    Scene* scene() const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;

    // Adds a component; on an object already active (and not being built) it wakes at once.
    template<class T, class... A>
    T& AddComponent(A&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    // In add order; the transform counts as the first component.
    template<class T>
    T* GetComponent() const
    {
        if constexpr (std::is_base_of_v<T, RectTransform>)
            return static_cast<T*>(transform_.get());
        for (auto& c : components_)
            if (!c->IsDestroyPending())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }
    template<class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        return out;
    }
    // Pre-order from this object; inactive objects are skipped unless asked for.
    template<class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !ActiveInHierarchy())
            return nullptr;
        if (auto* t = GetComponent<T>())
            return t;
        for (auto& child : children_) {
            if (!includeInactive && !child->activeSelf())
                continue;
            if (auto* t = child->GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template<class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template<class T>
    T* GetComponentInParent() const
    {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>())
                return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Active objects only, active scene first, then the persistent scene; pre-order, first match.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static GameObject* FindFirst(const std::function<bool(const GameObject&)>& pred);
    static std::vector<GameObject*> FindAll(const std::function<bool(const GameObject&)>& pred);

    // Visits this object and its descendants pre-order; return false from fn to skip a subtree.
    void Visit(const std::function<bool(GameObject&)>& fn);

private:
    friend class Scene;
    friend class Lifecycle;
    friend class RectTransform;
    friend void DontDestroyOnLoad(GameObject&);
    explicit GameObject(std::string name);

    void Attach(std::unique_ptr<Component> component);
    template<class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !ActiveInHierarchy())
            return;
        for (auto* t : GetComponents<T>())
            out.push_back(t);
        for (auto& child : children_)
            if (includeInactive || child->activeSelf())
                child->CollectInChildren<T>(out, includeInactive);
    }

    std::unique_ptr<RectTransform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots only
    bool activeSelf_ = true;
};

// A template: builds a subtree under the given parent and returns its root.
using Template = std::function<GameObject&(GameObject& parent)>;

// Builds a copy of a template under parent; an active copy wakes at once. The copy keeps the template's name.
GameObject& Instantiate(const Template& build, GameObject& parent);

// Destruction takes effect at the end of the frame; until then the object answers normally.
void Destroy(GameObject& object);
void Destroy(GameObject* object);
void Destroy(Component& component);

// Moves a root object into the persistent scene, which outlives scene loads. A child is refused with a warning.
void DontDestroyOnLoad(GameObject& root);

template<class T>
T* FindObjectOfType()
{
    T* found = nullptr;
    GameObject::FindFirst([&](const GameObject& o) {
        found = o.GetComponent<T>();
        return found != nullptr;
    });
    return found;
}

template<class T>
T* Component::GetComponent() const
{
    return gameObject_->GetComponent<T>();
}
template<class T>
T* Component::GetComponentInChildren(bool includeInactive) const
{
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template<class T>
T* Component::GetComponentInParent() const
{
    return gameObject_->GetComponentInParent<T>();
}

} // namespace engine
