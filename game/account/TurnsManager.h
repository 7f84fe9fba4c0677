#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

#include <functional>
#include <string>

namespace engine {
class Text;
}

namespace quillora {

// The turns popup: the player's turn count and the time to the next refill, and buying turns with coins (packs 1
// to 3, pack 3 the unlimited one) or with a rewarded ad (pack 0). The server grants the turns through the user
// record; the popup only asks. It keeps no state between openings.
class TurnsManager : public engine::Singleton<TurnsManager> {
public:
    // ResultHandler::SetDrawingPadsVisibility: the multiplayer result screen's pads, which the turn counter hides
    // when it opens the popup in "GamePlay". Empty: logged and skipped.
    static inline std::function<void(bool visible)> SetResultDrawingPadsVisibility;

    // Scene data.
    engine::Ref<engine::Text> TextCurrentCanvasCount;
    engine::Ref<engine::Text> TextRefillTime;
    engine::Ref<engine::Text> TextPack0Count;
    engine::Ref<engine::Text> TextPack1Cost;
    engine::Ref<engine::Text> TextPack1Count;
    engine::Ref<engine::Text> TextPack2Cost;
    engine::Ref<engine::Text> TextPack2Count;
    engine::Ref<engine::Text> TextPack3Cost;
    engine::Ref<engine::Text> TextPack3Validity;
    engine::Ref<engine::GameObject> GoOptionRefillAllCanvases;
    engine::Ref<engine::GameObject> GoOptionBuyInfiniteTurns;

    void BtnBuyPack1Clicked();
    void BtnBuyPack2Clicked();
    void BtnBuyPack3Clicked();
    void BtnBuyWithAdClicked();
    void BtnShowVipPassClicked();
    void BtnCloseClicked();

    // "buyTurn" with the pack ("pack0" to "pack3") and payment mode ("coins" or "ad"), when buying is allowed.
    void CallBuyTurnApi(const std::string& pack, const std::string& paymentMode);
    // Not unlimited and below TurnsMetadata::MaxCount; otherwise the "Already at max" toast.
    bool IsBuyingAllowed();
    void HidePopupAfterBuyingIfAtMaxTurns();
    void HideSelf();
    void UpdateRefillTime();
    void HideButtons();

    void OnEnable() override;
    void OnDisable() override;

private:
    void BuyWithCoins(const std::string& pack, int cost);
    void ProcessBuyTurnResp(const std::string& reply);
};

} // namespace quillora
