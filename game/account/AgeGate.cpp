/*
 * Lets the player pick or skip an age group, stores the outcome in Config and sends it to the
 * server. A pick lives in selectedContentRating, with its image as the visible mark, until it is
 * confirmed. Confirming and skipping both write Config first and then share one sending step,
 * which reads the rating back from there. The popup destroys itself at the end of that step.
 */
#include "game/account/AgeGate.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/account/CommonCloudApis.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsLog.h"

namespace quillora {

void AgeGate::OnEnable()
{
    const std::string stored = Config::AdContentRating();
    // Only a real earlier pick is restored, so after a skip the popup opens with nothing marked.
    if (stored != Constants::AdContentRating::NotSelected && stored != Constants::AdContentRating::Skipped)
        MarkAgeGroupSelected(stored);
}

engine::Ref<engine::Image> AgeGate::ImageOf(const std::string& group) const
{
    if (group == Constants::AdContentRating::G)
        return ImageAgeGroupG;
    if (group == Constants::AdContentRating::PG)
        return ImageAgeGroupPG;
    if (group == Constants::AdContentRating::T)
        return ImageAgeGroupT;
    if (group == Constants::AdContentRating::MA)
        return ImageAgeGroupMA;
    return {};
}

void AgeGate::MarkAgeGroupSelected(const std::string& group)
{
    // All four are reset first, so at most one image carries the selected sprite. An unknown group
    // marks none but is still kept as the selection.
    for (const auto& image : {ImageAgeGroupG, ImageAgeGroupPG, ImageAgeGroupT, ImageAgeGroupMA})
        if (image)
            image->sprite = SpriteDefault;
    selectedContentRating = group;
    if (auto image = ImageOf(group))
        image->sprite = SpriteSelected;
}

void AgeGate::ConfirmAgeSelection()
{
    if (selectedContentRating.empty()) {
        if (Toast* toast = Toast::Instance())
            toast->Show("Please select your age");
        return;
    }
    Config::SetAdContentRating(selectedContentRating);
    UpdateContentRating();
}

void AgeGate::SkipAgeSelection()
{
    Utils::LogDev("User didn't select age. Marking skipped");
    Config::SetAdContentRating(Constants::AdContentRating::Skipped);
    UpdateContentRating();
}

void AgeGate::UpdateContentRating()
{
    CommonCloudApis* apis = CommonCloudApis::Instance();
    if (!apis) {
        Utils::LogError("AgeGate: no cloud calls to update the content rating");
        // The rating is already in Config by now, so closing here loses only the server update.
        engine::Destroy(gameObject());
        return;
    }
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->ShowLoading();
    // The callback holds a reference to the object instead of this, since the popup may be gone
    // before the reply arrives.
    engine::Ref<engine::GameObject> self(gameObject());
    apis->UpdateContentRating(Config::AdContentRating(), [self](const std::string& reply) {
        if (SceneHandler* shell = SceneHandler::Instance())
            shell->HideLoading();
        Utils::LogDev("Content rating updated: response: " + reply);
        if (self)
            engine::Destroy(*self);
    });
}

} // namespace quillora
