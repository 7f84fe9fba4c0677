/*
 * Runs the popup that shows the player's turns and sells more of them. While it is open, two
 * repeating timers copy Globals::MyUser onto the labels and options, so a new user record shows up
 * without a call from outside. A coin button checks the balance and goes through CallBuyTurnApi,
 * whose reply ends in ProcessBuyTurnResp; the ad button only sets a flag and starts the ad.
 * Globals::TurnJoinPending supplies the request's game mode and is cleared after a successful
 * purchase or on closing.
 */
#include "game/account/TurnsManager.h"

#include "engine/json/Json.h"
#include "engine/ui/Text.h"
#include "game/account/AdsManager.h"
#include "game/account/TurnsMetadata.h"
#include "game/foundation/CallHook.h"
#include "game/foundation/CloudApiReply.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRest.h"
#include "game/foundation/UtilsScenes.h"
#include "game/foundation/UtilsText.h"
#include "game/foundation/UtilsTime.h"

namespace quillora {

namespace {

constexpr float kRefreshSecs = 1;
constexpr float kOptionCheckSecs = 2;

// A label the scene leaves unset is skipped, so callers need no check of their own.
void SetText(const engine::Ref<engine::Text>& text, std::string value)
{
    if (text)
        text->SetText(std::move(value));
}

void ShowToast(const std::string& text)
{
    if (Toast* toast = Toast::Instance())
        toast->Show(text);
}

} // namespace

void TurnsManager::OnEnable()
{
    // The pack figures are read once per opening; metadata that loads while the popup is open
    // shows at the next one.
    SetText(TextPack0Count, std::to_string(TurnsMetadata::Pack0Count));
    SetText(TextPack1Cost, std::to_string(TurnsMetadata::Pack1Cost));
    SetText(TextPack1Count, std::to_string(TurnsMetadata::Pack1Count));
    SetText(TextPack2Cost, std::to_string(TurnsMetadata::Pack2Cost));
    SetText(TextPack2Count, std::to_string(TurnsMetadata::Pack2Count));
    SetText(TextPack3Cost, std::to_string(TurnsMetadata::Pack3Cost));
    SetText(TextPack3Validity, TurnsMetadata::Pack3Validity.value_or(""));
    // The refill option is offered only with no turns left: a count of 0 shows it, 1 hides it.
    if (GoOptionRefillAllCanvases)
        GoOptionRefillAllCanvases->SetActive(Globals::MyUser.Turns.Count <= 0);
    InvokeRepeating("UpdateRefillTime", 0, kRefreshSecs, [this] { UpdateRefillTime(); });
    InvokeRepeating("HideButtons", 0, kOptionCheckSecs, [this] { HideButtons(); });
}

// Stops both timers, so a hidden popup does no polling; OnEnable starts them again.
void TurnsManager::OnDisable() { CancelInvoke(); }

void TurnsManager::UpdateRefillTime()
{
    const TurnDetails& turns = Globals::MyUser.Turns;
    // Unlimited turns come first because the count and the refill time then have no meaning for
    // the labels.
    if (turns.IsInfinite) {
        SetText(TextCurrentCanvasCount, Constants::SymbolInfinite);
        SetText(TextRefillTime, "Full");
        return;
    }
    SetText(TextCurrentCanvasCount, std::to_string(turns.Count));
    SetText(TextRefillTime, Utils::TimeLeftToRefillTurn(turns.NextRefillTime));
}

void TurnsManager::HideButtons()
{
    // Options only ever disappear while the popup stays open.
    if (Globals::MyUser.Turns.Count > 0 && GoOptionRefillAllCanvases)
        GoOptionRefillAllCanvases->SetActive(false);
    if (Globals::MyUser.Turns.IsInfinite && GoOptionBuyInfiniteTurns)
        GoOptionBuyInfiniteTurns->SetActive(false);
}

bool TurnsManager::IsBuyingAllowed()
{
    const TurnDetails& turns = Globals::MyUser.Turns;
    // With a MaxCount of 5, a count of 4 may buy and 5 may not. Before the first metadata load
    // MaxCount is 0, so even a count of 0 is refused.
    if (!turns.IsInfinite && turns.Count < TurnsMetadata::MaxCount)
        return true;
    ShowToast("Already at max");
    Utils::LogDev("Already at max turns. Not allowing buying more");
    return false;
}

void TurnsManager::BtnBuyPack1Clicked() { BuyWithCoins("pack1", TurnsMetadata::Pack1Cost); }
void TurnsManager::BtnBuyPack2Clicked() { BuyWithCoins("pack2", TurnsMetadata::Pack2Cost); }
void TurnsManager::BtnBuyPack3Clicked() { BuyWithCoins("pack3", TurnsMetadata::Pack3Cost); }

void TurnsManager::BuyWithCoins(const std::string& pack, int cost)
{
    Utils::LogDev("Initiating buy canvas " + pack + " with coins");
    // A balance equal to the cost is enough. This test precedes the limit test in CallBuyTurnApi,
    // so a player who fails both sees the coins popup and not the toast.
    if (Globals::MyUser.Coins < cost) {
        if (SceneHandler* shell = SceneHandler::Instance())
            shell->ShowPopupNotEnoughCoins();
        return;
    }
    CallBuyTurnApi(pack, "coins");
}

void TurnsManager::BtnBuyWithAdClicked()
{
    Utils::LogDev("Initiating buy canvas pack1 with ad");
    // Checked before the ad starts, so nobody at the limit watches one for turns that cannot be
    // bought.
    if (!IsBuyingAllowed())
        return;
    AdsManager* ads = AdsManager::Instance();
    if (ads && ads->IsRewardedAdAvailable()) {
        // Set before the ad is shown, so the purpose is already on record whenever the ad reports
        // back.
        Globals::IsAdForBuyingCanvas = true;
        ads->ShowRewardedAd();
        return;
    }
    Utils::LogDev("Ad not available");
    ShowToast("Ad not available. Please try again later.");
}

void TurnsManager::CallBuyTurnApi(const std::string& pack, const std::string& paymentMode)
{
    // Must stay ahead of ShowLoading: a refused purchase sends no request, so no reply would come
    // to hide the loading screen.
    if (!IsBuyingAllowed())
        return;
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->ShowLoading();
    engine::Json body = engine::Json::object();
    body["paymentMode"] = paymentMode;
    body["pack"] = pack;
    body["extra"] = Utils::GetGamesPlayedExtraData();
    body["gameMode"] = Constants::GameMode::ToString(Globals::TurnJoinPending.GameMode);
    const std::string url = Constants::Cloud::CloudUrl() + "/user/" + Config::Uid() + "/buyTurn";
    (void)StartRoutine(Utils::SendPostRequest(
        url, std::move(body), [this](const std::string& reply) { ProcessBuyTurnResp(reply); }, 1));
}

void TurnsManager::ProcessBuyTurnResp(const std::string& reply)
{
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->HideLoading();
    const CloudApiReply parsed = CloudApiReply::Parse(reply);
    // Here 0 is the good result; any other value ends the purchase with the reply's reason as a
    // toast, and the pending join is kept.
    if (parsed.success != 0) {
        ShowToast(parsed.Reason());
        return;
    }
    ShowToast("Success!");
    Globals::TurnJoinPending.Clear();
    Utils::LogDev("Turn purchased from status button. Nothing to launch");
    HidePopupAfterBuyingIfAtMaxTurns();
}

void TurnsManager::HidePopupAfterBuyingIfAtMaxTurns()
{
    // Judges by the mirrored user record, not by the reply, so the popup closes only if that
    // record already shows the limit or unlimited turns.
    const TurnDetails& turns = Globals::MyUser.Turns;
    if (turns.IsInfinite || turns.Count >= TurnsMetadata::MaxCount)
        HideSelf();
}

void TurnsManager::HideSelf() { gameObject().SetActive(false); }

void TurnsManager::BtnShowVipPassClicked()
{
    Utils::SendAnalyticsEvent("VipPassInfoButtonClicked", "TurnsPopup");
    Utils::LoadScene(Constants::SceneName::VipPass);
}

void TurnsManager::BtnCloseClicked()
{
    Globals::TurnJoinPending.Clear();
    HideSelf();
    // Passes true to bring back the pads that were hidden when the popup opened in this scene.
    if (Utils::GetCurrentSceneName() == Constants::SceneName::GamePlay)
        CallHook(SetResultDrawingPadsVisibility, "TurnsManager", "the result screen's drawing pads", true);
}

} // namespace quillora
