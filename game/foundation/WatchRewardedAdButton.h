#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/gfx/Sprite.h"

#include <optional>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace quillora {

// The main menu's rewarded-ad button: it offers the user record's next ad reward and, when pressed, shows a
// rewarded ad whose reward the server grants (the generic route of AdsManager).
class WatchRewardedAdButton : public engine::Component {
public:
    // The first button that wakes.
    static WatchRewardedAdButton* Instance() { return instance_; }

    // Scene data.
    engine::Ref<engine::Text> TextCurrentRewardCount;
    engine::Ref<engine::Image> ImageCurrentReward;
    std::optional<engine::Sprite> SpriteScore2x;
    std::optional<engine::Sprite> SpriteBomb;
    std::optional<engine::Sprite> SpriteChangeGuess;
    std::optional<engine::Sprite> SpriteCoin;

    void SetNextRewardDetails();
    void ShowRewardedAd();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline WatchRewardedAdButton* instance_ = nullptr;
    engine::Subscription recordUpdates_;
};

} // namespace quillora
