/*
 * Handles the scene's two buttons; with no form assigned, the contact button does nothing.
 */
#include "game/foundation/BannedDeviceHandler.h"

#include "engine/core/App.h"

namespace quillora {

void BannedDeviceHandler::NotifyClicked()
{
    if (PrefabPopupNotifyForm)
        PrefabPopupNotifyForm->SetActive(true);
}

void BannedDeviceHandler::ExitClicked() { engine::App::RequestQuit(); }

} // namespace quillora
