/*
 * Flattens the scenes into one paint-ordered list. Walker goes through the active scene and then
 * the persistent one, sorting objects into layers as it descends. Collect then orders the layers
 * and joins their lists, so the order inside a layer stays that of the walk.
 */
#include "engine/ui/DrawOrder.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {

namespace {

struct Layer {
    int sortingOrder = 0;
    int sceneIndex = 0;
    int discovery = 0;
    std::vector<GameObject*> objects;
};

struct Walker {
    std::vector<Layer> layers;
    int sceneIndex = 0;

    size_t NewLayer(int order)
    {
        Layer layer;
        layer.sortingOrder = order;
        layer.sceneIndex = sceneIndex;
        layer.discovery = static_cast<int>(layers.size());
        layers.push_back(std::move(layer));
        return layers.size() - 1;
    }

    // The layer is passed as an index because NewLayer can reallocate the vector, which would
    // leave a reference dangling.
    void Walk(GameObject& o, size_t layer, bool isRoot)
    {
        // An inactive object takes its whole subtree out of the list.
        if (!o.activeSelf())
            return;
        // The subtree moves to the new layer. Even with an equal sortingOrder it paints after
        // everything in the parent's layer, later siblings included, because it was discovered
        // later.
        if (auto* canvas = o.GetComponent<Canvas>(); canvas && (isRoot || canvas->overrideSorting))
            layer = NewLayer(canvas->sortingOrder);
        layers[layer].objects.push_back(&o);
        for (auto& child : o.children())
            Walk(*child, layer, false);
    }
};

} // namespace

std::vector<GameObject*> DrawOrder::Collect()
{
    Walker w;
    for (Scene* scene : {&SceneManager::GetActiveScene(), &SceneManager::PersistentScene()}) {
        for (auto& root : scene->roots()) {
            // Walk needs a layer to start with; if the root has a Canvas this one stays empty and
            // adds nothing.
            size_t layer = w.NewLayer(0);
            w.Walk(*root, layer, true);
        }
        ++w.sceneIndex;
    }
    std::stable_sort(w.layers.begin(), w.layers.end(), [](const Layer& a, const Layer& b) {
        if (a.sortingOrder != b.sortingOrder)
            return a.sortingOrder < b.sortingOrder;
        if (a.sceneIndex != b.sceneIndex)
            return a.sceneIndex < b.sceneIndex;
        return a.discovery < b.discovery;
    });
    std::vector<GameObject*> out;
    for (auto& layer : w.layers)
        out.insert(out.end(), layer.objects.begin(), layer.objects.end());
    return out;
}

} // namespace engine
