#include "game/foundation/PopupNotEnoughCoins.h"

#include "engine/core/GameObject.h"
#include "game/foundation/CallHook.h"
#include "game/foundation/SceneHandler.h"

namespace quillora {

void PopupNotEnoughCoins::BtnCloseClicked() { gameObject().SetActive(false); }
void PopupNotEnoughCoins::BtnNoClicked() { gameObject().SetActive(false); }

void PopupNotEnoughCoins::BtnYesClicked()
{
    gameObject().SetActive(false);
    SceneHandler* shell = SceneHandler::Instance();
    if (!shell)
        return;
    shell->ShowShop();
    // The popup is hidden by now; the shell, which stays, waits for the shop to open.
    shell->Invoke("ShowShopCoins", kShowCoinsDelaySecs,
                  [] { CallHook(ShowShopCoins, "PopupNotEnoughCoins", "the shop's coins section"); });
}

} // namespace quillora
