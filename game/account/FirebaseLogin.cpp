/*
 * Turns the results of Google, Facebook, Apple and anonymous sign-in into the next step of the
 * Login scene. A provider's token becomes a credential, which is signed in with or linked,
 * depending on Globals::IsUserAccountToBeLinked. A credential sign-in does not continue from its
 * own reply: the service's state event leads through AuthStateChanged, the id token request and
 * ContinueAfterToken to ContinueLoginFlow. Linking and Apple on Android go on from their own
 * callbacks instead, while AuthStateChanged ignores events. Globals::SignInToken and
 * Globals::PrevSignInToken are the shared state by which a repeated event is recognised.
 */
#include "game/account/FirebaseLogin.h"

#include "game/account/CommonCloudApis.h"
#include "game/account/LoginHandler.h"
#include "game/foundation/CloudApiReply.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/DeploymentSettings.h"
#include "game/foundation/Globals.h"
#include "game/foundation/RestHooks.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/UtilsImages.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRest.h"
#include "game/foundation/UtilsText.h"

#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/json/JsonView.h"
#include "services/Services.h"
#include "services/auth/Auth.h"
#include "services/auth/Credential.h"
#include "services/device/AccessTokenLogin.h"
#include "services/device/IdTokenSignIn.h"
#include "services/messaging/Messaging.h"

#include <functional>
#include <utility>

