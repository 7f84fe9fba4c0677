/*
 * Switches its object off without destroying it.
 */
#include "game/foundation/ToastObject.h"

#include "engine/core/GameObject.h"

namespace quillora {

void ToastObject::Hide() { gameObject().SetActive(false); }

} // namespace quillora
