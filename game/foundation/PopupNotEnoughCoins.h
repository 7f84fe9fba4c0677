#pragma once

#include "engine/core/Component.h"

#include <functional>

namespace quillora {

// The not-enough-coins popup of the scene shell: no and close hide it; yes opens the shop on its coins section.
class PopupNotEnoughCoins : public engine::Component {
public:
    // ShopHandler::ShowCoins, the shop's coins section. Empty: logged and skipped.
    static inline std::function<void()> ShowShopCoins;
    static constexpr float kShowCoinsDelaySecs = 0.5f;

    void BtnCloseClicked();
    void BtnNoClicked();
    void BtnYesClicked();
};

} // namespace quillora
