/*
 * Runs the frame picker on two ids: origFrameId holds what the record said on opening, and
 * currentFrameId follows the clicks that tiles send to SetFrame. The preview shows the first, the
 * tile marks the second. Each opening resets both from the record.
 */
#include "game/menus/VipEditFrame.h"

#include "game/foundation/Globals.h"
#include "game/foundation/UtilsImages.h"
#include "game/foundation/UtilsLog.h"
#include "game/menus/VipFramePrefab.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace quillora {

void VipEditFrame::OnEnable()
{
    origFrameId = currentFrameId = Globals::MyUser.VipPass.FrameId;
    // Remade on every opening, so the marks match the record and not the last unsaved click.
    VipPickerTile::Remake(GoInstantiatedFrameObjs, GoPrefabVipFrame, GoParentView, NUM_FRAMES, "frameId",
                          currentFrameId);
    if (ImageSelectedFrame)
        ImageSelectedFrame->sprite = Utils::GetDrawingFrame(origFrameId);
}

void VipEditFrame::SetFrame(int frameId)
{
    engine::Log::Info("setting frame id: " + std::to_string(frameId));
    currentFrameId = frameId;
    VipPickerTile::MarkOnly(GoInstantiatedFrameObjs, frameId);
}

void VipEditFrame::BtnCloseClicked() { gameObject().SetActive(false); }

// No request saves a frame yet, so the choice stays with the picker.
void VipEditFrame::BtnSaveClicked() { Utils::LogDev("VIP frame not saved: " + std::to_string(currentFrameId)); }

} // namespace quillora
