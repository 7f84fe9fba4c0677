#pragma once

#include "engine/core/Future.h"
#include "engine/core/Singleton.h"
#include "engine/core/Subscription.h"
#include "engine/json/Json.h"
#include "game/foundation/CloudApiTypes.h"

#include <string>

namespace quillora {

// The one component that talks to the sign-in service. It lives for the whole run (the first one keeps itself
// across scene loads; a later one destroys itself), keeps the service's current id token in Globals::SignInToken
// for the REST client's "Authorization-Token" header, and sends a request again with a fresh token when the REST
// client meets an expired one. The token itself is never logged. The service is asked for at each use, so one
// installed after start-up (a remote adapter) is the one that answers.
class FirebaseLogin : public engine::Singleton<FirebaseLogin, engine::SingletonPolicy::FirstWins> {
public:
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

private:
    // Stores a token the service delivered; a cancelled or failed request leaves the token as it was.
    void TakeIdToken(const engine::Future<std::string>& result);

    // Set while a sign-in flow causes sign-in state changes of its own, which the state handler then ignores.
    bool skipAuthChangedLogic = false;
    // A sign-in state event with a signed-in user has been seen in this run.
    bool isUserLoggedIn = false;

    engine::Subscription stateChangedSubscription_;
    engine::Subscription idTokenChangedSubscription_;
};

} // namespace quillora