namespace quillora {

namespace {

using services::auth::UserInfo;
namespace Providers = services::auth::Providers;

services::auth::Auth& Auth() { return services::Services::Auth(); }

// The Login scene's controller, or none (logged) while that scene is not up.
LoginHandler* Login(std::string_view step)
{
    // Looked up again at each step instead of being kept, because the scene can change between a
    // request and its reply. Callers must check the result before use.
    LoginHandler* login = LoginHandler::Instance();
    if (!login)
        Utils::LogError("Login scene is not up, skipping " + std::string(step));
    return login;
}

// The provider id of the user's last provider entry, which decides the kind of account.
std::string LastProvider(const UserInfo& user)
{
    // The check keeps back() from being called on an empty vector, which is undefined. With
    // entries for Facebook and then Google, Google decides.
    return user.providerData.empty() ? std::string() : user.providerData.back().providerId;
}

// "<status name>: <message>" of a provider client's failure, logged as status name, a space and message.
std::string ProviderErrorText(const std::string& error)
{
    const auto colon = error.find(": ");
    // An empty result means the text did not have the expected form; SignInWithGoogle then logs
    // the raw error instead.
    if (colon == std::string::npos)
        return {};
    // Only the first separator is replaced: "FAILED: step: two" becomes "FAILED step: two". The
    // separator is two characters long, so colon + 2 is at most the length of the text and substr
    // cannot throw.
    return error.substr(0, colon) + " " + error.substr(colon + 2);
}

std::string LinkModeText(int linkType)
{
    // Whatever is neither Apple nor Google counts as Facebook, so a new link type needs its own
    // branch here and in the error text of LinkWithCredentialsAsync.
    if (linkType == Constants::SignInModes::Apple)
        return "apple";
    if (linkType == Constants::SignInModes::Google)
        return "google";
    return "facebook";
}

} // namespace

void FirebaseLogin::Awake()
{
    Utils::LogProd("FirebaseLogin Awake");
    // A duplicate must leave before the subscriptions below, or each sign-in event would be
    // handled twice until it is gone.
    if (Instance() != this) {
        engine::Destroy(*this);
        return;
    }
    engine::DontDestroyOnLoad(gameObject());

    services::device::AccessTokenLogin& facebook = services::Services::FacebookLogin();
    // ActivateApp has to wait for an initialized SDK, so it runs at once or from the reply to
    // Init. SignInWithFacebook tests IsInitialized again, since Init may still be running or may
    // have failed by then.
    if (facebook.IsInitialized()) {
        facebook.ActivateApp();
    } else {
        facebook.Init(engine::Owner(this)).Then(engine::Owner(this), [](const engine::Future<void>& done) {
            if (done.IsCompleted())
                services::Services::FacebookLogin().ActivateApp();
            else
                Utils::LogError("Failed to Initialize the Facebook SDK");
        });
    }

    stateChangedSubscription_ = Auth().StateChanged.Add(engine::Owner(this), [this] { AuthStateChanged(); });
    idTokenChangedSubscription_ = Auth().IdTokenChanged.Add(engine::Owner(this), [this] { AuthIdTokenChanged(); });
    // A sign-in state listener learns the current state when it is added, as the platform's listeners do: the
    // service's own start-up event may have gone out before this component woke (it wakes in a later scene), and
    // a returning player's token must not wait for the next sign-in.
    engine::MainThread::Post([this] { AuthStateChanged(); }, engine::Owner(this));
}

void FirebaseLogin::AuthStateChanged()
{
    Utils::LogProd("AuthStateChanged()");
    // Linking and Apple on Android save the user and call the Login scene from their own
    // callbacks; handling the event here too would run the login flow beside them.
    // AuthIdTokenChanged has no such check, so tokens are still stored meanwhile.
    if (Globals::IsUserAccountToBeLinked || skipAuthChangedLogic) {
        Utils::LogProd("ignoring AuthStateChanged()");
        return;
    }
    const std::optional<UserInfo> user = Auth().CurrentUser();
    if (!user) {
        Utils::LogProd("AuthStateChanged: user = null");
        // Without a registered account a missing user is the normal state of a new installation,
        // so only a registered device goes on to the question below.
        if (!Config::IsRegisteredUser()) {
            Utils::LogProd("User not registered yet. Taking this as a first launch and ignoring the missing user");
            return;
        }
        const bool resetLogin =
            engine::JsonView(Globals::Metadata)["featureControl"]["resetLoginOnAuthError"].AsBool();
        if (resetLogin) {
            Utils::LogError("Logged in user state missing. Asking user to login again");
            // The delay gives a session that is reported late time to arrive. If the user is
            // missing at 0 seconds and reported at 3, isUserLoggedIn is set by then and
            // AskToLoginAgain returns at 5 without asking.
            Invoke("AskToLoginAgain", kAskToLoginAgainSeconds, [this] { AskToLoginAgain(); });
        } else {
            Utils::LogError("Logged in user state missing. featureControl is off. Ignoring");
        }
        return;
    }
    // Set before the token is requested, so a pending AskToLoginAgain is dropped even if that
    // request fails.
    isUserLoggedIn = true;
    // Steps 4 to 7 compare the token this request brings, so they run once it is in.
    Auth().GetIdToken(false, engine::Owner(this)).Then(engine::Owner(this),
                                                      [this, user = *user](const engine::Future<std::string>& f) {
                                                          // The return value is not needed: after a failure
                                                          // SignInToken keeps its old value, and
                                                          // ContinueAfterToken stops if that token was handled
                                                          // before. The user is captured by value because the
                                                          // local optional is gone when the reply comes.
                                                          TakeIdToken(f);
                                                          ContinueAfterToken(user);
                                                      });
}

void FirebaseLogin::ContinueAfterToken(const UserInfo& user)
{
    // This check must come before PrevSignInToken is written. Were the token recorded while the
    // Login scene is down, the call made when that scene starts would look like a repeat and the
    // player would be stuck there.
    if (!LoginHandler::Instance()) {
        Utils::LogProd("AuthStateChanged: Login scene is not up. The login flow continues when it is");
        return;
    }
    // One sign-in can raise several events. The first with token "A" records it and continues, a
    // second with "A" stops here, and a later token "B" passes again.
    if (Globals::SignInToken == Globals::PrevSignInToken) {
        Utils::LogProd("AuthStateChanged called again for the same token. Ignoring");
        return;
    }
    Globals::PrevSignInToken = Globals::SignInToken;
    Config::SetUid(user.uid);
    const std::string registered = Config::RegisteredUserGuid();
    // The flow goes straight on without a uid, on a device with no registered account, or when
    // both ids agree. Only a real mismatch, such as registered "a1" and signed in "b2", asks the
    // backend to restore the data of "a1" for "b2".
    if (user.uid.empty() || registered.empty() || user.uid == registered) {
        ContinueLoginFlow(user);
        return;
    }
    Utils::LogProd("userId: " + user.uid + ", stored registered guid: " + registered);
    Utils::LogProd("Guid mismatched. Restoring old user data");
    // The reply carries only text, so UserDataRestored takes the user from this field. It must be
    // set before the request is sent.
    updatedFirebaseUser = user;
    CommonCloudApis* apis = CommonCloudApis::Instance();
    if (!apis) {
        Utils::LogError("CommonCloudApis is not available, cannot restore user data");
        RestHooks::Toast("Something went wrong. Please try again after some time");
        return;
    }
    // The callback is held by another component, so it captures a Ref and tests it; a bare this
    // could dangle when the reply arrives. If this component is gone the reply is dropped.
    apis->RestoreUserData(registered, user.uid, [self = engine::Ref<FirebaseLogin>(this)](const std::string& reply) {
        if (self)
            self->UserDataRestored(reply);
    });
}

void FirebaseLogin::UserDataRestored(const std::string& reply)
{
    // A success value of 0 is the good one here. On any other value, or with no user waiting, the
    // registered guid stays as it was, so the mismatch can still be detected by a later pass.
    if (CloudApiReply::Parse(reply).success != 0 || !updatedFirebaseUser) {
        Utils::LogError("Failed to restore user data. Api resp: " + reply);
        RestHooks::Toast("Something went wrong. Please try again after some time");
        return;
    }
    Utils::LogProd("User data restored. Updating registered guid to: " + updatedFirebaseUser->uid);
    Config::SetRegisteredUserGuid(updatedFirebaseUser->uid);
    // Copied before the reset destroys the stored user. The field is cleared before the flow goes
    // on, so a second reply finds no user waiting and is turned away by the check above.
    const UserInfo user = *updatedFirebaseUser;
    updatedFirebaseUser.reset();
    ContinueLoginFlow(user);
}

// Only keeps Globals::SignInToken current and does not move the login flow, so a routine token
// renewal has no effect on the scene.
void FirebaseLogin::AuthIdTokenChanged()
{
    Utils::LogProd("AuthIdTokenChanged()");
    if (!Auth().CurrentUser()) {
        Utils::LogProd("AuthIdTokenChanged: user = null");
        return;
    }
    Auth().GetIdToken(false, engine::Owner(this)).Then(engine::Owner(this), [](const engine::Future<std::string>& f) {
        TakeIdToken(f);
    });
}

bool FirebaseLogin::TakeIdToken(const engine::Future<std::string>& result)
{
    if (result.IsCancelled()) {
        Utils::LogError("Get id token task was canceled.");
        return false;
    }
    if (!result.IsCompleted()) {
        Utils::LogError("Get id token encountered an error: " + result.Error());
        return false;
    }
    // Reached only for a completed request. The callers differ in what a false result means: Apple
    // on Android ends its flow, while the others go on with the token already held.
    Globals::SignInToken = result.GetValue();
    Utils::LogProd("New id token set");
    return true;
}

void FirebaseLogin::AskToLoginAgain()
{
    Utils::LogProd("AskToLoginAgain invoked");
    // Asked again here because the call was scheduled seconds earlier and a user may have been
    // reported since.
    if (isUserLoggedIn) {
        Utils::LogProd("Found logged in user, ignoring forced login");
        return;
    }
    SceneHandler* shell = SceneHandler::Instance();
    if (!shell) {
        Utils::LogError("No SceneHandler to ask for a fresh login");
        return;
    }
    shell->AskQuestion("Logged out", "Your login details have been updated. Would you like to log in again?", 2,
                       "Yes", "No", Constants::PopupType::AskForFreshLogin, std::nullopt, true);
}

void FirebaseLogin::ContinueLoginFlow(const UserInfo& user)
{
    for (const auto& entry : user.providerData)
        Utils::LogDev("Provider id: " + entry.providerId + ", Name: " + entry.displayName + ", uid: " + entry.uid);
    LoginHandler* login = Login("ContinueLoginFlow");
    if (!login)
        return;
    // Tested before the provider entries, because a guest's next step does not depend on them and
    // no social profile is to be saved for a guest.
    if (user.isAnonymous) {
        Utils::LogProd("Anonymous user signed in: " + user.uid);
        Config::SetUid(user.uid);
        login->ContinueAsGuestUser();
        return;
    }
    // Each branch below saves the user first and calls the handler second, so that Config and
    // Globals::MyUser are already filled when the Login scene continues.
    const std::string provider = LastProvider(user);
    if (provider == Providers::Apple) {
        SaveLoggedInUserData(user);
        login->ContinueAsAppleUser();
    } else if (provider == Providers::Facebook) {
        SaveLoggedInUserData(user);
        login->ContinueAsFacebookUser();
    } else if (provider == Providers::Google) {
        SaveLoggedInUserData(user);
        login->ContinueAsGoogleUser();
    }
}

void FirebaseLogin::SaveLoggedInUserData(const UserInfo& user)
{
    Utils::LogDev("Saving logged in user data. display name: " + user.displayName);
    User& me = Globals::MyUser;
    Config::SetUid(user.uid);
    // Entries are applied in order and later ones overwrite the social id and avatar. For Google
    // "g1" with a photo and then Apple "a1" without one, the social id ends as "a1" and the avatar
    // stays Google's.
    for (const auto& entry : user.providerData) {
        Config::SetSocialLoginId(entry.uid);
        Config::SetUid(user.uid);
        // AvatarUrl takes the address as delivered, SocialAccountAvatarUrl the one with
        // parameters. An entry without a photo keeps the avatar already held, and the default is
        // used only when there is none.
        if (!entry.photoUrl.empty()) {
            me.AvatarUrl = entry.photoUrl;
            me.SocialAccountAvatarUrl = Utils::GetAvatarUrlWithParams(entry.photoUrl);
            Utils::LogProd("Saving social account url: " + entry.photoUrl);
        } else if (me.AvatarUrl.value_or("").empty()) {
            me.AvatarUrl = Constants::GamePlay::DefaultAvatarUrl;
        }
        // Apple entries leave the name alone, which preserves the one AppleSignedIn has just
        // chosen. For others the account's name wins, then the name already held, then the
        // entry's: with an empty account name, "User42" held and "Ann" in the entry, "User42"
        // stays.
        if (entry.providerId != Providers::Apple) {
            if (!user.displayName.empty())
                me.DisplayName = user.displayName;
            if (me.DisplayName.value_or("").empty())
                me.DisplayName = entry.displayName;
        }
        Utils::LogDev("uid: " + user.uid + ", name: " + me.DisplayName.value_or("") + ", url: " +
                      me.AvatarUrl.value_or(""));
        // A Facebook entry ends the walk, so entries after it cannot replace its social id or
        // avatar.
        if (entry.providerId == Providers::Facebook)
            break;
    }
}

std::string FirebaseLogin::GoogleWebClientId()
{
    const auto& settings = DeploymentSettings::Get();
    // Every environment other than ProdEnv uses the Dev client id.
    return Constants::Environment::CurrentEnv == Constants::Environment::ProdEnv ? settings.GoogleWebClientIdProd
                                                                                 : settings.GoogleWebClientIdDev;
}

void FirebaseLogin::SignInWithGoogle()
{
    Utils::LogProd("Initiating Google signin");
    // Each LoginFlowStarted needs a matching end: the failure and cancel branches below call
    // LoginFlowCancelled to give the login screen back to the player.
    if (LoginHandler* login = Login("LoginFlowStarted"))
        login->LoginFlowStarted();
    services::device::IdTokenSignIn& google = services::Services::GoogleSignIn();
    // The flag lives in Globals and not in this component. The client is configured on the first
    // attempt, and later attempts reuse that configuration.
    if (!Globals::IsGoogleConfigInited) {
        Globals::IsGoogleConfigInited = true;
        services::device::IdTokenSignInConfig config;
        config.clientId = GoogleWebClientId();
        config.requestEmail = false;
        // The id token is required: SignInOnFirebaseWithGoogle builds the credential from it.
        config.requestIdToken = true;
        google.Configure(config);
        Utils::LogProd("Setting google signin config");
    }
    Utils::LogProd("Calling Google SignIn");
    google.SignIn(engine::Owner(this)).Then(
        engine::Owner(this), [this](const engine::Future<services::device::SignInAccount>& result) {
            // A cancel is the player's choice and is logged as plain information, a failure as an
            // error. Both end the flow the same way.
            if (result.IsCancelled()) {
                Utils::LogProd("Google Signin task canceled");
                if (LoginHandler* login = Login("LoginFlowCancelled"))
                    login->LoginFlowCancelled();
                return;
            }
            if (!result.IsCompleted()) {
                const std::string detail = ProviderErrorText(result.Error());
                Utils::LogError(detail.empty() ? "Google signin: Got Unexpected Exception?!?" + result.Error()
                                               : "Google signin: Got Error: " + detail);
                if (LoginHandler* login = Login("LoginFlowCancelled"))
                    login->LoginFlowCancelled();
                return;
            }
            Utils::LogProd("Google signin in success. Name: " + result.GetValue().displayName + "!");
            SignInOnFirebaseWithGoogle(result.GetValue().idToken);
        });
}

void FirebaseLogin::SignInOnFirebaseWithGoogle(const std::string& idToken)
{
    const auto credential = services::auth::Credential::FromIdToken(Providers::Google, idToken);
    // The flag is read when the provider's token arrives, not when the player starts the sign-in,
    // so it must keep its value until then.
    if (Globals::IsUserAccountToBeLinked)
        LinkWithCredentialsAsync(credential);
    else
        SignInWithCredentialsAsync(credential);
}

std::vector<std::string> FirebaseLogin::GetFacebookPermissions()
{
    const engine::JsonView perms = engine::JsonView(Globals::Metadata)["users"]["facebookPerms"];
    // The defaults apply only when the metadata has no entry; a text that is present replaces them
    // completely.
    if (perms.IsNull())
        return {"public_profile", "email"};
    std::vector<std::string> list;
    const std::string text = perms.Text();
    size_t start = 0;
    // For "public_profile email" the first space is at 14, so the first pass adds "public_profile"
    // and moves start to 15; the second finds no space, adds "email" and ends. Two spaces in a row
    // yield an empty item between them.
    while (true) {
        const size_t space = text.find(' ', start);
        list.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    return list;
}

void FirebaseLogin::SignInWithFacebook()
{
    Utils::LogProd("SignInWithFacebook()");
    if (LoginHandler* login = Login("LoginFlowStarted"))
        login->LoginFlowStarted();
    services::device::AccessTokenLogin& facebook = services::Services::FacebookLogin();
    // The Init begun in Awake may not have finished, or may have failed. The flow was already
    // announced as started, so it has to be cancelled before returning.
    if (!facebook.IsInitialized()) {
        const std::string message = "Facebook login is not available right now";
        Utils::LogError("SignInWithFacebook failed: " + message);
        RestHooks::Toast(message);
        if (LoginHandler* login = Login("LoginFlowCancelled"))
            login->LoginFlowCancelled();
        return;
    }
    facebook.LogIn(GetFacebookPermissions(), engine::Owner(this))
        .Then(engine::Owner(this), [this](const engine::Future<services::device::AccessTokenLoginResult>& result) {
            if (result.IsCompleted()) {
                SignInOnFirebaseWithFacebook(result.GetValue().accessToken);
                return;
            }
            // Only a failure carries an error text to log. A cancel skips that, and both then
            // release the login screen.
            if (!result.IsCancelled())
                Utils::LogError("Facebook sign in failed: " + result.Error());
            Utils::LogProd("Facebook sign in cancelled");
            if (LoginHandler* login = Login("LoginFlowCancelled"))
                login->LoginFlowCancelled();
        });
}

void FirebaseLogin::SignInOnFirebaseWithFacebook(const std::string& accessToken)
{
    // Facebook delivers an access token and not an id token, hence a different factory than for
    // Google.
    const auto credential = services::auth::Credential::FromAccessToken(Providers::Facebook, accessToken);
    if (Globals::IsUserAccountToBeLinked)
        LinkWithCredentialsAsync(credential);
    else
        SignInWithCredentialsAsync(credential);
}

void FirebaseLogin::SignInWithCredentialsAsync(const services::auth::Credential& credential)
{
    Utils::LogProd("SignInWithCredentialsAsync()");
    Auth().SignInWithCredential(credential, engine::Owner(this))
        .Then(engine::Owner(this), [](const engine::Future<UserInfo>& result) {
            // Success needs no further step: the sign-in raises the service's state event, and
            // AuthStateChanged carries the flow on. Calling the handler here as well would run the
            // same step twice.
            if (result.IsCompleted()) {
                Utils::LogDev("success: SignInWithCredAsync()");
                return;
            }
            if (result.IsCancelled())
                Utils::LogError("SignInWithCredentialsAsync was canceled.");
            else
                Utils::LogError("SignInWithCredentialsAsync encountered an error: " + result.Error());
            if (LoginHandler* login = Login("LoginFlowCancelled"))
                login->LoginFlowCancelled();
        });
}

void FirebaseLogin::LinkWithCredentialsAsync(const services::auth::Credential& credential)
{
    Utils::LogDev("LinkWithCred()");
    Auth().LinkWithCredential(credential, engine::Owner(this))
        .Then(engine::Owner(this), [this](const engine::Future<UserInfo>& result) {
            // Doubles as the failure marker: it stays empty only when linking succeeded.
            std::string errorText;
            if (result.IsCancelled()) {
                Utils::LogError("LinkWithCredentialAsync was canceled.");
                errorText = "Something went wrong. Please try again.";
                if (LoginHandler* login = Login("LoginFlowCancelled"))
                    login->LoginFlowCancelled();
            } else if (!result.IsCompleted()) {
                Utils::LogError("LinkWithCredentialAsync encountered an error: " + result.Error());
                const int type = Globals::AccountLinkType;
                const std::string account = type == Constants::SignInModes::Google  ? "Google"
                                            : type == Constants::SignInModes::Apple ? "Apple"
                                                                                    : "Facebook";
                errorText = Utils::ReplaceFirstOccurence(Constants::Messages::AccountAlreadyExists, "#ACCOUNT#", account);
            }
            // Both failure branches meet here. Their messages must never be empty, or the code
            // would fall through to GetValue on a result that has no value.
            if (!errorText.empty()) {
                if (LoginHandler* login = Login("ShowLinkAccountError"))
                    login->ShowLinkAccountError(errorText);
                return;
            }
            const UserInfo user = result.GetValue();
            // True forces a new token, because the one held was issued before the provider was
            // linked.
            Auth().GetIdToken(true, engine::Owner(this))
                .Then(engine::Owner(this), [this, user](const engine::Future<std::string>& token) {
                    // The link already exists at the service by now, so the backend is told about
                    // it even if the new token could not be fetched; the request then uses the
                    // token held before.
                    TakeIdToken(token);
                    // Must come before CallLinkUserApi, which falls back to the name and avatar in
                    // Globals::MyUser.
                    SaveLoggedInUserData(user);
                    CallLinkUserApi(user);
                });
        });
}

void FirebaseLogin::CallLinkUserApi(const UserInfo& user)
{
    Utils::LogDev("CallLinkUserApi()");
    std::string socialLoginId;
    std::string displayName;
    std::string avatar;
    // The last entry wins, with no early stop at Facebook as in SaveLoggedInUserData. Entries
    // Facebook "f1" and then Google "g1" send "g1".
    for (const auto& entry : user.providerData) {
        socialLoginId = entry.uid;
        // Only a name from the provider is shortened here; the fallback is passed on as it is
        // stored.
        displayName = entry.displayName.empty() ? Globals::MyUser.DisplayName.value_or("")
                                                : Utils::GetTruncatedName(entry.displayName);
        avatar = entry.photoUrl.empty() ? Globals::MyUser.AvatarUrl.value_or("") : entry.photoUrl;
    }
    if (LoginHandler* login = Login("CallLinkUserApi"))
        login->CallLinkUserApi(displayName, avatar, LinkModeText(Globals::AccountLinkType), socialLoginId);
}

void FirebaseLogin::SiginWithAppleOnAndroid()
{
    if (LoginHandler* login = Login("LoginFlowStarted"))
        login->LoginFlowStarted();
    services::auth::FederatedProvider provider{Providers::Apple, {"name"}};
    // Must be set before the request, since the state event can come before the reply below. Each
    // branch of the callbacks has to clear it again; left set, it would make AuthStateChanged
    // ignore later sign-ins.
    skipAuthChangedLogic = true;
    Auth().SignInWithProvider(provider, engine::Owner(this))
        .Then(engine::Owner(this), [this](const engine::Future<UserInfo>& result) {
            if (result.IsCancelled()) {
                Utils::LogProd("SignInWithAppleAsyncOnAndroid  was canceled.");
                LoginCancelledForAppleOnAndroid();
                return;
            }
            if (!result.IsCompleted()) {
                Utils::LogError("SignInWithAppleAsyncOnAndroid encountered an error: " + result.Error());
                LoginCancelledForAppleOnAndroid();
                return;
            }
            const UserInfo& user = result.GetValue();
            Utils::LogProd("Apple sign in display name: " + user.displayName);
            // The user arrives by value and cannot be null, so an empty uid stands for a missing
            // user.
            if (user.uid.empty()) {
                Utils::LogProd("Apple signed in user on Android is null");
                skipAuthChangedLogic = false;
                return;
            }
            // AuthStateChanged is ignoring events during this flow and so does not request the
            // token; it has to be fetched here.
            Auth().GetIdToken(false, engine::Owner(this))
                .Then(engine::Owner(this), [this, user](const engine::Future<std::string>& token) {
                    // Without a token the flow ends here, because AppleSignedIn goes straight on
                    // to the Login scene and has no later check of the token.
                    if (!TakeIdToken(token)) {
                        LoginCancelledForAppleOnAndroid();
                        return;
                    }
                    AppleSignedIn(user);
                });
        });
}

void FirebaseLogin::AppleSignedIn(const UserInfo& user)
{
    Utils::LogProd("User signed in successfully on android from apple: " + user.displayName + " " + user.uid);
    // Apple hands over the full name only when the player first authorizes the app, so later
    // sign-ins can come without one. The name must be settled before SaveLoggedInUserData, which
    // sets none for Apple entries.
    if (!user.displayName.empty()) {
        Globals::MyUser.DisplayName = user.displayName;
    } else {
        const std::string name = GetRandomUserName();
        Utils::LogProd("Apple login on Android: Full name is null. Using name: " + name);
        Globals::MyUser.DisplayName = name;
    }
    SaveLoggedInUserData(user);
    if (Globals::IsUserAccountToBeLinked)
        CallLinkUserApi(user);
    else if (LoginHandler* login = Login("ContinueAsAppleUser"))
        login->ContinueAsAppleUser();
    // Cleared last, so that state events arriving during the steps above are still ignored.
    skipAuthChangedLogic = false;
}

void FirebaseLogin::LoginCancelledForAppleOnAndroid()
{
    if (LoginHandler* login = Login("LoginFlowCancelled"))
        login->LoginFlowCancelled();
    // Cleared whether or not the Login scene is up, so a scene change during the sign-in cannot
    // leave state events blocked.
    skipAuthChangedLogic = false;
}

// The number is neither padded nor checked for uniqueness: 7 gives "User7", and two players can
// get the same name.
std::string FirebaseLogin::GetRandomUserName() { return "User" + std::to_string(engine::Random::Range(0, 10000)); }

void FirebaseLogin::SignInAnonymously()
{
    Utils::LogDev("SignInAnonymously called.");
    if (LoginHandler* login = Login("LoginFlowStarted"))
        login->LoginFlowStarted();
    Auth().SignInAnonymously(engine::Owner(this)).Then(engine::Owner(this), [](const engine::Future<UserInfo>& result) {
        if (!result.IsCompleted()) {
            if (result.IsCancelled())
                Utils::LogError("SignInAnonymouslyAsync was canceled.");
            else
                Utils::LogError("SignInAnonymouslyAsync encountered an error: " + result.Error());
            if (LoginHandler* login = Login("LoginFlowCancelled"))
                login->LoginFlowCancelled();
            return;
        }
        const UserInfo& user = result.GetValue();
        Utils::LogProd("User signed in successfully: " + user.displayName + " (" + user.uid + ")");
        // ContinueLoginFlow stores the same uid when the state event arrives. Both do it because
        // nothing here fixes which of the two runs first.
        Config::SetUid(user.uid);
        Globals::MyUser.DisplayName = user.displayName;
        // Set before ShowGuestLogin, so the handler already finds guest mode when it runs.
        Config::SetSignInMode(Constants::SignInModes::Guest);
        if (LoginHandler* login = Login("ShowGuestLogin"))
            login->ShowGuestLogin();
    });
}

void FirebaseLogin::SignOut()
{
    Utils::LogProd("Signing out");
    Auth().SignOut();
    // The push token belongs to the installation and outlives the session, so it is deleted
    // separately. This finishes later, and a failure is only logged; the player stays signed out.
    services::Services::Messaging().DeleteToken(engine::Owner(this)).Then(engine::Owner(this), [](const engine::Future<void>& done) {
        if (done.IsCompleted())
            Utils::LogProd("Token deleted successfully");
        else
            Utils::LogError("Failed to delete the push token: " + (done.IsCancelled() ? std::string("cancelled") : done.Error()));
    });
}

void FirebaseLogin::ForceRefreshIdToken(std::string url, engine::Json data, ApiCallback callbackFunc,
                                        OptionalTexts fileNames, OptionalTexts filePaths, int retryCount)
{
    Utils::LogProd("ForceRefreshIdToken()");
    // Without a user there is nobody to get a token for, so the request is answered at once
    // instead of waiting for a reply.
    if (!Auth().CurrentUser()) {
        Utils::LogError("Force refresh token encountered an error: no signed-in user");
        Utils::HandleApiFailed(callbackFunc, 401, url);
        return;
    }
    // Not owned by this component: should it be gone when the token arrives, the request must still be answered.
    Auth().GetIdToken(true, {}).Then(
        [self = engine::Ref<FirebaseLogin>(this), url = std::move(url), data = std::move(data),
         callbackFunc = std::move(callbackFunc), fileNames = std::move(fileNames), filePaths = std::move(filePaths),
         retryCount](const engine::Future<std::string>& result) mutable {
            // The lambda owns the request. The failure branches only read the callback and url,
            // while the resend moves them out, which is why it is mutable.
            if (result.IsCancelled()) {
                Utils::LogError("Force refresh token task was canceled.");
                Utils::HandleApiFailed(callbackFunc, 401, url);
                return;
            }
            if (!result.IsCompleted()) {
                Utils::LogError("Force refresh token encountered an error: " + result.Error());
                Utils::HandleApiFailed(callbackFunc, 401, url);
                return;
            }
            // Stored before the resend, which reads its header from here, and before the check
            // below, so later requests profit even if this component is gone.
            Globals::SignInToken = result.GetValue();
            // The resend runs as a routine of this component, which must therefore still exist and
            // be active. Otherwise the caller gets a 401 and is not left waiting.
            if (!self || !self->gameObject().ActiveInHierarchy()) {
                Utils::LogError("Sign-in component is gone, cannot send the request again");
                Utils::HandleApiFailed(callbackFunc, 401, url);
                return;
            }
            // The retry count is passed on unchanged because the REST client has already lowered
            // it. A request that had 1 left is sent again with 0, so another 401 does not start a
            // new refresh and the cycle ends.
            if (fileNames) {
                Utils::LogProd("calling PostRequestWithFile after refreshing token");
                (void)self->StartRoutine(Utils::SendPostRequestWithFile(std::move(url), std::move(data),
                                                                        std::move(callbackFunc), std::move(fileNames),
                                                                        std::move(filePaths), retryCount));
            } else {
                Utils::LogProd("calling PostRequest after refreshing token");
                (void)self->StartRoutine(
                    Utils::SendPostRequest(std::move(url), std::move(data), std::move(callbackFunc), retryCount));
            }
        });
}

} // namespace quillora
