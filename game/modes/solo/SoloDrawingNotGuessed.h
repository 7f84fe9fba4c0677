#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace quillora {

// Tells the drawer that the opponent gave up on the drawing; Continue removes the room's "guessFailed" mark and
// shows the room's next screen.
class SoloDrawingNotGuessed : public engine::Component {
public:
    engine::Ref<engine::Text> TextWord;
    engine::Ref<engine::Text> TextOpponentDisplayName;

    void OnEnable() override;
    void BtnContinueClicked();
};

} // namespace quillora
