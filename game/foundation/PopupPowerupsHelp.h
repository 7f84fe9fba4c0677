#pragma once

#include "engine/core/Component.h"

namespace quillora {

// The power-ups help popup, made from its template each time it is asked for: closing it destroys it.
class PopupPowerupsHelp : public engine::Component {
public:
    void BtnCloseClicked();
};

} // namespace quillora
