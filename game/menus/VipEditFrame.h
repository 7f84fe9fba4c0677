#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

#include <vector>

namespace engine {
class Image;
}

namespace quillora {

class VipFramePrefab;

// The drawing-frame picker: the frame current when it opened, and one tile per frame. A choice is not stored: the
// server offers no way to save it yet.
class VipEditFrame : public engine::Singleton<VipEditFrame> {
public:
    static constexpr int NUM_FRAMES = 9;

    engine::Ref<engine::Image> ImageSelectedFrame;
    engine::Template GoPrefabVipFrame;
    engine::Ref<engine::GameObject> GoParentView;

    std::vector<engine::Ref<VipFramePrefab>> GoInstantiatedFrameObjs;
    int origFrameId = 0;
    int currentFrameId = 0;

    void BtnCloseClicked();
    void BtnSaveClicked();
    void SetFrame(int frameId);

    void OnEnable() override;
};

} // namespace quillora
