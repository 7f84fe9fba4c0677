/*
 * RunPass hands each active root of the active and persistent scenes to Rebuild, which walks the
 * subtree twice: SettleSizes, then Place. Install ties RunPass to the render phase. The two
 * preferred-size functions only measure; they differ in what they fall back to when an object has
 * no layout element.
 */
#include "engine/ui/Layout.h"

#include "engine/core/FrameHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

Subscription& Hook()
{
    // Created on first use, so Install does not depend on the order in which statics of different
    // files are initialised.
    static Subscription hook;
    return hook;
}

// With several layout elements on one object, the first enabled one in component order decides.
ILayoutElement* ElementOf(const GameObject& o)
{
    for (auto& c : o.components())
        if (c->enabled() && !c->IsDestroyPending())
            if (auto* e = dynamic_cast<ILayoutElement*>(c.get()))
                return e;
    return nullptr;
}

template<class T>
T* Enabled(const GameObject& o)
{
    auto* t = o.GetComponent<T>();
    return t && t->enabled() ? t : nullptr;
}

void SettleSizes(GameObject& o)
{
    for (auto& child : o.children())
        if (child->activeSelf())
            SettleSizes(*child);
    // The fitter goes before the group, so the children are arranged in the fitted size.
    if (auto* fitter = Enabled<ContentSizeFitter>(o))
        fitter->Fit();
    if (auto* group = Enabled<LayoutGroup>(o))
        group->Arrange();
}

// Arranges again because a parent's group may have resized a child after SettleSizes arranged that
// child's contents. Fitters do not run in this walk.
void Place(GameObject& o)
{
    if (auto* group = Enabled<LayoutGroup>(o))
        group->Arrange();
    for (auto& child : o.children())
        if (child->activeSelf())
            Place(*child);
}

} // namespace

void Layout::Install()
{
    // Repeated calls add no second pass while the hook is active.
    if (!Hook().IsActive())
        Hook() = FrameHooks::Add(FramePhase::Render, [] { RunPass(); });
}

void Layout::Rebuild(GameObject& root)
{
    if (!root.ActiveInHierarchy())
        return;
    SettleSizes(root);
    Place(root);
}

void Layout::RunPass()
{
    for (Scene* scene : {&SceneManager::GetActiveScene(), &SceneManager::PersistentScene()}) {
        // Index-based: a layout step never adds roots, but stay safe against a vector that grows.
        for (size_t i = 0; i < scene->roots().size(); ++i)
            if (scene->roots()[i]->activeSelf())
                Rebuild(*scene->roots()[i]);
    }
}

Vec2 Layout::PreferredSize(RectTransform& rect)
{
    if (auto* e = ElementOf(rect.gameObject()))
        return e->PreferredLayoutSize();
    return rect.Size();
}

Vec2 Layout::PreferredContentSize(RectTransform& rect)
{
    if (auto* e = ElementOf(rect.gameObject()))
        return e->PreferredLayoutSize();
    // Starts inverted, so the first child replaces every edge. Edges are scaled around the child's
    // local position: at x 50, with edges -20 and 20 and scale 2, it spans 10 to 90.
    float x0 = std::numeric_limits<float>::max(), y0 = x0;
    float x1 = std::numeric_limits<float>::lowest(), y1 = x1;
    bool any = false;
    for (auto& child : rect.gameObject().children()) {
        if (!child->activeSelf())
            continue;
        const RectTransform& c = child->transform();
        Vec3 p = c.localPosition();
        Rect r = c.rect();
        x0 = std::min(x0, p.x + r.x * c.localScale.x);
        x1 = std::max(x1, p.x + r.xMax() * c.localScale.x);
        y0 = std::min(y0, p.y + r.y * c.localScale.y);
        y1 = std::max(y1, p.y + r.yMax() * c.localScale.y);
        any = true;
    }
    // With no active child the edges are still inverted, so zero is returned instead of their
    // difference.
    return any ? Vec2{x1 - x0, y1 - y0} : Vec2{0, 0};
}

} // namespace engine
