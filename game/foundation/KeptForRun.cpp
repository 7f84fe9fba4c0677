/*
 * Settles a component's fate at wake-up: a duplicate passes only itself, not its game object, to
 * Destroy.
 */
#include "game/foundation/KeptForRun.h"

#include "engine/core/GameObject.h"

namespace quillora {

bool KeepForRun(engine::Component& component, bool isTheInstance)
{
    if (!isTheInstance) {
        engine::Destroy(component);
        return false;
    }
    if (!component.gameObject().parent())
        engine::DontDestroyOnLoad(component.gameObject());
    return true;
}

} // namespace quillora
