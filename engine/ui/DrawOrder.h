#pragma once

#include <vector>

namespace engine {

class GameObject;

// Active objects of the active and persistent scenes in paint order: by canvas layer, then parents before
// children and earlier siblings before later ones. Hit tests walk it backwards.
class DrawOrder {
public:
    static std::vector<GameObject*> Collect();
};

} // namespace engine
