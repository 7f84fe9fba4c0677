/*
 * Hands the whole game object, not just this component, to Destroy on close.
 */
#include "game/foundation/PopupPowerupsHelp.h"

#include "engine/core/GameObject.h"

namespace quillora {

void PopupPowerupsHelp::BtnCloseClicked() { engine::Destroy(gameObject()); }

} // namespace quillora
