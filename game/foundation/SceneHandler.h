#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "game/foundation/Constants.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

// The shell of one scene: its loading spinner, shop, ad break, question popup, got-reward and not-enough-coins
// popups, daily-rewards panel and the parent for popups made at run time. Every scene carries one; Instance is set
// when the scene wakes and goes with the scene.
//
// The references are scene data (the scene builder sets them). An operation whose object this scene does not
// have logs an error and does nothing else.
class SceneHandler : public engine::Singleton<SceneHandler> {
public:
    engine::Ref<engine::GameObject> GoLoadingSpinner;
    engine::Ref<engine::GameObject> GoShop;
    engine::Ref<engine::GameObject> ContainerAdBreak;
    // Popups made at run time go under it.
    engine::Ref<engine::GameObject> GoDynamicallyAddedObjects;
    engine::Template PrefabFriendsList;
    engine::Template PrefabUpdateAvailable;
    engine::Ref<engine::GameObject> GoPopupNotEnoughCoins;
    // Carries PopupHandler.
    engine::Ref<engine::GameObject> GoPopupQuestion;
    engine::Ref<engine::GameObject> GoPopupGotReward;
    engine::Ref<engine::GameObject> GoPopupDailyRewards;
    // The drawing pads that popups park in the multiplayer and solo scenes.
    std::vector<engine::Ref<engine::GameObject>> GoDrawingPads;

    // No counting: one hide hides the spinner whatever number of shows came before.
    void ShowLoading();
    void HideLoading();

    // Sends "ShopShown" and shows the shop.
    void ShowShop();
    void HideShop();
    // Marks the items page for the shop, then shows the shop 0.1 s later.
    void ShowItemsShop();
    // The shop calls it when it closes: clears the three page marks and tells the current mode's screens.
    void ShopClosed();

    // Fills Globals::PopupDetails and shows the question popup; its primary button runs the action of popupType.
    void AskQuestion(std::string title, std::string message, int numActionButtons, std::string textYesButton,
                     std::string textNoButton, Constants::PopupType popupType, std::optional<std::string> data = {},
                     bool isCloseButtonToBeShown = true);
    // One button, no close button, no action.
    void ShowPopupWithMessage(std::string title, std::string message, std::string textCloseButton);
    void HidePopupQuestion();

    void ShowPopupNotEnoughCoins();
    void HidePopupNotEnoughCoins();
    // Stores the amount in Globals::CurrentRewardAmount for the popup to show.
    void ShowPopupGotReward(int rewardAmount);
    void HidePopupGotReward();
    void ShowDailyRewards();
    void ShowAdBreak();

    // A new copy of the template under GoDynamicallyAddedObjects.
    void ShowFriendsList();
    void ShowUpdateAvailablePopup();

    // "Go back?" with the main menu as the yes action.
    void ShowBackConfirmationAppPopup();

    // A mail to the support address with the player's name in the subject and the uid and version in the body.
    void OpenSendMail();
    // URL-escaped, with every "+" (an escaped space) as "%20", which mail apps read as a space.
    static std::string EscapeUrl(std::string_view text);

    // The ads SDK's inspector; its outcome is logged when it closes.
    void ShowAdsInspector();
    void ShowInterstitialAd();

private:
    void SetShown(const engine::Ref<engine::GameObject>& object, bool shown, std::string_view what);
    void AddFromTemplate(const engine::Template& prefab, std::string_view what);
};

} // namespace quillora
