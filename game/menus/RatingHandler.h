#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace quillora {

// The are-you-having-fun prompt: yes asks to rate the game, no opens the feedback form.
class RatingHandler : public engine::Component {
public:
    engine::Ref<engine::GameObject> PopupShareFeedback;

    void BtnYesClicked();
    void BtnNoClicked();
    void BtnCloseClicked();
};

} // namespace quillora
