/*
 * Searches a scene's object tree depth first, parents before children and roots in list order,
 * while creation and teardown go through Lifecycle. The name and tag lookups are predicates passed
 * to FindFirst.
 */
#include "engine/core/Scene.h"

#include "engine/core/Lifecycle.h"

namespace engine {

Scene::~Scene() { Lifecycle::TearDown(*this); }

GameObject& Scene::CreateRoot(std::string name) { return Lifecycle::CreateRoot(*this, std::move(name)); }

namespace {

GameObject* FindIn(const GameObject& o, const std::function<bool(const GameObject&)>& pred)
{
    // An inactive object hides its whole subtree, even children whose own flag is active, and the
    // predicate is not called on them.
    if (!o.activeSelf())
        return nullptr;
    if (pred(o))
        return const_cast<GameObject*>(&o);
    for (auto& child : o.children())
        if (auto* hit = FindIn(*child, pred))
            return hit;
    return nullptr;
}

void CollectIn(const GameObject& o, const std::function<bool(const GameObject&)>& pred, std::vector<GameObject*>& out)
{
    if (!o.activeSelf())
        return;
    if (pred(o))
        out.push_back(const_cast<GameObject*>(&o));
    for (auto& child : o.children())
        CollectIn(*child, pred, out);
}

} // namespace

GameObject* Scene::FindFirst(const std::function<bool(const GameObject&)>& pred) const
{
    for (auto& root : roots_)
        if (auto* hit = FindIn(*root, pred))
            return hit;
    return nullptr;
}

// Matches are appended to out, which is not cleared first.
void Scene::FindAll(const std::function<bool(const GameObject&)>& pred, std::vector<GameObject*>& out) const
{
    for (auto& root : roots_)
        CollectIn(*root, pred, out);
}

GameObject* Scene::Find(std::string_view name) const
{
    return FindFirst([name](const GameObject& o) { return o.name == name; });
}

GameObject* Scene::FindWithTag(std::string_view tag) const
{
    return FindFirst([tag](const GameObject& o) { return o.tag == tag; });
}

} // namespace engine
