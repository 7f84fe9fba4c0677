#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <vector>

namespace quillora {

// On every popup: while any popup is shown, drawing is not allowed (Globals::NumPopupsActive counts them) and the
// scene's drawing pads are parked out of sight, since a pad draws above the UI. Showing is enabling the popup's
// object, hiding is disabling or destroying it.
//
// Which pads: in "GamePlayParty" the active object named "DrawingPadV2" and, unless the popup shows a pad of its
// own, the active "DemoDrawingPad"; in "GamePlay" and "GamePlaySolo" the active pads of SceneHandler::GoDrawingPads;
// none elsewhere. A pad that another popup has already parked stays that popup's to bring back.
class PopupBase : public engine::Component {
public:
    // The local x and y of one pad this popup parked.
    struct DrawingPadInfo {
        engine::Ref<engine::GameObject> gameObject;
        float xPos = 0;
        float yPos = 0;
    };

    static constexpr float offScreenPosition = 3000;

    // Scene data: the popup shows a drawing pad of its own.
    bool IsWithDrawingPad = false;
    std::vector<DrawingPadInfo> drawingPadsInfo;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<engine::Ref<engine::GameObject>> PadsOfScene() const;
};

} // namespace quillora
