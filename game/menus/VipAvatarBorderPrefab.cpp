/*
 * Fills one border tile from JSON and, on a click, hands its id to the picker, which then updates
 * the marks on its tiles.
 */
#include "game/menus/VipAvatarBorderPrefab.h"

#include "game/foundation/UtilsImages.h"
#include "game/menus/VipEditAvatar.h"

#include "engine/json/JsonView.h"
#include "engine/ui/Image.h"

namespace quillora {

void VipAvatarBorderPrefab::SetData(const engine::Json& data)
{
    const engine::JsonView view(data);
    borderId = view["borderId"].AsInt();
    if (ImageBorder)
        ImageBorder->sprite = Utils::GetAvatarBorder(borderId);
    MarkSelected(view["isSelected"].AsBool());
}

void VipAvatarBorderPrefab::OnClick()
{
    // A picker above the tile in the hierarchy wins; the singleton covers a tile parented
    // elsewhere.
    VipEditAvatar* picker = gameObject().GetComponentInParent<VipEditAvatar>();
    if (!picker)
        picker = VipEditAvatar::Instance();
    if (picker)
        picker->SetAvatarBorder(borderId);
}

} // namespace quillora
