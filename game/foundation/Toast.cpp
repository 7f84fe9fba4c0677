/*
 * Shows one message at a time by sliding a copy of the toast template into the scene's container
 * and out again. Show sets the busy flag and schedules HideSelf, which clears the flag and
 * destroys the copy after its slide-out.
 */
#include "game/foundation/Toast.h"

#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "game/foundation/UtilsLog.h"

namespace quillora {

namespace {

constexpr float kHiddenY = 270;
constexpr float kSlideSeconds = 0.5f;
constexpr float kShownSeconds = 3;

} // namespace

void Toast::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void Toast::Show(std::string_view text)
{
    Utils::LogDev("Toast.Show() called for msg: " + std::string(text));
    if (isToastInProgress) {
        Utils::LogDev("Toast in progress. Ignoring new toast.");
        return;
    }
    engine::GameObject* container = engine::GameObject::FindWithTag(kContainerTag);
    if (!container) {
        Utils::LogError("Toast Container not present in scene.");
        return;
    }
    if (!GoPrefabToast) {
        Utils::LogError("Toast: no toast template set");
        return;
    }
    // Set only after the checks above, because HideSelf alone clears it and a message dropped
    // earlier schedules no HideSelf.
    isToastInProgress = true;
    engine::GameObject& toast = engine::Instantiate(GoPrefabToast, *container);
    toast.transform().SetLocalPosition({0, kHiddenY, 0});
    toast.SetActive(true);
    if (auto* label = toast.GetComponentInChildren<engine::Text>())
        label->SetText(std::string(text));
    engine::Tween::AnchorPos(engine::Ref<engine::RectTransform>(toast.transform()), {0, 0}, kSlideSeconds);
    instantiatedObj = toast;
    // The 3 s run from the start of the slide-in, so the toast rests in place for 2.5 s and is
    // gone after about 3.5 s.
    Invoke("HideSelf", kShownSeconds, [this] { HideSelf(); });
}

void Toast::HideSelf()
{
    Utils::LogDev("Toast: HideSelf() called");
    isToastInProgress = false;
    // This toast only: a newer one may be on screen before the slide-out ends.
    engine::Ref<engine::GameObject> toast = instantiatedObj;
    if (!toast)
        return;
    engine::Tween::AnchorPos(engine::Ref<engine::RectTransform>(toast->transform()), {0, kHiddenY}, kSlideSeconds)
        .OnComplete([toast] {
            // Tested again because a scene change during the slide may already have destroyed the
            // toast.
            if (toast)
                engine::Destroy(*toast);
        });
}

} // namespace quillora
