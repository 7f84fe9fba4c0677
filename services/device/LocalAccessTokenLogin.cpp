/*
 * Plays a provider's login client without contacting one. Calls are logged at once, while their
 * outcome is worked out later in a callback handed to common::Answer. LogIn's callback checks the
 * flag that Init's callback sets, so Init has to be answered first; after that the script in force
 * at that moment decides the result.
 */
#include "services/device/LocalAccessTokenLogin.h"

#include "services/common/Deliver.h"
#include "services/common/IdSource.h"
#include "services/common/ProviderToken.h"

namespace services::device {

using engine::Future;

// providerId_ is declared before script_, so it is already filled when the default account copies
// it; the parameter has been moved from by then.
LocalAccessTokenLogin::LocalAccessTokenLogin(std::string providerId)
    : providerId_(std::move(providerId)),
      script_(common::ProviderScript::Succeed({providerId_, common::IdSource::Hex(16), "Player", ""}))
{
}

Future<void> LocalAccessTokenLogin::Init(engine::Owner owner)
{
    calls_.push_back("Init");
    return common::Answer<void>(life_, std::move(owner), [this] {
        initialized_ = true;
        return Future<void>::Completed();
    });
}

void LocalAccessTokenLogin::ActivateApp() { calls_.push_back("ActivateApp"); }

Future<AccessTokenLoginResult> LocalAccessTokenLogin::LogIn(std::vector<std::string> permissions,
                                                            engine::Owner owner)
{
    std::string asked;
    for (auto& p : permissions)
        asked += (asked.empty() ? "" : ",") + p;
    calls_.push_back("LogIn(" + asked + ")");
    return common::Answer<AccessTokenLoginResult>(life_, std::move(owner), [this, permissions] {
        if (!initialized_)
            return Future<AccessTokenLoginResult>::Faulted("NotInitialized: the login client is not initialised");
        switch (script_.kind) {
        case common::ProviderScript::Kind::Cancelled: return Future<AccessTokenLoginResult>::Cancelled();
        case common::ProviderScript::Kind::Failed:
            return Future<AccessTokenLoginResult>::Faulted(script_.status + ": " + script_.message);
        case common::ProviderScript::Kind::Account: break;
        }
        // Changes a copy, so the script stays as it was set. The provider is overwritten so that
        // the token names this client's provider whatever the script said.
        auto account = script_.account;
        account.provider = providerId_;
        return Future<AccessTokenLoginResult>::Completed(
            {account.accountId, account.displayName, common::ProviderToken::Issue(account), permissions});
    });
}

void LocalAccessTokenLogin::LogOut() { calls_.push_back("LogOut"); }

} // namespace services::device
