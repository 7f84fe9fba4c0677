#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/core/Subscription.h"

#include <functional>
#include <string>

namespace engine {
class Text;
}

namespace quillora {

// The controller of the scene "VipPass": the pass's price and validity, the coin balance, buying a pass with
// coins (not yet offered by the server: the confirmation goes nowhere), activating an owned pass, and the way
// back to the scene that opened it (Globals::BackTargetSceneForVipPass, "MainMenu" by default).
class VipPassHandler : public engine::Singleton<VipPassHandler> {
public:
    // Where the scene reaches the name effect and the ads, which the menu and ads code own. An empty hook is
    // logged and skipped.
    struct MenuHooks {
        // AnimatedText::Animate on that text's object: the VIP name effect.
        std::function<void(engine::GameObject& text)> AnimateText;
        // AdsManager::HideBannerAd.
        std::function<void()> HideBannerAd;
    };
    static inline MenuHooks Menu;
    // Every hook empty again (tests).
    static void ResetMenu();

    // Scene data.
    // The buy-with-coins confirmation and the activation popup.
    engine::Ref<engine::GameObject> GoPopupConfirmation;
    engine::Ref<engine::GameObject> GoPopupActivatePass;
    engine::Ref<engine::Text> TextPassTier1CoinCost;
    // A preview of the animated name.
    engine::Ref<engine::Text> TextName;
    engine::Ref<engine::Text> TextPassValidity;
    engine::Ref<engine::Text> TextCoinsCount;
    engine::Ref<engine::GameObject> GoContainerPurchaseWithCoinButton;
    engine::Ref<engine::GameObject> GoContainerActivateButton;
    // The "valid" badge.
    engine::Ref<engine::GameObject> GoImageValid;
    // The advanced drawing tools among the perks.
    engine::Ref<engine::GameObject> GoAdvancedDrawingTools;

    static constexpr const char* kValidityWithoutPass = "Valid for 30 days from activation";

    // The coin button: the not-enough-coins popup below the price, else the confirmation.
    void BtnBuyWithCoinsClicked();
    // No purchase with coins is offered by the server: the confirmation only closes.
    void BtnConfirmBuyWithCoinsClicked();
    void BtnCloseConfirmationPopupClicked();
    // The activate button: the activation popup.
    void BtnActivateClicked();
    // The activation popup's confirm: "activateVipPass".
    void CallActivatePassApi();
    void BtnCloseActivatePopupClicked();
    void BtnBackClicked();

    // Activate with one or more inactive passes, else the coin button.
    void SetButtonsState();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ActivatePassReplied(const std::string& reply);
    void WriteValidity();
    void WriteCoins();
    void ShowValidBadge();
    static int PassPrice();

    engine::Subscription recordUpdates_;
};

} // namespace quillora
