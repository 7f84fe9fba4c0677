#pragma once

#include "engine/core/Component.h"

namespace quillora {

// A game mode's rules, made from its template; closing destroys it.
class RulesPopup : public engine::Component {
public:
    void BtnCloseClicked();
};

} // namespace quillora
