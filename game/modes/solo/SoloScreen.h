#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/gfx/Color.h"
#include "engine/ui/Sequence.h"

#include <string>

namespace engine {
class Component;
class Image;
class Text;
} // namespace engine

namespace quillora {

// The few scene calls that every solo screen makes, each a no-op when its object or component is not there.
namespace SoloScreen {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
void SetText(const engine::Ref<engine::Text>& text, const std::string& value);
// The scene shell's spinner.
void ShowLoading(bool shown);
// A toast through the solo controller.
void Toast(const std::string& text);
void ClickSound();
// Whether the cached VIP pass of another player is active (VipUsers).
bool IsCachedVipActive(const std::string& uid);
// The streak icon's endless pulse: to colorTo in half seconds, back to white in as many; it dies with owner.
engine::Sequence PulseStreak(engine::Component& owner, const engine::Ref<engine::Image>& image, engine::Color colorTo,
                             float half);

} // namespace SoloScreen

} // namespace quillora
