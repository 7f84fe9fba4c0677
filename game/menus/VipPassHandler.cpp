/*
 * Shows the pass's price, its validity and the coin balance, and activates an owned pass through
 * the server. Opening fills the texts from the metadata and the player's record; after that a
 * timer refreshes the coins and a record subscription the validity, until closing ends both. An
 * activation goes from the popup through a POST to ActivatePassReplied, which on success closes
 * the popup and refreshes the display.
 */
#include "game/menus/VipPassHandler.h"

#include "game/drawing/UtilsColors.h"
#include "game/foundation/CallHook.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRest.h"
#include "game/foundation/UtilsScenes.h"
#include "game/foundation/UtilsTime.h"

#include "engine/json/Json.h"
#include "engine/json/JsonView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"

#include <string_view>

namespace quillora {

namespace {

constexpr float kCoinsRefreshSeconds = 1.0f;
constexpr float kButtonsRefreshDelay = 1.0f;
constexpr float kBadgeStartScale = 3.0f;
constexpr float kBadgeEndScale = 1.5f;
constexpr float kBadgeGrowSeconds = 2.0f;

// Looked up anew on each call, so the price follows the metadata loaded at that moment.
engine::JsonView PassPack() { return engine::JsonView(Globals::Metadata)["vipPass"]["pack1"]; }

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& text, std::string value)
{
    if (text)
        text->SetText(std::move(value));
}

} // namespace

void VipPassHandler::ResetMenu() { Menu = {}; }

int VipPassHandler::PassPrice() { return PassPack()["coins"].AsInt(); }

void VipPassHandler::Start()
{
    if (TextName)
        CallHook(Menu.AnimateText, "VipPassHandler", "AnimateText", TextName->gameObject());
    Utils::SendAnalyticsEvent("VipPassSceneLoaded");
}

void VipPassHandler::OnEnable()
{
    SetShown(GoAdvancedDrawingTools, Utils::IsNewDrawingToolEnabled());
    CallHook(Menu.HideBannerAd, "VipPassHandler", "HideBannerAd");
    SetText(TextPassTier1CoinCost, PassPack()["coins"].Text());
    WriteValidity();
    SetButtonsState();
    // Hidden first, so a badge left from an earlier opening does not outlast the pass; only an
    // active pass brings it back.
    SetShown(GoImageValid, false);
    if (Globals::MyUser.VipPass.IsActive)
        ShowValidBadge();
    InvokeRepeating("WriteCoins", 0, kCoinsRefreshSeconds, [this] { WriteCoins(); });
    // Fills the balance at once instead of leaving it to the timer.
    WriteCoins();
    // A pass activated here reaches the record a little later; its expiry shows when it does.
    recordUpdates_ = Globals::UserDetailsUpdatedEvent.Add([this] { WriteValidity(); });
}

void VipPassHandler::OnDisable()
{
    // The name must match the one given to InvokeRepeating in OnEnable, or the timer is not found.
    CancelInvoke("WriteCoins");
    recordUpdates_ = {};
}

void VipPassHandler::WriteCoins() { SetText(TextCoinsCount, std::to_string(Globals::MyUser.Coins)); }

void VipPassHandler::WriteValidity()
{
    const VipPassDetails& pass = Globals::MyUser.VipPass;
    // The remaining time is worked out only when this runs: on opening, on a record update and
    // after an activation. It does not count down in between.
    SetText(TextPassValidity, pass.IsActive ? "Expires in " + Utils::TimestampToRemainingTime(pass.Expiry)
                                            : std::string(kValidityWithoutPass));
}

void VipPassHandler::SetButtonsState()
{
    // Exactly one of the two containers shows: a count of 1 offers activation and hides the
    // purchase, a count of 0 does the reverse.
    const bool hasInactivePass = Globals::MyUser.InactiveVipPassesCount > 0;
    SetShown(GoContainerActivateButton, hasInactivePass);
    SetShown(GoContainerPurchaseWithCoinButton, !hasInactivePass);
}

