/*
 * Builds the notice that asks the player to update, with fixed wording and one button whose press
 * goes to the UpdateAvailable component on the root. There is no close button, so the panel itself
 * offers no way past the notice. Its signature lets it be stored as a builder and run only when
 * the notice is needed.
 */
#include "game/scenes/UpdateAvailableTemplate.h"

#include "game/foundation/UpdateAvailable.h"
#include "game/scenes/ButtonBinding.h"
#include "game/scenes/Widgets.h"

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace quillora::scenes {

engine::GameObject& BuildUpdateAvailable(engine::GameObject& parent)
{
    engine::GameObject& root = Widgets::Stretched(parent, "PrefabUpdateAvailable");
    Widgets::AddImage(root, {0, 0, 0, 0.75f});
    engine::GameObject& panel = Widgets::Panel(root, "PopupUpdateAvailable", {0.5f, 0.5f}, {0, 0}, {900, 700});
    Widgets::AddImage(panel, engine::Color::white);
    Widgets::AddText(Widgets::Panel(panel, "TextTitle", {0.5f, 1}, {0, -90}, {800, 100}), "Update available", 56,
                     engine::Color::black);
    Widgets::AddText(Widgets::Panel(panel, "TextMessage", {0.5f, 0.5f}, {0, 90}, {800, 160}),
                     "A new version of the game is available.\nPlease update to continue.", 38, engine::Color::black);
    engine::GameObject& hint = Widgets::Panel(panel, "TextInstallManually", {0.5f, 0}, {0, 260}, {800, 150});
    // The hint starts empty; the component gets a reference to it below, so the text can be filled
    // in later.
    auto& hintText = Widgets::AddText(hint, "", 30, engine::Color::black);
    engine::GameObject& button = Widgets::Button(panel, "BtnOpenStore", {0.5f, 0}, {0, 100}, {500, 120},
                                                 {0.2f, 0.6f, 0.3f, 1}, "TextOpenStore", "Update", 44);
    auto& notice = root.AddComponent<UpdateAvailable>();
    notice.TextInstallManually = engine::Ref<engine::Text>(&hintText);
    // The press checks this Ref first, so it does nothing once the notice has been destroyed.
    engine::Ref<UpdateAvailable> target(&notice);
    ButtonBinding::Bind(button, [target] {
        if (target)
            target->OnClick();
    });
    return root;
}

} // namespace quillora::scenes
