/*
 * Runs the login scene up to the jump to the main menu. The sign-in buttons only start a provider
 * through FirebaseLogin; the outcome comes back through the LoginFlow, ContinueAs and
 * CallLinkUserApi entry points. A registered player then waits for the user record, while a new
 * one is registered first and joins the same wait once the server accepts. Linking a provider to
 * an existing account is a separate path, chosen in Start by Globals::IsUserAccountToBeLinked, and
 * it reports to the server instead of registering. Config and Globals carry the state between
 * these steps, so name, avatar and flags must be set before the step that reads them.
 */
#include "game/account/LoginHandler.h"

#include "game/account/AdsManager.h"
#include "game/account/CommonCloudApis.h"
#include "game/account/FirebaseLogin.h"
#include "game/foundation/CloudApiReply.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/RestHooks.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRest.h"
#include "game/foundation/UtilsRouting.h"
#include "game/foundation/UtilsScenes.h"
#include "game/foundation/UtilsText.h"

#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "engine/json/JsonView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Tween.h"
#include "services/Services.h"
#include "services/ads/Ads.h"

namespace quillora {

namespace {

SceneHandler* Shell() { return SceneHandler::Instance(); }

// Scene references may be unset, so every toggle goes through this check and an absent object is
// skipped.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

// The id travels as decimal text, the same form RegisterGuestUser puts into AvatarUrl, so 10
// becomes "10".
void ShowBuiltInAvatar(int avatarId, const engine::Ref<engine::Image>& image)
{
    if (CommonCloudApis* apis = CommonCloudApis::Instance())
        apis->SetAvatarImage(std::nullopt, std::to_string(avatarId), image);
    else
        Utils::LogError("CommonCloudApis is not available, avatar " + std::to_string(avatarId) + " not shown");
}

// Can return null after logging it; callers test the result before use.
FirebaseLogin* SignIn()
{
    FirebaseLogin* login = FirebaseLogin::Instance();
    if (!login)
        Utils::LogError("FirebaseLogin is not available");
    return login;
}

} // namespace

// The upper bound is excluded, so the highest name is "Guest 9999". Two guests can draw the same
// number, so the name identifies nobody.
std::string LoginHandler::RandomGuestName() { return "Guest " + std::to_string(engine::Random::Range(1, 10000)); }

void LoginHandler::ShowSpinner(bool shown)
{
    if (SceneHandler* shell = Shell()) {
        if (shown)
            shell->ShowLoading();
        else
            shell->HideLoading();
    }
}

void LoginHandler::Start()
{
    Utils::LogProd("Start of LoginHandler");
    if (AdsManager* ads = AdsManager::Instance())
        ads->HideBannerAd();
    // Has to be filled before the picture loop below and before SetupButtonListeners, as both pair
    // button i with entry i. The ids have a gap: the fifth button stands for 16, not 14, so an id
    // must be looked up here and not computed from the index.
    avatarsToShow = {10, 11, 12, 13, 16, 17, 18, 19};
    Utils::SendAnalyticsEvent("LoginSceneLoaded");

    HideGuestLoginButton();
    // Linking leaves Start here: the player already has an account, so the guest name, avatar
    // pictures, login options and consent request are skipped.
    if (Globals::IsUserAccountToBeLinked) {
        InitAccountLinking();
        return;
    }

    if (InputName)
        InputName->SetText(RandomGuestName());
    Globals::SpriteAvatarBot = SpriteAvatarBot;
    Globals::SpriteAvatarBg = SpriteAvatarBg;
    // Stops at the shorter of the two lists, and an unset button is skipped without shifting the
    // ids of those after it.
    for (size_t i = 0; i < BtnAvatars.size() && i < avatarsToShow.size(); ++i) {
        if (!BtnAvatars[i])
            continue;
        engine::Image* image = BtnAvatars[i]->GetComponent<engine::Image>();
        ShowBuiltInAvatar(avatarsToShow[i], engine::Ref<engine::Image>(image));
    }

    // A registered player gets no buttons at this point; they appear later only if ForceFreshLogin
    // is called.
    if (!Config::IsRegisteredUser())
        SetupLoginOptions();

    // The form may be requested only after the consent information has been updated, hence the
    // nested callback. An error in either step is logged and login goes on, because nothing here
    // waits for the result.
    services::ads::ConsentInformation& consent = services::Services::Ads().Consent();
    consent.Update(services::ads::ConsentParams{true}, engine::Owner(this))
        .Then(engine::Owner(this), [this](const engine::Future<void>& updated) {
            if (!updated.IsCompleted()) {
                Utils::LogError("Privacy consent error: " + (updated.IsCancelled() ? std::string("cancelled") : updated.Error()));
                return;
            }
            services::Services::Ads().Consent().LoadAndShowFormIfRequired(engine::Owner(this))
                .Then(engine::Owner(this), [](const engine::Future<void>& shown) {
                    if (!shown.IsCompleted())
                        Utils::LogError("Privacy consent form error: " +
                                        (shown.IsCancelled() ? std::string("cancelled") : shown.Error()));
                });
        });

    // A signed-in user the service reported before this scene was up continues now.
    if (FirebaseLogin* login = FirebaseLogin::Instance())
        login->AuthStateChanged();
}

void LoginHandler::OnEnable()
{
    // After 30 seconds the send-logs button takes the place of the terms, whatever login is doing
    // by then.
    Invoke("ShowSendFeedbackButton", kSendLogsButtonSeconds, [this] { ShowSendFeedbackButton(); });
}

// Drops the delayed calls still pending, the send-logs timer and the return after a refused link,
// since their lambdas hold a raw this.
void LoginHandler::OnDestroy() { CancelInvoke(); }

void LoginHandler::ShowSendFeedbackButton()
{
    SetShown(ContainerAgreeToTerms, false);
    SetShown(ContainerSendLogsButton, true);
}

void LoginHandler::HideGuestLoginButton()
{
    if (engine::JsonView(Globals::Metadata)["featureControl"]["isGuestLoginDisabled"].AsBool()) {
        Utils::LogProd("Guest login disabled in metadata. Hiding button");
        SetShown(GoBtnSignInAsGuest, false);
    }
}

// The player gets no choice of provider here, so AccountLinkType must be set along with the link
// flag before the scene loads. A type outside the three providers has nothing to sign in with and
// leads back to the main menu.
void LoginHandler::InitAccountLinking()
{
    FirebaseLogin* login = SignIn();
    switch (Globals::AccountLinkType) {
    case Constants::SignInModes::Google:
        if (login)
            login->SignInWithGoogle();
        return;
    case Constants::SignInModes::Facebook:
        if (login)
            login->SignInWithFacebook();
        return;
    case Constants::SignInModes::Apple:
        if (login)
            login->SiginWithAppleOnAndroid();
        return;
    default:
        Utils::LogError("Invalid account link type: " + std::to_string(Globals::AccountLinkType));
        Utils::LoadScene(Constants::SceneName::MainMenu);
    }
}

// Reached from Start for a new player and from ForceFreshLogin, possibly both in one scene, so
// each step has to cope with a second run.
void LoginHandler::SetupLoginOptions()
{
    Utils::LogProd(std::string("Config.IsRegisteredUser = ") + (Config::IsRegisteredUser() ? "True" : "False"));
    SetupButtonListeners();
    SetShown(ContainerButtons, true);
    SetShown(LoadingText, false);
    InitLoginOptions();
}

void LoginHandler::SetupButtonListeners()
{
    // Binding twice would run SetAvatarFromResource twice for one tap.
    if (buttonListenersBound_)
        return;
    buttonListenersBound_ = true;
    for (size_t i = 0; i < BtnAvatars.size() && i < avatarsToShow.size(); ++i) {
        if (!BtnAvatars[i])
            continue;
        if (engine::Button* button = BtnAvatars[i]->GetComponent<engine::Button>()) {
            // Copied into the lambda by value, because the click comes long after the loop has
            // ended. The subscription is kept in a member for as long as the handler lives.
            const int id = avatarsToShow[i];
            avatarButtonSubscriptions_.push_back(
                button->onClick.Add(engine::Owner(this), [this, id] { SetAvatarFromResource(id); }));
        }
    }
}

void LoginHandler::InitLoginOptions()
{
    if (ContainerLoginOptions) {
        // Shrunk to zero before it is activated, so the panel grows from nothing instead of
        // appearing at its old size first.
        ContainerLoginOptions->transform().localScale = {0, 0, 0};
        ContainerLoginOptions->SetActive(true);
        engine::Tween::Scale(ContainerLoginOptions, 1, 1.5f);
    }
    if (ContainerLogo) {
        engine::Tween::Scale(ContainerLogo, 0.7f, 1.5f);
        // The target is the present position plus an offset: a logo at y 100 glides to 300, or to
        // 400 on a canvas scaled for tablets. It takes the same 1.5 seconds as the scaling, so all
        // the movements end together.
        engine::Vec3 to = ContainerLogo->transform().localPosition();
        to.y += Globals::IsCanvasToBeScaledForTablet ? 300.0f : 200.0f;
        engine::Tween::LocalMove(ContainerLogo, to, 1.5f);
    }
}

void LoginHandler::ShowLoginOptions()
{
    Utils::LogDev("Showing login options");
    SetShown(ContainerLoginOptions, true);
}

void LoginHandler::HideLoginOptions()
{
    Utils::LogDev("Hiding login options");
    SetShown(ContainerLoginOptions, false);
}

// Leaves the options hidden and the spinner up, so the sign-in service has to follow with a call
// that ends this state, such as LoginFlowCancelled or ShowGuestLogin.
void LoginHandler::LoginFlowStarted()
{
    Utils::LogProd("Login flow started");
    HideLoginOptions();
    ShowSpinner(true);
}

// Also called by ProcessLinkUserResponse after a refused link, not only when the player backs out.
void LoginHandler::LoginFlowCancelled()
{
    Utils::LogProd("Login flow cancelled");
    if (Globals::IsUserAccountToBeLinked) {
        // Reset before leaving, otherwise the next visit to this scene would start in linking mode
        // again.
        Globals::IsUserAccountToBeLinked = false;
        Globals::AccountLinkType = Constants::SignInModes::None;
        Utils::LoadScene(Constants::SceneName::MainMenu);
        return;
    }
    ShowLoginOptions();
    ShowSpinner(false);
}

// Unlike the provider versions, a new guest is not registered at once: the form opens first, and
// RegisterGuestUser sends the request when the player confirms.
void LoginHandler::ContinueAsGuestUser()
{
    Utils::LogDev(std::string("ContinueAsGuestUser called: ") + (Config::IsRegisteredUser() ? "True" : "False"));
    Config::SetSignInMode(Constants::SignInModes::Guest);
    if (Config::IsRegisteredUser())
        StartGoingToMainMenu();
    else
        ShowGuestLogin();
}

// The mode is saved before the branch, so it holds for known and new players alike. A new player
// is registered with the name and avatar found in Globals::MyUser, which must be filled by then.
// Facebook and Apple work the same way.
void LoginHandler::ContinueAsGoogleUser()
{
    Config::SetSignInMode(Constants::SignInModes::Google);
    if (Config::IsRegisteredUser())
        StartGoingToMainMenu();
    else
        RegisterGoogleUser();
}

void LoginHandler::ContinueAsFacebookUser()
{
    Config::SetSignInMode(Constants::SignInModes::Facebook);
    if (Config::IsRegisteredUser())
        StartGoingToMainMenu();
    else
        RegisterFacebookUser();
}

void LoginHandler::ContinueAsAppleUser()
{
    Config::SetSignInMode(Constants::SignInModes::Apple);
    if (Config::IsRegisteredUser())
        StartGoingToMainMenu();
    else
        RegisterAppleUser();
}

// These texts are what the server receives as signInMode; Config keeps the numeric constant
// instead, so a new provider needs both.
void LoginHandler::RegisterGoogleUser() { CallRegisterApi("google", Config::SocialLoginId()); }
void LoginHandler::RegisterFacebookUser() { CallRegisterApi("facebook", Config::SocialLoginId()); }
void LoginHandler::RegisterAppleUser() { CallRegisterApi("apple", Config::SocialLoginId()); }

// The spinner may still be up from LoginFlowStarted, so it goes first. The preview shows avatar 10
// until another is picked.
void LoginHandler::ShowGuestLogin()
{
    Utils::LogDev("ShowGuestLogin() called");
    ShowSpinner(false);
    ShowBuiltInAvatar(selectedAvatar, ImageAvatar);
    SetShown(ContainerButtons, false);
    SetShown(DimOverlay, true);
    if (ContainerGuest) {
        ContainerGuest->SetActive(true);
        engine::Tween::Scale(ContainerGuest, 1, 1);
    }
}

// Only remembers the choice and updates the preview; the id reaches the server when
// RegisterGuestUser copies it into AvatarUrl.
void LoginHandler::SetAvatarFromResource(int avatarId)
{
    selectedAvatar = avatarId;
    ShowBuiltInAvatar(avatarId, ImageAvatar);
}

void LoginHandler::HideGuestLogin()
{
    SetShown(ContainerButtons, true);
    // Shrunk but left active, so ShowGuestLogin can grow it again from zero.
    if (ContainerGuest)
        engine::Tween::Scale(ContainerGuest, 0, 0.3f);
}

void LoginHandler::GoogleLoginButtonClicked()
{
    if (FirebaseLogin* login = SignIn())
        login->SignInWithGoogle();
}

void LoginHandler::FacebookLoginButtonClicked()
{
    if (FirebaseLogin* login = SignIn())
        login->SignInWithFacebook();
}

void LoginHandler::AppleLoginButtonClicked()
{
    if (FirebaseLogin* login = SignIn())
        login->SiginWithAppleOnAndroid();
}

void LoginHandler::GuestLoginButtonClicked() { DoGuestLogin(); }

void LoginHandler::DoGuestLogin()
{
    if (FirebaseLogin* login = SignIn())
        login->SignInAnonymously();
}

// An empty field is refilled first, so the name on screen is the one sent. Name and avatar must be
// in Globals::MyUser before CallRegisterApi runs, as it reads them there; the social id is empty
// because a guest has no provider.
void LoginHandler::RegisterGuestUser()
{
    if (InputName && InputName->text().empty())
        InputName->SetText(RandomGuestName());
    ShowSpinner(true);
    Globals::MyUser.DisplayName = InputName ? InputName->text() : RandomGuestName();
    Globals::MyUser.AvatarUrl = std::to_string(selectedAvatar);
    Config::SetSignInMode(Constants::SignInModes::Guest);
    CallRegisterApi("guest", "");
}

void LoginHandler::OpenTermsPage() { Utils::OpenPrivacyPolicy(); }

void LoginHandler::ShowSendFeedbackPopup() { SetShown(PopupSendFeedback, true); }

void LoginHandler::HideLoginRewardTexts()
{
    SetShown(GoTextGuestLoginReward, false);
    SetShown(GoTextAppleLoginReward, false);
    SetShown(GoTextFacebookLoginReward, false);
    SetShown(GoTextGoogleLoginReward, false);
}

void LoginHandler::CallRegisterApi(const std::string& signInMode, const std::string& socialLoginId)
{
    ShowSpinner(true);
    // The shortened provider name is written back to Globals, so later readers see the name the
    // server got. Guest names are sent as entered.
    if (signInMode != "guest")
        Globals::MyUser.DisplayName = Utils::GetTruncatedName(Globals::MyUser.DisplayName);
    engine::Json body = engine::Json::object();
    body["uid"] = Config::Uid();
    body["displayName"] = Globals::MyUser.DisplayName.value_or("");
    body["avatarUrl"] = Globals::MyUser.AvatarUrl.value_or("");
    body["signInMode"] = signInMode;
    body["socialLoginId"] = socialLoginId;
    body["deviceId"] = Utils::GetDeviceIdentifier();
    // Names the previous account only when it differs from the current one: lost "a1" and current
    // "b2" sends oldUid "a1", while "a1" for both sends none. The stored value is cleared only
    // after the server accepts, so a repeated attempt names it again.
    const std::string oldUid = Config::OldLostUid();
    if (!oldUid.empty() && oldUid != Config::Uid())
        body["oldUid"] = oldUid;
    if (Globals::AppInstallSource)
        body["source"] = *Globals::AppInstallSource;
    (void)StartRoutine(Utils::SendPostRequest(
        Constants::Cloud::CloudUrl() + "/user/register", std::move(body),
        [this](const std::string& reply) { ProcessRegisterResponse(reply); }, 1));
}

void LoginHandler::ProcessRegisterResponse(const std::string& reply)
{
    ShowSpinner(false);
    Utils::LogDev("Process register response");
    // 0 and 1 both mean registered; any other code (the client's own 2000 and 3000 included) is a refusal.
    const int success = CloudApiReply::Parse(reply).success;
    // A refusal saves nothing: the player stays unregistered and the lost uid remains for the next
    // attempt.
    if (success != 0 && success != 1) {
        Utils::LogError("ProcessRegisterResponse failed. resp: " + reply);
        return;
    }
    // The accepted request has delivered the lost uid, so it is dropped. The registered flag set
    // below makes later ContinueAs calls go straight to the wait for the user record.
    Config::SetOldLostUid("");
    // Registration counts as the last claim. The value is stored as text, so whoever reads it must
    // parse this exact pattern.
    Config::SetLastDailyRewardClaimedTime(engine::DateTime::Now().Format("dd-MM-yyyy HH:mm:ss"));
    Config::SetIsRegisteredUser(true);
    Config::SetRegisteredUserGuid(Config::Uid());
    Utils::SetDailyRewardNotifications();
    StartGoingToMainMenu();
}

void LoginHandler::StartGoingToMainMenu()
{
    // Ends an earlier wait, so repeated calls cannot load the main menu twice.
    StopRoutine(mainMenuWait_);
    mainMenuWait_ = StartRoutine(GoToMainMenuWhenReady());
}

engine::Routine LoginHandler::GoToMainMenuWhenReady()
{
    // If the user record is already there the loop is skipped and the scene changes at once;
    // otherwise the flag is looked at ten times a second.
    while (!Globals::IsUserInfoAvailable)
        co_await engine::WaitForSeconds(kUserInfoPollSeconds);
    GoToMainMenu();
}

void LoginHandler::GoToMainMenu()
{
    ShowSpinner(false);
    Utils::LoadScene(Constants::SceneName::MainMenu);
}

void LoginHandler::ForceFreshLogin()
{
    Utils::LogProd("auth user was null. Forcing fresh login");
    // Config::Uid still names the lost account here, so it has to be saved before a new sign-in
    // replaces it. CallRegisterApi sends it later as oldUid.
    Config::SetOldLostUid(Config::Uid());
    Config::SetIsRegisteredUser(false);
    SetupLoginOptions();
}

// The uid in the path selects the account to link, so Config::Uid must still be that of the
// existing player.
void LoginHandler::CallLinkUserApi(const std::string& displayName, const std::string& avatar,
                                   const std::string& signInMode, const std::string& socialLoginId)
{
    engine::Json body = engine::Json::object();
    body["displayName"] = displayName;
    body["avatarUrl"] = avatar;
    body["signInMode"] = signInMode;
    body["socialLoginId"] = socialLoginId;
    (void)StartRoutine(Utils::SendPostRequest(
        Constants::Cloud::CloudUrl() + "/user/" + Config::Uid() + "/accountLinked", std::move(body),
        [this](const std::string& reply) { ProcessLinkUserResponse(reply); }, 1));
}

void LoginHandler::ProcessLinkUserResponse(const std::string& reply)
{
    const CloudApiReply parsed = CloudApiReply::Parse(reply);
    // Stricter than registration: only 0 means linked, and 1 is a failure here.
    if (parsed.success != 0) {
        Utils::LogError("LinkUser failed. resp: " + reply);
        RestHooks::Toast(parsed.Reason());
        // The delay leaves the toast readable for three seconds. The link flag stays set
        // meanwhile, and that is what makes LoginFlowCancelled load the main menu instead of
        // showing the login options.
        Invoke("LoginFlowCancelled", kLinkFailedReturnSeconds, [this] { LoginFlowCancelled(); });
        return;
    }
    // Read before the reset below, because both the saved mode and the coin text depend on it.
    const int linkType = Globals::AccountLinkType;
    Config::SetSignInMode(linkType);
    // Only fills the message, 400 for Facebook and 100 for the other providers; no balance changes
    // here.
    const std::string coins = linkType == Constants::SignInModes::Facebook ? "400" : "100";
    const std::string text = Utils::ReplaceFirstOccurence(Constants::Messages::AccountLinked, "##COINS##", coins);
    Globals::IsUserAccountToBeLinked = false;
    Globals::AccountLinkType = Constants::SignInModes::None;
    ShowLinkAccountSuccessPopup(text);
}

void LoginHandler::ShowLinkAccountSuccessPopup(const std::string& text)
{
    ShowSpinner(false);
    if (SceneHandler* shell = Shell())
        shell->AskQuestion("Success", text, 1, "Close", "", Constants::PopupType::AccountLinkSuccess, std::nullopt, true);
}

// Differs from the success popup in title and popup type; the type is what tells the two apart
// once "Close" is tapped.
void LoginHandler::ShowLinkAccountError(const std::string& text)
{
    ShowSpinner(false);
    if (SceneHandler* shell = Shell())
        shell->AskQuestion("Error!", text, 1, "Close", "", Constants::PopupType::AccountLinkFailed, std::nullopt, true);
}

} // namespace quillora
