/*
 * Fills a toast from a JSON message and hands it to the shared rise, which ends by destroying it.
 * OnEnable sets the zero scale from which that rise grows.
 */
#include "game/foundation/FlyingToastMessage.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/json/JsonView.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/account/CommonCloudApis.h"
#include "game/foundation/FlyingMotion.h"

namespace quillora {

void FlyingToastMessage::OnEnable() { gameObject().transform().localScale = {0, 0, 0}; }

void FlyingToastMessage::Show(const engine::Json& data)
{
    const engine::JsonView view(data);
    // Other types keep the background colour already set.
    if (view["type"].AsInt() == DrawingLiked && ImageBackground)
        ImageBackground->color = ColorDrawingLiked;
    if (TextMessage)
        TextMessage->SetText(view["message"].Text());
    // Without the cloud service the toast still rises, its avatar unchanged.
    if (CommonCloudApis* apis = CommonCloudApis::Instance(); apis && ImageAvatar)
        apis->SetAvatarImage(view["uid"].OptText(), view["avatarUrl"].OptText(), ImageAvatar);
    FlyUpAndDestroy(gameObject(), kRise);
}

} // namespace quillora
