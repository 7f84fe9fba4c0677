/*
 * Builds the parts that scenes share and stores references to them in a SceneHandler, through
 * which other code reaches them. Siblings stack in the order they are made, so the sequence of
 * calls decides what covers what, while two nested canvases lift the shell and its toasts onto
 * layers of their own.
 */
#include "game/scenes/SceneShellTemplate.h"

#include "engine/ui/Canvas.h"
#include "game/foundation/PopupBase.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/Toast.h"
#include "game/scenes/LoadingSpinnerTemplate.h"
#include "game/scenes/PopupQuestionTemplate.h"
#include "game/scenes/Widgets.h"

namespace quillora::scenes {

namespace {

// The toast layer must stay above the shell layer, or an open popup would cover the toasts.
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

    // Made first so that the popups and the spinner below lie over whatever is added here at run
    // time.
    shell.GoDynamicallyAddedObjects = Widgets::Stretched(root, "DynamicallyAddedObjects");

    engine::GameObject& question = BuildPopupQuestion(root);
    question.SetActive(false);
    shell.GoPopupQuestion = question;

    // Its buttons (watch an ad, open the shop) come with the small popups.
    engine::GameObject& notEnoughCoins = Widgets::Stretched(root, "PopupNotEnoughCoins");
    Widgets::AddImage(notEnoughCoins, {0, 0, 0, 0.6f});
    notEnoughCoins.AddComponent<PopupBase>();
    engine::GameObject& notEnoughPanel = Widgets::Panel(notEnoughCoins, "Popup", {0.5f, 0.5f}, {0, 0}, {900, 500});
    Widgets::AddImage(notEnoughPanel, engine::Color::white);
    Widgets::AddText(Widgets::Panel(notEnoughPanel, "TextNotEnoughCoins", {0.5f, 0.5f}, {0, 0}, {800, 200}),
                     "Not enough coins", 56, {0.13f, 0.13f, 0.18f, 1});
    notEnoughCoins.SetActive(false);
    shell.GoPopupNotEnoughCoins = notEnoughCoins;

    engine::GameObject& spinner = BuildLoadingSpinner(root);
    spinner.SetActive(false);
    shell.GoLoadingSpinner = spinner;

    // Toasts slide down from above the top edge to just below it.
    engine::GameObject& container = Widgets::Panel(root, "ContainerToast", {0.5f, 1}, {0, -200}, {1080, 200});
    // The tag comes from Toast's own constant, so both sides agree on it. Unlike the other parts,
    // the container is not stored in the SceneHandler.
    container.tag = std::string(Toast::kContainerTag);
    auto& toastLayer = container.AddComponent<engine::Canvas>();
    toastLayer.overrideSorting = true;
    toastLayer.sortingOrder = kToastLayer;
    return root;
}

} // namespace quillora::scenes
