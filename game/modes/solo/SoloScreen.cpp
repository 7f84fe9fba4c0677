#include "game/modes/solo/SoloScreen.h"

#include "game/foundation/SceneHandler.h"
#include "game/foundation/SoundManager.h"
#include "game/menus/VipUsers.h"
#include "game/modes/solo/SoloGamePlayHandler.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"

namespace quillora::SoloScreen {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value)
{
    if (text)
        text->SetText(value);
}

void ShowLoading(bool shown)
{
    if (auto* shell = SceneHandler::Instance())
        shown ? shell->ShowLoading() : shell->HideLoading();
}

void Toast(const std::string& text)
{
    if (auto* handler = SoloGamePlayHandler::Instance())
        handler->ShowToast(text);
}

bool IsCachedVipActive(const std::string& uid)
{
    const std::optional<VipPassDetails> details = VipUsers::GetCachedDetails(uid);
    return details && details->IsActive;
}

void ClickSound()
{
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayClickSound();
}

engine::Sequence PulseStreak(engine::Component& owner, const engine::Ref<engine::Image>& image, engine::Color colorTo,
                             float half)
{
    engine::Sequence pulse = engine::Tween::Sequence(engine::Owner(&owner));
    if (!image)
        return pulse;
    pulse.Append(engine::Tween::Color(image, colorTo, half))
        .Append(engine::Tween::Color(image, engine::Color::white, half))
        .Loops(-1);
    return pulse;
}

} // namespace quillora::SoloScreen
