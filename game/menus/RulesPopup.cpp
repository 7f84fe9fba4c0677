/*
 * Closing destroys the popup's whole object, so each showing needs a fresh instance.
 */
#include "game/menus/RulesPopup.h"

#include "engine/core/GameObject.h"

namespace quillora {

void RulesPopup::BtnCloseClicked() { engine::Destroy(gameObject()); }

} // namespace quillora
