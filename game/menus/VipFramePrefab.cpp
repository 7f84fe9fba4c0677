/*
 * Turns a tile's JSON into its frame picture and mark, and passes a click on to the picker, which
 * sets the marks of the whole row.
 */
#include "game/menus/VipFramePrefab.h"

#include "game/foundation/UtilsImages.h"
#include "game/menus/VipEditFrame.h"

#include "engine/json/JsonView.h"
#include "engine/ui/Image.h"

namespace quillora {

void VipFramePrefab::SetData(const engine::Json& data)
{
    const engine::JsonView view(data);
    frameId = view["frameId"].AsInt();
    if (ImageFrame)
        ImageFrame->sprite = Utils::GetDrawingFrame(frameId);
    MarkSelected(view["isSelected"].AsBool());
}

void VipFramePrefab::OnClick()
{
    // The singleton is only the fallback for a tile with no picker above it.
    VipEditFrame* picker = gameObject().GetComponentInParent<VipEditFrame>();
    if (!picker)
        picker = VipEditFrame::Instance();
    if (picker)
        picker->SetFrame(frameId);
}

} // namespace quillora
