#include "game/scenes/BannedDeviceScene.h"

#include "game/foundation/BannedDeviceHandler.h"
#include "game/scenes/ButtonBinding.h"
#include "game/scenes/SceneCanvas.h"
#include "game/scenes/Widgets.h"

#include "engine/core/Ref.h"

namespace quillora::scenes {

void BuildBannedDeviceScene(engine::Scene& scene)
{
    const engine::Color button{0.95f, 0.6f, 0.15f, 1};
    engine::GameObject& canvas = BuildSceneCanvas(scene);
    Widgets::AddImage(canvas, {0.25f, 0.08f, 0.1f, 1}, false);
    auto& handler = canvas.AddComponent<BannedDeviceHandler>();
    Widgets::AddText(Widgets::Panel(canvas, "TextBanned", {0.5f, 0.5f}, {0, 300}, {960, 300}),
                     "This device has been banned.", 56, engine::Color::white);
    engine::GameObject& notify =
        Widgets::Button(canvas, "BtnNotify", {0.5f, 0.5f}, {0, -50}, {600, 130}, button, "TextNotify", "Contact us", 44);
    engine::GameObject& exit =
        Widgets::Button(canvas, "BtnExit", {0.5f, 0.5f}, {0, -230}, {600, 130}, button, "TextExit", "Exit", 44);
    engine::GameObject& form = Widgets::Stretched(canvas, "PopupNotifyForm");
    Widgets::AddImage(form, {0, 0, 0, 0.7f});
    Widgets::AddText(Widgets::Panel(form, "TextTitle", {0.5f, 0.5f}, {0, 300}, {900, 100}), "Contact us", 50,
                     engine::Color::white);
    engine::GameObject& close =
        Widgets::Button(form, "BtnCloseNotifyForm", {0.5f, 0.5f}, {0, -300}, {300, 110}, button, "TextClose", "Close", 40);
    form.SetActive(false);
    handler.PrefabPopupNotifyForm = form;

    engine::Ref<BannedDeviceHandler> target(&handler);
    ButtonBinding::Bind(notify, [target] {
        if (target)
            target->NotifyClicked();
    });
    ButtonBinding::Bind(exit, [target] {
        if (target)
            target->ExitClicked();
    });
    engine::Ref<engine::GameObject> formRef(&form);
    ButtonBinding::Bind(close, [formRef] {
        if (formRef)
            formRef->SetActive(false);
    });
    AddSceneShell(canvas);
}

} // namespace quillora::scenes
