#pragma once

#include "engine/core/Component.h"

namespace quillora {

// A game-mode tile of the main menu: its button opens the mode, its rules button the mode's rules.
class GameModeButton : public engine::Component {
public:
    enum class ButtonType { Party = 0, Solo = 1, Multiplayer = 2 };

    ButtonType buttonType = ButtonType::Solo;

    void OnClick();
    void BtnRulesClicked();
};

} // namespace quillora
