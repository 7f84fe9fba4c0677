#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/gfx/Sprite.h"

#include <optional>
#include <string>

namespace engine {
class Image;
}

namespace quillora {

// The popup in which the player picks the age group that limits ad content ("G", "PG", "T", "MA") or skips the
// choice. The choice is stored at once and sent to the server; the popup closes whatever the server answers.
class AgeGate : public engine::Component {
public:
    // Scene data.
    engine::Ref<engine::Image> ImageAgeGroupG;
    engine::Ref<engine::Image> ImageAgeGroupPG;
    engine::Ref<engine::Image> ImageAgeGroupT;
    engine::Ref<engine::Image> ImageAgeGroupMA;
    std::optional<engine::Sprite> SpriteSelected;
    std::optional<engine::Sprite> SpriteDefault;

    std::string selectedContentRating;

    void MarkAgeGroupSelected(const std::string& group);
    void ConfirmAgeSelection();
    void SkipAgeSelection();

    void OnEnable() override;

private:
    void UpdateContentRating();
    engine::Ref<engine::Image> ImageOf(const std::string& group) const;
};

} // namespace quillora