void VipPassHandler::ShowValidBadge()
{
    if (!GoImageValid)
        return;
    GoImageValid->SetActive(true);
    // The scale is set before the tween so that each showing starts large: the badge shrinks from
    // 3 to 1.5 over two seconds, also when it was already visible.
    GoImageValid->transform().localScale = {kBadgeStartScale, kBadgeStartScale, 1};
    engine::Tween::Scale(GoImageValid, kBadgeEndScale, kBadgeGrowSeconds);
}

void VipPassHandler::BtnBuyWithCoinsClicked()
{
    // Having exactly the price is enough: with a price of 500, 500 coins open the confirmation and
    // 499 the not-enough-coins popup.
    if (Globals::MyUser.Coins < PassPrice()) {
        if (SceneHandler* shell = SceneHandler::Instance())
            shell->ShowPopupNotEnoughCoins();
        return;
    }
    Utils::LogDev("Showing VIP pass purchase confirmation");
    SetShown(GoPopupConfirmation, true);
}

void VipPassHandler::BtnConfirmBuyWithCoinsClicked()
{
    // The server has no purchase of a pass with coins yet; nothing is charged, and the player is not left on a
    // button that does nothing.
    Utils::LogDev("VIP pass purchase with coins is not offered");
    SetShown(GoPopupConfirmation, false);
}

void VipPassHandler::BtnCloseConfirmationPopupClicked() { SetShown(GoPopupConfirmation, false); }

void VipPassHandler::BtnActivateClicked() { SetShown(GoPopupActivatePass, true); }

void VipPassHandler::CallActivatePassApi()
{
    // The loading display goes up before the request and comes down in ActivatePassReplied.
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->ShowLoading();
    const std::string url = Constants::Cloud::CloudUrl() + "/user/" + Config::Uid() + "/activateVipPass";
    (void)StartRoutine(Utils::SendPostRequest(url, engine::Json(), [this](const std::string& reply) {
        ActivatePassReplied(reply);
    }, 1));
}

void VipPassHandler::ActivatePassReplied(const std::string& reply)
{
    // Hidden before the reply is examined, since the early returns below would otherwise leave the
    // loading display up.
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->HideLoading();
    auto parsed = engine::ParseJson(reply);
    if (!parsed.ok()) {
        Utils::LogError("activateVipPass: unreadable reply");
        return;
    }
    const engine::JsonView view(*parsed);
    // Zero means success here. Any other value is a refusal: its reason is shown as a toast and
    // the activation popup stays open for another try.
    if (view["success"].AsInt() != 0) {
        if (Toast* toast = Toast::Instance())
            toast->Show(view["data"]["reason"].Text());
        return;
    }
    SetShown(GoPopupActivatePass, false);
    if (Toast* toast = Toast::Instance())
        toast->Show("VIP pass activated");
    // SetButtonsState reads the inactive-pass count from the record, which this reply does not
    // change, so the buttons wait a second for the record to catch up.
    Invoke("SetButtonsState", kButtonsRefreshDelay, [this] { SetButtonsState(); });
    ShowValidBadge();
    // Writes what the record holds now; the subscription made in OnEnable writes it again once the
    // record changes.
    WriteValidity();
}

void VipPassHandler::BtnCloseActivatePopupClicked()
{
    Utils::SendAnalyticsEvent("VipPassInfoButtonClicked", "AsyncDrawingDone");
    SetShown(GoPopupActivatePass, false);
}

void VipPassHandler::BtnBackClicked()
{
    // The target is copied before the reset, which keeps it from steering a later visit that sets
    // none. An unset or empty target leads to the main menu.
    std::string target = Globals::BackTargetSceneForVipPass.value_or("");
    Globals::BackTargetSceneForVipPass.reset();
    Utils::LoadScene(target.empty() ? Constants::SceneName::MainMenu : target);
}

} // namespace quillora
