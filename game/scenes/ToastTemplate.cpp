/*
 * Builds a 960 x 140 toast with an empty, centred text box of 900 x 120, which leaves a margin of
 * 30 at the sides and 10 above and below.
 */
#include "game/scenes/ToastTemplate.h"

#include "game/foundation/ToastObject.h"
#include "game/scenes/Widgets.h"

namespace quillora::scenes {

engine::GameObject& BuildToast(engine::GameObject& parent)
{
    engine::GameObject& toast = Widgets::Panel(parent, "Toast", {0.5f, 0.5f}, {0, 0}, {960, 140});
    Widgets::AddImage(toast, {0.12f, 0.12f, 0.16f, 0.92f}, false);
    toast.AddComponent<ToastObject>();
    engine::GameObject& text = Widgets::Panel(toast, "TextToast", {0.5f, 0.5f}, {0, 0}, {900, 120});
    Widgets::AddText(text, "", 42, engine::Color::white);
    return toast;
}

} // namespace quillora::scenes
