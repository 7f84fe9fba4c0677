#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

#include <vector>

namespace engine {
class Image;
}

namespace quillora {

class VipAvatarBorderPrefab;

// The avatar-border picker: the player's avatar with the border current when it opened, and one tile per border.
// A choice is not stored: the server offers no way to save it yet.
class VipEditAvatar : public engine::Singleton<VipEditAvatar> {
public:
    static constexpr int NUM_BORDERS = 9;

    engine::Ref<engine::Image> ImageAvatar;
    engine::Ref<engine::Image> ImageSelectedAvatarBorder;
    engine::Template GoPrefabAvatarBorder;
    engine::Ref<engine::GameObject> GoParentView;

    std::vector<engine::Ref<VipAvatarBorderPrefab>> goInstantiatedBorderObjs;
    int origBorderId = 0;
    int currentBorderId = 0;

    void BtnCloseClicked();
    void BtnSaveClicked();
    void SetAvatarBorder(int borderId);

    void OnEnable() override;
};

} // namespace quillora
