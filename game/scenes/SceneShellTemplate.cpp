#include "game/scenes/SceneShellTemplate.h"

#include "engine/ui/Canvas.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/Toast.h"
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
