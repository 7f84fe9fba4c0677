/*
 * Walks from an object up through its parents and folds the settings of each live, enabled group
 * into one value; with no group the result is alpha 1 or true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {

template<class Fn>
void ForEachGroup(const GameObject& object, Fn&& fn)
{
    for (const GameObject* o = &object; o; o = o->parent())
        for (auto* group : o->GetComponents<CanvasGroup>())
            if (group->enabled() && !group->IsDestroyPending())
                fn(*group);
}

} // namespace

float CanvasGroup::AlphaFor(const GameObject& object)
{
    float alpha = 1;
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25.
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object)
{
    bool allowed = true;
    // One false anywhere up the chain decides; an inner group cannot switch it back on.
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object)
{
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.blocksRaycasts; });
    return allowed;
}

} // namespace engine
