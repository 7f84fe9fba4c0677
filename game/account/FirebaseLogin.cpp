#include "game/account/FirebaseLogin.h"

#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRest.h"

#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"
#include "services/Services.h"
#include "services/auth/Auth.h"

#include <utility>

namespace quillora {

namespace {

services::auth::Auth& AuthService() { return services::Services::Auth(); }

} // namespace

void FirebaseLogin::Awake()
{
    Utils::LogProd("FirebaseLogin Awake");
    if (Instance() != this) {
        engine::Destroy(*this);
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    services::auth::Auth& auth = AuthService();
    stateChangedSubscription_ = auth.StateChanged.Add(engine::Owner(this), [this] { AuthStateChanged(); });
    idTokenChangedSubscription_ = auth.IdTokenChanged.Add(engine::Owner(this), [this] { AuthIdTokenChanged(); });
    // A sign-in state listener learns the current state when it is added, as the platform's listeners do: the
    // service's own start-up event may have gone out before this component woke (it wakes in a later scene), and
    // a returning player's token must not wait for the next sign-in.
    engine::MainThread::Post([this] { AuthStateChanged(); }, engine::Owner(this));
}

void FirebaseLogin::AuthStateChanged()
{
    Utils::LogProd("AuthStateChanged()");
    if (Globals::IsUserAccountToBeLinked || skipAuthChangedLogic) {
        Utils::LogProd("ignoring AuthStateChanged()");
        return;
    }
    if (!AuthService().CurrentUser()) {
        Utils::LogProd("AuthStateChanged: user = null");
        return;
    }
    isUserLoggedIn = true;
    AuthService().GetIdToken(false, engine::Owner(this)).Then(engine::Owner(this), [this](const engine::Future<std::string>& f) {
        TakeIdToken(f);
    });
}

void FirebaseLogin::AuthIdTokenChanged()
{
    Utils::LogProd("AuthIdTokenChanged()");
    if (!AuthService().CurrentUser()) {
        Utils::LogProd("AuthIdTokenChanged: user = null");
        return;
    }
    AuthService().GetIdToken(false, engine::Owner(this)).Then(engine::Owner(this), [this](const engine::Future<std::string>& f) {
        TakeIdToken(f);
    });
}

void FirebaseLogin::TakeIdToken(const engine::Future<std::string>& result)
{
    if (result.IsCancelled()) {
        Utils::LogError("Get id token task was canceled.");
        return;
    }
    if (!result.IsCompleted()) {
        Utils::LogError("Get id token encountered an error: " + result.Error());
        return;
    }
    Globals::SignInToken = result.GetValue();
    Utils::LogProd("New id token set");
}

void FirebaseLogin::ForceRefreshIdToken(std::string url, engine::Json data, ApiCallback callbackFunc,
                                        OptionalTexts fileNames, OptionalTexts filePaths, int retryCount)
{
    Utils::LogProd("ForceRefreshIdToken()");
    if (!AuthService().CurrentUser()) {
        Utils::LogError("Force refresh token encountered an error: no signed-in user");
        Utils::HandleApiFailed(callbackFunc, 401, url);
        return;
    }
    // Not owned by this component: should it be gone when the token arrives, the request must still be answered.
    AuthService().GetIdToken(true, {}).Then(
        [self = engine::Ref<FirebaseLogin>(this), url = std::move(url), data = std::move(data),
         callbackFunc = std::move(callbackFunc), fileNames = std::move(fileNames), filePaths = std::move(filePaths),
         retryCount](const engine::Future<std::string>& result) mutable {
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
            Globals::SignInToken = result.GetValue();
            if (!self || !self->gameObject().ActiveInHierarchy()) {
                Utils::LogError("Sign-in component is gone, cannot send the request again");
                Utils::HandleApiFailed(callbackFunc, 401, url);
                return;
            }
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
