/*
 * Builds a half-transparent full-screen cover with a centred, self-rotating icon as its child and
 * returns the cover, so switching that one object on or off affects both.
 */
#include "game/scenes/LoadingSpinnerTemplate.h"

#include "game/foundation/AutoRotate.h"
#include "game/scenes/Widgets.h"

namespace quillora::scenes {

engine::GameObject& BuildLoadingSpinner(engine::GameObject& parent)
{
    engine::GameObject& spinner = Widgets::Stretched(parent, "LoadingSpinner");
    Widgets::AddImage(spinner, {0, 0, 0, 0.5f});
    engine::GameObject& icon = Widgets::Panel(spinner, "SpinnerIcon", {0.5f, 0.5f}, {0, 0}, {160, 160});
    Widgets::AddImage(icon, engine::Color::white, false);
    icon.AddComponent<AutoRotate>();
    return spinner;
}

} // namespace quillora::scenes
