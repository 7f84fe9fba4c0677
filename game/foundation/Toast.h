#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

#include <string_view>

namespace quillora {

// The app's one-line messages, one at a time, kept across scene loads (its object must be a root). A toast is a
// copy of GoPrefabToast placed under the current scene's object tagged "ContainerToast": it slides in, stays 3 s
// and slides out. A text asked for while a toast is on screen, or in a scene without a container, is dropped, not
// queued. Toast::Instance()->Show(text).
class Toast : public engine::Singleton<Toast> {
public:
    static constexpr std::string_view kContainerTag = "ContainerToast";

    // Scene data: one toast, a panel with a text.
    engine::Template GoPrefabToast;
    bool isToastInProgress = false;
    // The toast on screen; it goes with its scene.
    engine::Ref<engine::GameObject> instantiatedObj;

    void Awake() override;
    void Show(std::string_view text);

private:
    void HideSelf();
};

} // namespace quillora
