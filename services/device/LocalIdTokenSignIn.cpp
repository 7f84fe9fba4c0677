/*
 * Plays a provider's id-token sign-in locally. Configure stores the settings at once, while SignIn
 * defers its outcome to a callback that reads the configuration and the script as they are when it
 * runs. Without a Configure call the sign-in faults, whatever is scripted.
 */
#include "services/device/LocalIdTokenSignIn.h"

#include "services/common/Deliver.h"
#include "services/common/IdSource.h"
#include "services/common/ProviderToken.h"

namespace services::device {

using engine::Future;

// The default account's id is drawn once here, not per sign-in, so repeated sign-ins return the
// same user.
LocalIdTokenSignIn::LocalIdTokenSignIn(std::string providerId)
    : providerId_(std::move(providerId)),
      script_(common::ProviderScript::Succeed({providerId_, common::IdSource::Hex(21), "Player", ""}))
{
}

void LocalIdTokenSignIn::Configure(const IdTokenSignInConfig& config)
{
    calls_.push_back("Configure(" + config.clientId + ")");
    config_ = config;
    configured_ = true;
}

Future<SignInAccount> LocalIdTokenSignIn::SignIn(engine::Owner owner)
{
    calls_.push_back("SignIn");
    return common::Answer<SignInAccount>(life_, std::move(owner), [this] {
        if (!configured_)
            return Future<SignInAccount>::Faulted("DEVELOPER_ERROR: the sign-in client is not configured");
        switch (script_.kind) {
        case common::ProviderScript::Kind::Cancelled: return Future<SignInAccount>::Cancelled();
        case common::ProviderScript::Kind::Failed:
            return Future<SignInAccount>::Faulted(script_.status + ": " + script_.message);
        case common::ProviderScript::Kind::Account: break;
        }
        // The token is issued from this copy, with the provider forced to this client's own. Email
        // and token stay empty strings unless the configuration asked for them; by default that
        // means a token but no email.
        auto account = script_.account;
        account.provider = providerId_;
        SignInAccount result;
        result.userId = account.accountId;
        result.displayName = account.displayName;
        if (config_.requestEmail)
            result.email = account.email;
        if (config_.requestIdToken)
            result.idToken = common::ProviderToken::Issue(account);
        return Future<SignInAccount>::Completed(std::move(result));
    });
}

void LocalIdTokenSignIn::SignOut() { calls_.push_back("SignOut"); }

} // namespace services::device
