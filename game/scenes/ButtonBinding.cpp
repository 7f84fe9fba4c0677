#include "game/scenes/ButtonBinding.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace quillora::scenes {

void ButtonBinding::Bind(engine::GameObject& button, std::function<void()> onClick)
{
    auto* widget = button.GetComponent<engine::Button>();
    if (!widget) {
        engine::Log::Error("ButtonBinding: '" + button.name + "' has no button");
        return;
    }
    auto* binding = button.GetComponent<ButtonBinding>();
    if (!binding)
        binding = &button.AddComponent<ButtonBinding>();
    binding->subscriptions_.push_back(widget->onClick.Add(std::move(onClick)));
}

} // namespace quillora::scenes
