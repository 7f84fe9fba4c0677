/*
 * Writes the player's name and avatar from the record each time the panel opens. The avatar lookup
 * is static because the border picker draws the same picture.
 */
#include "game/menus/VipPassDetailsTier1.h"

#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsImages.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace quillora {

void VipPassDetailsTier1::ShowOwnAvatar(const engine::Ref<engine::Image>& image)
{
    if (!image)
        return;
    const std::string avatar = Globals::MyUser.AvatarUrl.value_or("");
    // The prefix matches both http and https addresses; other values are taken as built-in avatar
    // ids.
    if (avatar.starts_with("http")) {
        // Only the cache is consulted, so a picture cached later appears at the next call.
        auto cached = Globals::UserAvatars.find(Config::Uid());
        image->sprite = cached != Globals::UserAvatars.end()
                            ? std::optional<engine::Sprite>(cached->second)
                            : Utils::GetSpriteFromResource(Constants::GamePlay::DefaultAvatarUrl);
        return;
    }
    image->sprite = Utils::GetSpriteFromResource(avatar.empty() ? Constants::GamePlay::DefaultAvatarUrl : avatar);
}

void VipPassDetailsTier1::OnEnable()
{
    if (TextDisplayName)
        TextDisplayName->SetText(Globals::MyUser.DisplayName.value_or(""));
    ShowOwnAvatar(ImageAvatar);
}

} // namespace quillora
