#pragma once

#include "engine/core/Future.h"
#include "engine/core/Singleton.h"
#include "engine/core/Subscription.h"
#include "engine/json/Json.h"
#include "game/foundation/CloudApiTypes.h"
#include "services/auth/UserInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace services::auth {
struct Credential;
}

namespace quillora {

// The one component that talks to the sign-in service and to the Google, Facebook and Apple sign-in clients. It
// lives for the whole run (the first one keeps itself across scene loads; a later one destroys itself), keeps the
// service's current id token in Globals::SignInToken for the REST client's "Authorization-Token" header, sends a
// request again with a fresh token when the REST client meets an expired one, turns every new signed-in user into
// the next step of the Login scene (a returning player, a new one to register, an account to restore, or the
// question to sign in again) and links a provider's credential to a guest's account. The service is asked for
// at each use (Services::Auth), so a swapped instance is always the one talked to. No token is ever logged.
//
// The sign-in flows call into the Login scene's LoginHandler. A new signed-in user reported while that scene is
// not up only refreshes the token: the rest of the flow runs when the Login scene starts and asks again
// (AuthStateChanged), so nothing is lost and no other scene is driven by the Login flow.
class FirebaseLogin : public engine::Singleton<FirebaseLogin, engine::SingletonPolicy::FirstWins> {
public:
    // Seconds before a registered device whose session is gone asks the player to sign in again.
    static constexpr float kAskToLoginAgainSeconds = 5;

    void Awake() override;

    // Called by the REST client on an HTTP 401 while its retry count is above 0, with the request as it was and
    // the retry count less one. Refreshes the id token and sends the request again as a routine of this component
    // (multipart when file names were given). When the refresh fails, or nobody is signed in, the request is
    // answered through the failure path with status 401, so its callback still gets exactly one reply.
    void ForceRefreshIdToken(std::string url, engine::Json data, ApiCallback callbackFunc, OptionalTexts fileNames,
                             OptionalTexts filePaths, int retryCount);

    // The sign-in service's events.
    void AuthStateChanged();
    void AuthIdTokenChanged();

    // Started by the Login scene; while Globals::IsUserAccountToBeLinked is set the provider's credential is
    // linked to the current account instead of signing in with it.
    void SignInWithGoogle();
    void SignInWithFacebook();
    void SiginWithAppleOnAndroid();
    void SignInAnonymously();
    void SignOut();

    // The steps of the flows, in the order the Login scene relies on.
    void ContinueLoginFlow(const services::auth::UserInfo& user);
    void SaveLoggedInUserData(const services::auth::UserInfo& user);
    void UserDataRestored(const std::string& reply);
    void SignInWithCredentialsAsync(const services::auth::Credential& credential);
    void LinkWithCredentialsAsync(const services::auth::Credential& credential);
    void CallLinkUserApi(const services::auth::UserInfo& user);
    void SignInOnFirebaseWithGoogle(const std::string& idToken);
    void SignInOnFirebaseWithFacebook(const std::string& accessToken);
    void LoginCancelledForAppleOnAndroid();
    void AskToLoginAgain();
    // The metadata's users.facebookPerms split at single spaces, or "public_profile" and "email".
    static std::vector<std::string> GetFacebookPermissions();
    // "User" + a random whole number from 0 to 9999.
    static std::string GetRandomUserName();
    // The Google sign-in client's web client id of the current environment (deployment settings).
    static std::string GoogleWebClientId();

private:
    // Stores a token the service delivered; a cancelled or failed request leaves the token as it was. True when
    // a token was stored.
    static bool TakeIdToken(const engine::Future<std::string>& result);
    // Steps 4 to 7 of the sign-in state, once the token of step 3 is in.
    void ContinueAfterToken(const services::auth::UserInfo& user);
    void AppleSignedIn(const services::auth::UserInfo& user);

    // Set while the Apple sign-in on Android runs, so that the sign-in state handler ignores the changes this
    // flow causes; cleared whenever the flow ends.
    bool skipAuthChangedLogic = false;
    // A sign-in state event with a signed-in user has been seen in this run.
    bool isUserLoggedIn = false;
    // The signed-in user whose uid differs from the registered one, kept while the restore request runs.
    std::optional<services::auth::UserInfo> updatedFirebaseUser;

    engine::Subscription stateChangedSubscription_;
    engine::Subscription idTokenChangedSubscription_;
};

} // namespace quillora
