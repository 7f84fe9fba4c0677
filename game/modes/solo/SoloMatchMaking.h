#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace quillora {

// The versus screen shown for 3 s before the first screen of a room: the player on the left, the opponent on the
// right.
class SoloMatchMaking : public engine::Singleton<SoloMatchMaking> {
public:
    engine::Ref<engine::Image> ImageAvatarUser1;
    engine::Ref<engine::Text> TextDisplayNameUser1;
    engine::Ref<engine::GameObject> GoUser1;
    engine::Ref<engine::Image> ImageAvatarUser2;
    engine::Ref<engine::Text> TextDisplayNameUser2;
    engine::Ref<engine::GameObject> GoUser2;
    engine::Ref<engine::GameObject> GoImageVs;
    engine::Ref<engine::GameObject> GoBtnBack;

    static constexpr float kNextScreenSeconds = 3;
    static constexpr float kUserX = 200;

    void OnEnable() override;
    void ShowNextScreen();
};

} // namespace quillora
