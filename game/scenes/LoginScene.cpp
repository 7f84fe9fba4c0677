/*
 * Assembles the sign-in screen around a single LoginHandler: each part is built, then stored in
 * one of its fields or bound to one of its methods. The options, the guest panel, the dimming
 * layer and the feedback popup start inactive, while the logo, loading text and terms line start
 * active. Clicks reach the handler through checked references, so a press after it is gone does
 * nothing. The handler component has to be added before the buttons, because binding needs it.
 */
#include "game/scenes/LoginScene.h"

#include "game/account/FirebaseLogin.h"
#include "game/account/LoginHandler.h"
#include "game/foundation/LoadingText.h"
#include "game/scenes/ButtonBinding.h"
#include "game/scenes/SceneCanvas.h"
#include "game/scenes/Widgets.h"

#include "engine/core/Ref.h"
#include "engine/gfx/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <functional>

namespace quillora::scenes {

namespace {

const engine::Color kBackground{0.13f, 0.15f, 0.32f, 1};
const engine::Color kButton{0.95f, 0.6f, 0.15f, 1};
const engine::Color kPanel{1, 1, 1, 1};

using Handler = void (LoginHandler::*)();

// Copies the reference and the member pointer into the callback, which outlives this call. The
// check at click time keeps a destroyed handler from being called.
void BindTo(engine::GameObject& button, LoginHandler& login, Handler handler)
{
    engine::Ref<LoginHandler> target(&login);
    ButtonBinding::Bind(button, [target, handler] {
        if (target)
            (target.get()->*handler)();
    });
}

// The name is passed on without being moved because the same call also reads it to form the
// label's name, and C++ does not fix the order in which arguments are evaluated. The label is used
// once, so it can be moved.
engine::GameObject& LoginButton(engine::GameObject& parent, std::string name, float y, std::string label,
                                LoginHandler& login, Handler handler)
{
    engine::GameObject& button = Widgets::Button(parent, name, {0.5f, 0.5f}, {0, y}, {700, 130}, kButton,
                                                 "Text" + name, std::move(label), 44);
    BindTo(button, login, handler);
    return button;
}

// The x offset is fixed and y is the caller's, so giving a reward text the same y as a login
// button puts both on one row. For example, 80 is used for both the Facebook button and its
// reward.
engine::GameObject& RewardText(engine::GameObject& parent, std::string name, float y, std::string text)
{
    engine::GameObject& label = Widgets::Panel(parent, std::move(name), {0.5f, 0.5f}, {420, y}, {220, 80});
    Widgets::AddText(label, std::move(text), 30, engine::Color::white);
    return label;
}

} // namespace

void BuildLoginScene(engine::Scene& scene)
{
    scene.CreateRoot("FirebaseLogin").AddComponent<FirebaseLogin>();

    engine::GameObject& canvas = BuildSceneCanvas(scene);
    Widgets::AddImage(canvas, kBackground, false);
    engine::GameObject& root = Widgets::Stretched(canvas, "LoginHandler");
    // Added while its fields are still unset; the rest of this function fills them as each object
    // comes into being.
    auto& login = root.AddComponent<LoginHandler>();

    engine::GameObject& logo = Widgets::Panel(root, "ContainerLogo", {0.5f, 0.5f}, {0, 350}, {900, 300});
    Widgets::AddText(logo, "Quillora", 140, engine::Color::white);
    login.ContainerLogo = logo;

    engine::GameObject& loading = Widgets::Panel(root, "LoadingText", {0.5f, 0.5f}, {0, -200}, {900, 100});
    // "Loading" with its dots counting while a returning player is signed in.
    loading.AddComponent<LoadingText>().TextLoading = Widgets::AddText(loading, "Loading", 48, engine::Color::white);
    login.LoadingText = loading;

    engine::GameObject& buttons = Widgets::Stretched(root, "ContainerButtons");
    // Two nested containers both start inactive, and an object shows only when all its parents are
    // active. The login buttons therefore need this container and the options container inside it
    // switched on. The guest panel hangs from the root instead, so it does not depend on either.
    buttons.SetActive(false);
    login.ContainerButtons = buttons;
    engine::GameObject& options = Widgets::Panel(buttons, "ContainerLoginOptions", {0.5f, 0.5f}, {0, -250}, {1080, 800});
    options.SetActive(false);
    login.ContainerLoginOptions = options;
    LoginButton(options, "BtnGoogleLogin", 240, "Sign in with Google", login, &LoginHandler::GoogleLoginButtonClicked);
    LoginButton(options, "BtnFacebookLogin", 80, "Sign in with Facebook", login,
                &LoginHandler::FacebookLoginButtonClicked);
    LoginButton(options, "BtnAppleLogin", -80, "Sign in with Apple", login, &LoginHandler::AppleLoginButtonClicked);
    login.GoBtnSignInAsGuest =
        LoginButton(options, "BtnSignInAsGuest", -240, "Play as guest", login, &LoginHandler::GuestLoginButtonClicked);
    login.GoTextGoogleLoginReward = RewardText(options, "GoTextGoogleLoginReward", 240, "+100");
    login.GoTextFacebookLoginReward = RewardText(options, "GoTextFacebookLoginReward", 80, "+400");
    login.GoTextAppleLoginReward = RewardText(options, "GoTextAppleLoginReward", -80, "+100");
    login.GoTextGuestLoginReward = RewardText(options, "GoTextGuestLoginReward", -240, "");

    // The background colour has zero alpha, so only the text of this button is visible although
    // the whole area is a button.
    engine::GameObject& terms = Widgets::Button(root, "ContainerAgreeToTerms", {0.5f, 0}, {0, 120}, {900, 90},
                                                {0, 0, 0, 0}, "TextAgreeToTerms",
                                                "By continuing you agree to our terms and privacy policy", 28);
    BindTo(terms, login, &LoginHandler::OpenTermsPage);
    login.ContainerAgreeToTerms = terms;
    engine::GameObject& sendLogs = Widgets::Button(root, "ContainerSendLogsButton", {0.5f, 0}, {0, 120}, {500, 110},
                                                   kButton, "TextSendLogs", "Send feedback", 38);
    BindTo(sendLogs, login, &LoginHandler::ShowSendFeedbackPopup);
    // This button has the same anchor and offset as the terms line, which starts active, so
    // showing both together would make them overlap.
    sendLogs.SetActive(false);
    login.ContainerSendLogsButton = sendLogs;

    engine::GameObject& dim = Widgets::Stretched(root, "DimOverlay");
    Widgets::AddImage(dim, {0, 0, 0, 0.6f});
    dim.SetActive(false);
    login.DimOverlay = dim;

    engine::GameObject& guest = Widgets::Panel(root, "ContainerGuest", {0.5f, 0.5f}, {0, 0}, {980, 1300});
    Widgets::AddImage(guest, kPanel);
    // The guest panel is hidden twice, by zero scale and by being inactive. Activating it alone
    // shows nothing; its scale has to be raised as well.
    guest.transform().localScale = {0, 0, 0};
    guest.SetActive(false);
    login.ContainerGuest = guest;
    engine::GameObject& avatar = Widgets::Panel(guest, "ImageAvatar", {0.5f, 1}, {0, -200}, {260, 260});
    login.ImageAvatar = engine::Ref<engine::Image>(&Widgets::AddImage(avatar, engine::Color::white, false));
    engine::GameObject& nameField = Widgets::Panel(guest, "InputName", {0.5f, 1}, {0, -420}, {800, 120});
    Widgets::AddImage(nameField, {0.92f, 0.92f, 0.92f, 1});
    auto& input = nameField.AddComponent<engine::InputField>();
    input.characterLimit = 20;
    // The field draws its content through a separate Text on a stretched child, so that child has
    // to exist before the reference can be set.
    input.textComponent = engine::Ref<engine::Text>(
        &Widgets::AddText(Widgets::Stretched(nameField, "Text"), "", 44, engine::Color::black));
    login.InputName = engine::Ref<engine::InputField>(&input);
    // Lays the avatars out in two rows of four: the remainder picks the column and the
    // whole-number division picks the row. For i = 5, x is -360 + 1 * 240 = -120 and y is -620 - 1
    // * 230 = -850. Object names count from 1 while the list counts from 0, so that button is
    // "BtnAvatar6" at index 5. The list order follows the loop, so an index into it identifies the
    // same picture place each time.
    for (int i = 0; i < 8; ++i) {
        const float x = -360.0f + static_cast<float>(i % 4) * 240.0f;
        const float y = -620.0f - static_cast<float>(i / 4) * 230.0f;
        engine::GameObject& button = Widgets::Button(guest, "BtnAvatar" + std::to_string(i + 1), {0.5f, 1}, {x, y},
                                                     {200, 200}, engine::Color::white, "TextAvatar", "", 10);
        login.BtnAvatars.push_back(engine::Ref<engine::GameObject>(&button));
    }
    LoginButton(guest, "BtnRegisterGuest", -530, "Play", login, &LoginHandler::RegisterGuestUser);
    engine::GameObject& back = Widgets::Button(guest, "BtnHideGuestLogin", {0, 1}, {90, -90}, {110, 110}, kButton,
                                               "TextBack", "<", 50);
    BindTo(back, login, &LoginHandler::HideGuestLogin);

    engine::GameObject& feedback = Widgets::Stretched(root, "PopupSendFeedback");
    Widgets::AddImage(feedback, {0, 0, 0, 0.7f});
    Widgets::AddText(Widgets::Panel(feedback, "TextTitle", {0.5f, 0.5f}, {0, 300}, {900, 100}), "Send feedback", 50,
                     engine::Color::white);
    engine::GameObject& closeFeedback = Widgets::Button(feedback, "BtnCloseFeedback", {0.5f, 0.5f}, {0, -300},
                                                        {300, 110}, kButton, "TextClose", "Close", 40);
    // Closing needs no method of the handler, so the callback keeps its own reference to the popup
    // and switches it off. It is checked because the click comes long after this function has
    // returned.
    engine::Ref<engine::GameObject> feedbackRef(&feedback);
    ButtonBinding::Bind(closeFeedback, [feedbackRef] {
        if (feedbackRef)
            feedbackRef->SetActive(false);
    });
    feedback.SetActive(false);
    login.PopupSendFeedback = feedback;

    // The bot and empty-seat pictures, where the build ships them.
    engine::SpriteLibrary& sprites = engine::SpriteLibrary::Shared();
    // The result of Get is dereferenced at once, so the Has test must come first. Without the
    // picture the field keeps the value it already had.
    if (sprites.Has("Avatars/Bot"))
        login.SpriteAvatarBot = *sprites.Get("Avatars/Bot");
    if (sprites.Has("Avatars/Bg"))
        login.SpriteAvatarBg = *sprites.Get("Avatars/Bg");

    // The returned SceneHandler is not used here, since no field of the login handler is filled
    // from it.
    AddSceneShell(canvas);
}

} // namespace quillora::scenes
