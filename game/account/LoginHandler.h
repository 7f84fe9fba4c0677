#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/core/Subscription.h"
#include "engine/gfx/Sprite.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Image;
class InputField;
} // namespace engine

namespace quillora {

// The Login scene: a returning player sees a loading text until the sign-in service continues the account and
// the user record has arrived; a new player picks Google, Facebook, Apple or a guest account (a name and one of
// eight avatars) and is registered ("user/register"); a guest who chose to link a provider comes back here, signs
// in with it and the link is reported ("user/{uid}/accountLinked").
class LoginHandler : public engine::Singleton<LoginHandler> {
public:
    engine::Ref<engine::GameObject> ContainerLoginOptions;
    engine::Ref<engine::GameObject> ContainerButtons;
    engine::Ref<engine::GameObject> ContainerGuest;
    engine::Ref<engine::GameObject> ContainerLogo;
    engine::Ref<engine::GameObject> ContainerSendLogsButton;
    engine::Ref<engine::GameObject> ContainerAgreeToTerms;
    engine::Ref<engine::GameObject> PopupSendFeedback;
    engine::Ref<engine::GameObject> GoTextGuestLoginReward;
    engine::Ref<engine::GameObject> GoTextAppleLoginReward;
    engine::Ref<engine::GameObject> GoTextFacebookLoginReward;
    engine::Ref<engine::GameObject> GoTextGoogleLoginReward;
    engine::Ref<engine::GameObject> LoadingText;
    engine::Ref<engine::InputField> InputName;
    engine::Ref<engine::Image> ImageAvatar;
    std::vector<engine::Ref<engine::GameObject>> BtnAvatars;
    std::optional<engine::Sprite> SpriteAvatarBot;
    std::optional<engine::Sprite> SpriteAvatarBg;
    engine::Ref<engine::GameObject> DimOverlay;
    engine::Ref<engine::GameObject> GoBtnSignInAsGuest;

    int selectedAvatar = 10;
    std::array<int, 8> avatarsToShow{};

    static constexpr float kSendLogsButtonSeconds = 30;
    static constexpr float kUserInfoPollSeconds = 0.1f;
    static constexpr float kLinkFailedReturnSeconds = 3;

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Called by the sign-in service.
    void LoginFlowStarted();
    void LoginFlowCancelled();
    void ContinueAsGuestUser();
    void ContinueAsGoogleUser();
    void ContinueAsFacebookUser();
    void ContinueAsAppleUser();
    void ShowGuestLogin();
    void ShowLinkAccountError(const std::string& text);
    void CallLinkUserApi(const std::string& displayName, const std::string& avatar, const std::string& signInMode,
                         const std::string& socialLoginId);

    // "Yes" of the logged-out question: this device registers anew, naming the lost uid.
    void ForceFreshLogin();

    // Button handlers.
    void GoogleLoginButtonClicked();
    void FacebookLoginButtonClicked();
    void AppleLoginButtonClicked();
    void GuestLoginButtonClicked();
    void DoGuestLogin();
    void RegisterGuestUser();
    void HideGuestLogin();
    void OpenTermsPage();
    void ShowSendFeedbackPopup();
    void HideLoginRewardTexts();
    void SetAvatarFromResource(int avatarId);

    // Internal steps.
    void HideGuestLoginButton();
    void InitAccountLinking();
    void SetupLoginOptions();
    void SetupButtonListeners();
    void InitLoginOptions();
    void ShowLoginOptions();
    void HideLoginOptions();
    void RegisterGoogleUser();
    void RegisterFacebookUser();
    void RegisterAppleUser();
    void CallRegisterApi(const std::string& signInMode, const std::string& socialLoginId);
    void ProcessRegisterResponse(const std::string& reply);
    void ProcessLinkUserResponse(const std::string& reply);
    void ShowLinkAccountSuccessPopup(const std::string& text);
    engine::Routine GoToMainMenuWhenReady();
    void GoToMainMenu();
    void ShowSendFeedbackButton();

    // "Guest " + a random whole number from 1 to 9999.
    static std::string RandomGuestName();

private:
    void StartGoingToMainMenu();
    void ShowSpinner(bool shown);

    bool buttonListenersBound_ = false;
    std::vector<engine::Subscription> avatarButtonSubscriptions_;
    engine::RoutineHandle mainMenuWait_;
};

} // namespace quillora
