/*
 * Ties drawing to popups through a shared count and a list of pads private to each popup. Enabling
 * raises the count, records the pads not yet parked and moves them away; disabling puts back only
 * the recorded ones and allows drawing again if this was the last popup.
 */
#include "game/foundation/PopupBase.h"

#include "engine/core/SceneManager.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"

namespace quillora {

std::vector<engine::Ref<engine::GameObject>> PopupBase::PadsOfScene() const
{
    std::vector<engine::Ref<engine::GameObject>> pads;
    const std::string& scene = engine::SceneManager::GetActiveScene().name();
    if (scene == Constants::SceneName::GamePlayParty) {
        if (auto* pad = engine::GameObject::Find("DrawingPadV2"))
            pads.emplace_back(pad);
        if (!IsWithDrawingPad)
            if (auto* demo = engine::GameObject::Find("DemoDrawingPad"))
                pads.emplace_back(demo);
    } else if (scene == Constants::SceneName::GamePlay || scene == Constants::SceneName::GamePlaySolo) {
        if (auto* shell = SceneHandler::Instance())
            for (auto& pad : shell->GoDrawingPads)
                if (pad && pad->ActiveInHierarchy())
                    pads.push_back(pad);
    }
    return pads;
}

void PopupBase::OnEnable()
{
    Globals::NumPopupsActive += 1;
    for (auto& pad : PadsOfScene()) {
        engine::Vec3 at = pad->transform().localPosition();
        // A pad at x 120 is recorded and sent to 3000; a second popup then reads 3000 and skips
        // it, so the parking place is never saved as the pad's home.
        if (at.x == offScreenPosition)
            continue;
        drawingPadsInfo.push_back({pad, at.x, at.y});
    }
    Globals::IsDrawingAllowed = false;
    for (auto& info : drawingPadsInfo)
        info.gameObject->transform().SetLocalPosition({offScreenPosition, offScreenPosition, 0});
}

void PopupBase::OnDisable()
{
    // Tested before the decrement, so 1 means this popup is the last; at 2 drawing stays blocked.
    if (Globals::NumPopupsActive == 1)
        Globals::IsDrawingAllowed = true;
    Globals::NumPopupsActive -= 1;
    // Only x and y were recorded; z comes back as 0.
    for (auto& info : drawingPadsInfo)
        if (info.gameObject)
            info.gameObject->transform().SetLocalPosition({info.xPos, info.yPos, 0});
    // Given back: a later showing must not bring these pads back again while another popup holds them.
    drawingPadsInfo.clear();
}

} // namespace quillora
