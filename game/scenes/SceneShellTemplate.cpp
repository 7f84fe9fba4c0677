#include "game/scenes/SceneShellTemplate.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/account/AdBreak.h"
#include "game/foundation/PopupBase.h"
#include "game/foundation/PopupGotReward.h"
#include "game/foundation/PopupNotEnoughCoins.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/Toast.h"
#include "game/scenes/ButtonBinding.h"
#include "game/scenes/LoadingSpinnerTemplate.h"
#include "game/scenes/PopupQuestionTemplate.h"
#include "game/scenes/Widgets.h"

namespace quillora::scenes {

namespace {

constexpr int kShellLayer = 10;
constexpr int kToastLayer = 100;

} // namespace

engine::GameObject& BuildSceneShell(engine::GameObject& parent)
{
    engine::GameObject& root = Widgets::Stretched(parent, "SceneHandler");
    auto& layer = root.AddComponent<engine::Canvas>();
    layer.overrideSorting = true;
    layer.sortingOrder = kShellLayer;
    auto& shell = root.AddComponent<SceneHandler>();

    shell.GoDynamicallyAddedObjects = Widgets::Stretched(root, "DynamicallyAddedObjects");

    engine::GameObject& question = BuildPopupQuestion(root);
    question.SetActive(false);
    shell.GoPopupQuestion = question;

    engine::GameObject& notEnoughCoins = Widgets::Stretched(root, "PopupNotEnoughCoins");
    Widgets::AddImage(notEnoughCoins, {0, 0, 0, 0.6f});
    notEnoughCoins.AddComponent<PopupBase>();
    auto& coinsPopup = notEnoughCoins.AddComponent<PopupNotEnoughCoins>();
    engine::GameObject& notEnoughPanel = Widgets::Panel(notEnoughCoins, "Popup", {0.5f, 0.5f}, {0, 0}, {900, 500});
    Widgets::AddImage(notEnoughPanel, engine::Color::white);
    Widgets::AddText(Widgets::Panel(notEnoughPanel, "TextNotEnoughCoins", {0.5f, 0.5f}, {0, 100}, {800, 200}),
                     "Not enough coins\nGet more in the shop?", 48, {0.13f, 0.13f, 0.18f, 1});
    engine::Ref<PopupNotEnoughCoins> coins(&coinsPopup);
    ButtonBinding::Bind(Widgets::Button(notEnoughPanel, "BtnNotEnoughCoinsYes", {0.5f, 0}, {-200, 90}, {340, 110},
                                        {0.2f, 0.6f, 0.3f, 1}, "TextYes", "Yes", 44),
                        [coins] { if (coins) coins->BtnYesClicked(); });
    ButtonBinding::Bind(Widgets::Button(notEnoughPanel, "BtnNotEnoughCoinsNo", {0.5f, 0}, {200, 90}, {340, 110},
                                        {0.6f, 0.6f, 0.6f, 1}, "TextNo", "No", 44),
                        [coins] { if (coins) coins->BtnNoClicked(); });
    ButtonBinding::Bind(Widgets::Button(notEnoughPanel, "BtnNotEnoughCoinsClose", {1, 1}, {-50, -50}, {80, 80},
                                        {0.8f, 0.2f, 0.2f, 1}, "TextClose", "X", 40),
                        [coins] { if (coins) coins->BtnCloseClicked(); });
    notEnoughCoins.SetActive(false);
    shell.GoPopupNotEnoughCoins = notEnoughCoins;

    engine::GameObject& gotReward = Widgets::Stretched(root, "ContainerGotReward");
    Widgets::AddImage(gotReward, {0, 0, 0, 0.6f});
    gotReward.AddComponent<PopupBase>();
    auto& rewardPopup = gotReward.AddComponent<PopupGotReward>();
    engine::GameObject& rewardPanel = Widgets::Panel(gotReward, "Popup", {0.5f, 0.5f}, {0, 0}, {900, 560});
    Widgets::AddImage(rewardPanel, engine::Color::white);
    Widgets::AddText(Widgets::Panel(rewardPanel, "TextGotReward", {0.5f, 1}, {0, -90}, {800, 100}), "You got",
                     48, {0.13f, 0.13f, 0.18f, 1});
    rewardPopup.TextRewardAmount = Widgets::AddText(
        Widgets::Panel(rewardPanel, "TextRewardAmount", {0.5f, 0.5f}, {0, 20}, {800, 140}), "", 72,
        {0.85f, 0.6f, 0.1f, 1});
    engine::Ref<PopupGotReward> reward(&rewardPopup);
    ButtonBinding::Bind(Widgets::Button(rewardPanel, "BtnGotRewardClose", {0.5f, 0}, {0, 90}, {400, 110},
                                        {0.2f, 0.6f, 0.3f, 1}, "TextOkay", "Okay", 44),
                        [reward] { if (reward) reward->BtnClosedClicked(); });
    gotReward.SetActive(false);
    shell.GoPopupGotReward = gotReward;

    engine::GameObject& adBreak = Widgets::Stretched(root, "ContainerAdBreak");
    Widgets::AddImage(adBreak, {0, 0, 0, 0.8f});
    auto& breakPanel = adBreak.AddComponent<AdBreak>();
    Widgets::AddText(Widgets::Panel(adBreak, "TextAdBreak", {0.5f, 0.5f}, {0, 200}, {900, 120}), "Ad break", 64,
                     engine::Color::white);
    breakPanel.TextCoinReward = Widgets::AddText(
        Widgets::Panel(adBreak, "TextCoinReward", {0.5f, 0.5f}, {0, 40}, {900, 120}), "", 64, {0.95f, 0.8f, 0.2f, 1});
    breakPanel.TextTimer = Widgets::AddText(Widgets::Panel(adBreak, "TextTimer", {0.5f, 0.5f}, {0, -120}, {300, 120}),
                                            "", 56, engine::Color::white);
    adBreak.SetActive(false);
    shell.ContainerAdBreak = adBreak;

    engine::GameObject& spinner = BuildLoadingSpinner(root);
    spinner.SetActive(false);
    shell.GoLoadingSpinner = spinner;

    // Toasts slide down from above the top edge to just below it.
    engine::GameObject& container = Widgets::Panel(root, "ContainerToast", {0.5f, 1}, {0, -200}, {1080, 200});
    container.tag = std::string(Toast::kContainerTag);
    auto& toastLayer = container.AddComponent<engine::Canvas>();
    toastLayer.overrideSorting = true;
    toastLayer.sortingOrder = kToastLayer;
    return root;
}

} // namespace quillora::scenes
