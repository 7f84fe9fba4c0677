/*
 * Switches a scene's panels and popups on and off, and makes copies of templates for those built
 * at run time. Shows and hides go through SetShown and copies through AddFromTemplate, so a
 * reference the scene lacks ends in a logged error. Data for a popup or the shop travels through
 * Globals, which is written before the object is activated. Mail, the ads inspector and
 * interstitial ads are handed on to services or to AdsManager.
 */
#include "game/foundation/SceneHandler.h"

#include "game/account/AdsManager.h"
#include "game/drawing/DrawingPad.h"
#include "game/foundation/Config.h"
#include "game/foundation/DeploymentSettings.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsLog.h"
#include "game/modes/solo/SoloGuessingPhaseHandler.h"
#include "services/Services.h"
#include "services/ads/Ads.h"
#include "services/device/Device.h"
#include "services/http/Url.h"

namespace quillora {

// The text in what is used only for the error line. It is copied into a std::string there because
// a string_view cannot be joined to a literal with +.
void SceneHandler::SetShown(const engine::Ref<engine::GameObject>& object, bool shown, std::string_view what)
{
    if (!object) {
        Utils::LogError("SceneHandler: this scene has no " + std::string(what));
        return;
    }
    object->SetActive(shown);
}

// Both the template and the parent must be set. Each call makes another copy, so two calls put two
// popups under the parent; nothing here looks for an earlier one.
void SceneHandler::AddFromTemplate(const engine::Template& prefab, std::string_view what)
{
    if (!prefab || !GoDynamicallyAddedObjects) {
        Utils::LogError("SceneHandler: this scene cannot show the " + std::string(what));
        return;
    }
    engine::Instantiate(prefab, *GoDynamicallyAddedObjects);
}

void SceneHandler::ShowLoading() { SetShown(GoLoadingSpinner, true, "loading spinner"); }
void SceneHandler::HideLoading() { SetShown(GoLoadingSpinner, false, "loading spinner"); }

void SceneHandler::ShowShop()
{
    Utils::SendAnalyticsEvent("ShopShown");
    SetShown(GoShop, true, "shop");
}

void SceneHandler::HideShop() { SetShown(GoShop, false, "shop"); }

void SceneHandler::ShowItemsShop()
{
    // Set at once, so the mark is already in place when the delayed ShowShop activates the shop.
    // It stays set until ShopClosed clears it.
    Globals::IsItemsToBeShownInShop = true;
    Invoke("ShowShop", 0.1f, [this] { ShowShop(); });
}

void SceneHandler::ShopClosed()
{
    Globals::IsItemsToBeShownInShop = false;
    Globals::IsColorsToBeShownInShop = false;
    Globals::IsEmojisToBeShownInShop = false;
    // A purchase may have changed what the drawing and guessing screens offer, so the current mode's screens are
    // told, each only when it exists in this scene: in solo the tool panel (DrawingPad::ShopClosed) and then the
    // guessing screen (SoloGuessingPhaseHandler::ShopClosed), in party PartyDrawingPad::ShopClosed and then
    // PartyGuessingPhaseHandler::ShopClosed. The other screens' calls are added here with their code.
    if (Globals::CurrentGameMode == Constants::GameMode::Solo) {
        if (DrawingPad* panel = DrawingPad::Instance())
            panel->ShopClosed();
        if (SoloGuessingPhaseHandler* guessing = SoloGuessingPhaseHandler::Instance())
            guessing->ShopClosed();
    }
}

void SceneHandler::AskQuestion(std::string title, std::string message, int numActionButtons,
                               std::string textYesButton, std::string textNoButton, Constants::PopupType popupType,
                               std::optional<std::string> data, bool isCloseButtonToBeShown)
{
    // There is one PopupDetails for the whole game, so a second question replaces the first one's
    // texts and action. It is filled before the popup is shown, so code that runs on activation
    // finds the new question and not the previous one.
    Globals::PopupDetails.IsCloseButtonToBeShown = isCloseButtonToBeShown;
    Globals::PopupDetails.Init(std::move(title), std::move(message), numActionButtons, std::move(textYesButton),
                               std::move(textNoButton), popupType, std::move(data));
    SetShown(GoPopupQuestion, true, "question popup");
}

void SceneHandler::ShowPopupWithMessage(std::string title, std::string message, std::string textCloseButton)
{
    // The close text goes into the yes-button slot, since a popup with one action button has only
    // that one to label. The no text is left empty, and the final false takes away the separate
    // close button.
    AskQuestion(std::move(title), std::move(message), 1, std::move(textCloseButton), "",
                Constants::PopupType::GenericMessage, std::nullopt, false);
}

void SceneHandler::HidePopupQuestion() { SetShown(GoPopupQuestion, false, "question popup"); }

void SceneHandler::ShowPopupNotEnoughCoins() { SetShown(GoPopupNotEnoughCoins, true, "not-enough-coins popup"); }
void SceneHandler::HidePopupNotEnoughCoins() { SetShown(GoPopupNotEnoughCoins, false, "not-enough-coins popup"); }

void SceneHandler::ShowPopupGotReward(int rewardAmount)
{
    // Stored before activation, so the popup does not start with the amount of an earlier reward.
    // The amount is stored even when this scene has no such popup.
    Globals::CurrentRewardAmount = rewardAmount;
    SetShown(GoPopupGotReward, true, "got-reward popup");
}

void SceneHandler::HidePopupGotReward() { SetShown(GoPopupGotReward, false, "got-reward popup"); }
void SceneHandler::ShowDailyRewards() { SetShown(GoPopupDailyRewards, true, "daily rewards"); }
void SceneHandler::ShowAdBreak() { SetShown(ContainerAdBreak, true, "ad break"); }

void SceneHandler::ShowFriendsList() { AddFromTemplate(PrefabFriendsList, "friends list"); }
void SceneHandler::ShowUpdateAvailablePopup() { AddFromTemplate(PrefabUpdateAvailable, "update-available popup"); }

void SceneHandler::ShowBackConfirmationAppPopup()
{
    AskQuestion("Go back?", Constants::Messages::GoBackConfirmation, 2, "Yes", "Cancel",
                Constants::PopupType::LoadMainMenu, std::nullopt, true);
}

void SceneHandler::OpenSendMail()
{
    const std::string email = DeploymentSettings::Get().SupportAddress;
    const std::string subject = "Quillora feedback: " + Globals::MyUser.DisplayName.value_or("");
    // Three empty lines come first, leaving the player room to write above the rule of 47 dashes.
    // The uid and version follow below it.
    const std::string body = "\n\n\n" + std::string(47, '-') + "\nPlease write your message above this line\n\nUser id: " +
                             Config::Uid() + "\nVersion: " + Globals::AppVersion;
    // Each part is escaped by itself. Escaping the finished link would also escape the ?, & and =
    // that separate its fields, while an unescaped & in a display name would cut the subject
    // short.
    services::Services::Device().OpenUrl("mailto:" + EscapeUrl(email) + "?subject=" + EscapeUrl(subject) +
                                         "&body=" + EscapeUrl(body));
}

// Form escaping turns "a b" into "a+b", and the loop makes that "a%20b". A plus sign in the
// original text is already "%2B" by then, so it is not mistaken for a space.
std::string SceneHandler::EscapeUrl(std::string_view text)
{
    std::string escaped = services::http::Url::EscapeForm(text);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

void SceneHandler::ShowAdsInspector()
{
    // The call returns before the inspector closes. The callback captures nothing and only logs
    // the result, so it reads no state of this handler.
    services::Services::Ads().OpenInspector(engine::Owner(this)).Then(
        engine::Owner(this), [](const engine::Future<void>& closed) {
            if (closed.IsFaulted())
                Utils::LogDev(closed.Error());
            else
                Utils::LogDev("no error in ads inspector");
        });
}

void SceneHandler::ShowInterstitialAd()
{
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowInterstitialAd();
    else
        Utils::LogError("SceneHandler.ShowInterstitialAd: no ads manager");
}

} // namespace quillora
