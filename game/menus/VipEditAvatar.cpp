/*
 * Opening copies the border from the player's record into both ids and remakes the tiles. A tile's
 * click comes back through SetAvatarBorder, which moves only currentBorderId and the marks. The
 * record is not written here, so reopening starts from the recorded border again.
 */
#include "game/menus/VipEditAvatar.h"

#include "game/foundation/Globals.h"
#include "game/foundation/UtilsImages.h"
#include "game/foundation/UtilsLog.h"
#include "game/menus/VipAvatarBorderPrefab.h"
#include "game/menus/VipPassDetailsTier1.h"

#include "engine/ui/Image.h"

namespace quillora {

void VipEditAvatar::OnEnable()
{
    origBorderId = currentBorderId = Globals::MyUser.VipPass.AvatarBorderId;
    // The tiles get ids 0 to 8, so a recorded border outside that range leaves none marked.
    VipPickerTile::Remake(goInstantiatedBorderObjs, GoPrefabAvatarBorder, GoParentView, NUM_BORDERS, "borderId",
                          currentBorderId);
    VipPassDetailsTier1::ShowOwnAvatar(ImageAvatar);
    if (ImageSelectedAvatarBorder)
        ImageSelectedAvatarBorder->sprite = Utils::GetAvatarBorder(origBorderId);
}

void VipEditAvatar::SetAvatarBorder(int borderId)
{
    currentBorderId = borderId;
    VipPickerTile::MarkOnly(goInstantiatedBorderObjs, borderId);
}

void VipEditAvatar::BtnCloseClicked() { gameObject().SetActive(false); }

// No request saves a border yet, so the choice stays with the picker.
void VipEditAvatar::BtnSaveClicked() { Utils::LogDev("VIP avatar border not saved: " + std::to_string(currentBorderId)); }

} // namespace quillora
