/*
 * Acts as the auth service inside the process: a user table, the id tokens issued and one current
 * session, written together to one file. The asynchronous calls record their name and put their
 * work in an answer bound to both this object and the caller's owner. Sign-ins end in MakeCurrent,
 * which issues a token and saves before the events are raised. SignOut, DropSession and ChangeUid
 * act at once and raise their events on the next frame. Throughout, currentUid_ is either empty or
 * names an entry of users_.
 */
#include "services/auth/LocalAuth.h"

#include "engine/core/Log.h"
#include "engine/json/JsonView.h"
#include "services/auth/UserInfoJson.h"
#include "services/common/Deliver.h"
#include "services/common/IdSource.h"
#include "services/common/ProviderToken.h"
#include "services/common/WallClock.h"

#include <algorithm>

namespace services::auth {

using common::WallClock;
using engine::Future;

namespace {

constexpr size_t kUidLength = 28;
constexpr size_t kTokenLength = 64;

template<class T>
Future<T> Fault(AuthError error, std::string_view detail)
{
    return Future<T>::Faulted(AuthErrorMessage(error, detail));
}

} // namespace

LocalAuth::LocalAuth(std::filesystem::path dataFolder)
{
    if (!dataFolder.empty())
        file_ = common::StateFile(std::move(dataFolder), "auth.json");
    Load();
    if (currentUid_)
        engine::Log::Info("Auth: restored the session of uid " + *currentUid_);
    // As on a device, listeners learn the restored state (or that there is none) once start-up has run.
    RaiseLater(life_, true, false);
}

LocalAuth::~LocalAuth() = default;

std::optional<UserInfo> LocalAuth::CurrentUser() const
{
    if (!currentUid_)
        return std::nullopt;
    for (auto& u : users_)
        if (u.uid == *currentUid_)
            return u;
    return std::nullopt;
}

Future<std::string> LocalAuth::GetIdToken(bool forceRefresh, engine::Owner owner)
{
    calls_.push_back(forceRefresh ? "GetIdToken(force)" : "GetIdToken");
    // The session is examined inside the answer, so it is judged as it stands when the answer
    // runs.
    return common::Answer<std::string>(life_, std::move(owner), [this, forceRefresh] {
        if (!currentUid_)
            return Fault<std::string>(AuthError::NoSignedInUser, "There is no signed-in user.");
        // UidForToken gives nullopt for an expired or revoked token, which cannot equal the
        // engaged currentUid_, so such a token falls through to a refresh.
        if (!forceRefresh && UidForToken(cachedToken_) == currentUid_)
            return Future<std::string>::Completed(cachedToken_);
        // Reached only when a refresh is due: while the cached token serves, a scripted failure
        // stays waiting.
        if (failNextRefresh_) {
            std::string message = std::move(*failNextRefresh_);
            failNextRefresh_.reset();
            engine::Log::Warning("Auth: the id token refresh of uid " + *currentUid_ + " failed");
            return Future<std::string>::Faulted(std::move(message));
        }
        cachedToken_ = IssueToken(*currentUid_);
        Save();
        IdTokenChanged.Raise();
        return Future<std::string>::Completed(cachedToken_);
    });
}

Future<UserInfo> LocalAuth::SignInAnonymously(engine::Owner owner)
{
    calls_.push_back("SignInAnonymously");
    return common::Answer<UserInfo>(life_, std::move(owner), [this] {
        auto current = CurrentUser();
        // A current guest keeps its uid and just gets a new token; with nobody signed in, or a
        // user who is no guest, a new guest is created.
        std::string uid = current && current->isAnonymous ? current->uid : CreateUser(true).uid;
        MakeCurrent(uid);
        engine::Log::Info("Auth: signed in anonymously as uid " + uid);
        StateChanged.Raise();
        IdTokenChanged.Raise();
        return Future<UserInfo>::Completed(*CurrentUser());
    });
}

Future<UserInfo> LocalAuth::SignInWithCredential(const Credential& credential, engine::Owner owner)
{
    calls_.push_back("SignInWithCredential(" + credential.provider + ")");
    return common::Answer<UserInfo>(life_, std::move(owner), [this, credential] {
        auto account = common::ProviderToken::Read(credential.Token());
        // The provider written in the token must match the one claimed: a google.com token offered
        // as facebook.com is refused.
        if (!account || account->provider != credential.provider)
            return Fault<UserInfo>(AuthError::InvalidCredential,
                                   "The supplied auth credential is malformed or has expired.");
        return SignInAs(*account);
    });
}

Future<UserInfo> LocalAuth::SignInWithProvider(const FederatedProvider& provider, engine::Owner owner)
{
    calls_.push_back("SignInWithProvider(" + provider.providerId + ")");
    std::string id = provider.providerId;
    return common::Answer<UserInfo>(life_, std::move(owner), [this, id] {
        auto script = providerScripts_.For(id);
        switch (script.kind) {
        case common::ProviderScript::Kind::Cancelled: return Future<UserInfo>::Cancelled();
        case common::ProviderScript::Kind::Failed:
            return Fault<UserInfo>(AuthError::ProviderError, script.status + ": " + script.message);
        case common::ProviderScript::Kind::Account: break;
        }
        return SignInAs(script.account);
    });
}

Future<UserInfo> LocalAuth::LinkWithCredential(const Credential& credential, engine::Owner owner)
{
    calls_.push_back("LinkWithCredential(" + credential.provider + ")");
    return common::Answer<UserInfo>(life_, std::move(owner), [this, credential] {
        if (!currentUid_)
            return Fault<UserInfo>(AuthError::NoSignedInUser, "There is no signed-in user.");
        auto account = common::ProviderToken::Read(credential.Token());
        if (!account || account->provider != credential.provider)
            return Fault<UserInfo>(AuthError::InvalidCredential,
                                   "The supplied auth credential is malformed or has expired.");
        // An identity held by the current user itself passes here and is reported below as
        // ProviderAlreadyLinked instead.
        if (auto* holder = FindByIdentity(*account); holder && holder->uid != *currentUid_)
            return Fault<UserInfo>(AuthError::CredentialAlreadyInUse,
                                   "This credential is already associated with a different user account.");
        UserInfo* user = FindUser(*currentUid_);
        if (user->HasProvider(account->provider))
            return Fault<UserInfo>(AuthError::ProviderAlreadyLinked,
                                   "User has already been linked to the given provider.");
        user->providerData.push_back({account->provider, account->accountId, account->displayName, account->email, {}});
        // The uid stays, so a guest becomes a permanent account in place; from here on
        // SignInAnonymously would create a new guest.
        user->isAnonymous = false;
        // Only blanks are filled in; a name or email the user already has is kept.
        if (user->displayName.empty())
            user->displayName = account->displayName;
        if (user->email.empty())
            user->email = account->email;
        UserInfo linked = *user;
        // Earlier tokens of the user stay valid until they expire, as nothing revokes them here.
        // StateChanged is not raised because the user is still the same one.
        cachedToken_ = IssueToken(linked.uid);
        Save();
        engine::Log::Info("Auth: linked " + account->provider + " to uid " + linked.uid);
        IdTokenChanged.Raise();
        return Future<UserInfo>::Completed(std::move(linked));
    });
}

void LocalAuth::SignOut()
{
    calls_.push_back("SignOut");
    if (currentUid_)
        EndSession("signed out");
}

Future<void> LocalAuth::DeleteUser(engine::Owner owner)
{
    calls_.push_back("DeleteUser");
    return common::Answer<void>(life_, std::move(owner), [this] {
        if (!currentUid_)
            return Fault<void>(AuthError::NoSignedInUser, "There is no signed-in user.");
        switch (deleteOutcome_) {
        case DeleteOutcome::Cancelled: return Future<void>::Cancelled();
        case DeleteOutcome::Failed:
            if (!deleteMessage_.empty())
                return Future<void>::Faulted(deleteMessage_);
            return Fault<void>(AuthError::RequiresRecentLogin,
                               "This operation is sensitive and requires recent authentication.");
        case DeleteOutcome::Succeeded: break;
        }
        std::string uid = *currentUid_;
        RevokeTokensOf(uid);
        std::erase_if(users_, [&](const UserInfo& u) { return u.uid == uid; });
        currentUid_.reset();
        cachedToken_.clear();
        Save();
        engine::Log::Info("Auth: deleted uid " + uid);
        StateChanged.Raise();
        IdTokenChanged.Raise();
        return Future<void>::Completed();
    });
}

std::optional<std::string> LocalAuth::UidForToken(const std::string& token) const
{
    auto it = tokens_.find(token);
    // The expiry moment itself counts as expired: with expiresAt 5000 a token serves at 4999 and
    // is refused at 5000.
    if (it == tokens_.end() || WallClock::NowUnixMillis() >= it->second.expiresAt)
        return std::nullopt;
    return it->second.uid;
}

void LocalAuth::ExpireTokenNow()
{
    if (auto it = tokens_.find(cachedToken_); it != tokens_.end()) {
        // Setting the expiry to now is enough because UidForToken compares with >=. cachedToken_
        // keeps its text, and the next GetIdToken finds it invalid.
        it->second.expiresAt = WallClock::NowUnixMillis();
        Save();
    }
}

void LocalAuth::FailNextRefresh(std::string message)
{
    // The default text starts with NetworkRequestFailed, so AuthErrorOf can name it; a text passed
    // in is used as it is.
    if (message.empty())
        message = AuthErrorMessage(AuthError::NetworkRequestFailed,
                                   "A network error (such as timeout, interrupted connection or unreachable host) "
                                   "has occurred.");
    failNextRefresh_ = std::move(message);
}

void LocalAuth::DropSession()
{
    if (currentUid_)
        EndSession("session dropped");
}

// Renames the entry in place, so linked identities, name and email stay with the user. Tokens
// issued for the old uid stop working and one for the new uid takes their place.
void LocalAuth::ChangeUid(std::string newUid)
{
    UserInfo* user = currentUid_ ? FindUser(*currentUid_) : nullptr;
    if (!user) {
        engine::Log::Warning("Auth: no signed-in user to change the uid of");
        return;
    }
    if (newUid.empty())
        newUid = common::IdSource::Hex(kUidLength);
    std::string oldUid = user->uid;
    RevokeTokensOf(oldUid);
    user->uid = newUid;
    currentUid_ = newUid;
    cachedToken_ = IssueToken(newUid);
    Save();
    engine::Log::Info("Auth: uid " + oldUid + " continues as " + newUid);
    RaiseLater(life_, true, true);
}

void LocalAuth::ScriptProvider(const std::string& providerId, common::ProviderScript script)
{
    providerScripts_.Script(providerId, std::move(script));
}

void LocalAuth::ScriptDelete(DeleteOutcome outcome, std::string message)
{
    deleteOutcome_ = outcome;
    deleteMessage_ = std::move(message);
}

UserInfo* LocalAuth::FindUser(const std::string& uid)
{
    for (auto& u : users_)
        if (u.uid == uid)
            return &u;
    return nullptr;
}

// Matches provider and account id together, since two providers may use the same id for different
// people.
UserInfo* LocalAuth::FindByIdentity(const common::ProviderAccount& account)
{
    for (auto& u : users_)
        for (auto& p : u.providerData)
            if (p.providerId == account.provider && p.uid == account.accountId)
                return &u;
    return nullptr;
}

// Appends a user under an unused uid. The reference points into users_ and can go stale when the
// vector next grows. Saving is left to the callers, which go on to MakeCurrent.
UserInfo& LocalAuth::CreateUser(bool anonymous)
{
    UserInfo user;
    do
        user.uid = common::IdSource::Hex(kUidLength);
    while (FindUser(user.uid));
    user.isAnonymous = anonymous;
    users_.push_back(std::move(user));
    return users_.back();
}

// Finds the user who holds this identity or creates one. The account's name and email are copied
// only on creation, so a later sign-in does not overwrite the stored values.
Future<UserInfo> LocalAuth::SignInAs(const common::ProviderAccount& account)
{
    UserInfo* user = FindByIdentity(account);
    if (!user) {
        user = &CreateUser(false);
        user->displayName = account.displayName;
        user->email = account.email;
        user->providerData.push_back({account.provider, account.accountId, account.displayName, account.email, {}});
    }
    std::string uid = user->uid;
    MakeCurrent(uid);
    engine::Log::Info("Auth: signed in with " + account.provider + " as uid " + uid);
    StateChanged.Raise();
    IdTokenChanged.Raise();
    return Future<UserInfo>::Completed(*CurrentUser());
}

// Switches the session without revoking the previous user's tokens. The uid must already be in
// users_, because CurrentUser looks it up there.
void LocalAuth::MakeCurrent(const std::string& uid)
{
    currentUid_ = uid;
    cachedToken_ = IssueToken(uid);
    Save();
}

// Purges expired entries first so they do not pile up, then draws until the text is unused. Issued
// at 1000000, a token expires at 4600000. Callers save afterwards.
std::string LocalAuth::IssueToken(const std::string& uid)
{
    const int64_t now = WallClock::NowUnixMillis();
    std::erase_if(tokens_, [now](const auto& entry) { return now >= entry.second.expiresAt; });
    std::string token;
    do
        token = common::IdSource::Hex(kTokenLength);
    while (tokens_.count(token));
    tokens_[token] = TokenEntry{uid, now + kTokenLifetimeMillis};
    ++tokensIssued_;
    return token;
}

void LocalAuth::RevokeTokensOf(const std::string& uid)
{
    std::erase_if(tokens_, [&](const auto& entry) { return entry.second.uid == uid; });
}

// Needs a current user, as it dereferences currentUid_. The entry in users_ remains, so a later
// sign-in with a linked identity finds the same uid, while a guest without one is not found again.
void LocalAuth::EndSession(const char* why)
{
    std::string uid = *currentUid_;
    RevokeTokensOf(uid);
    currentUid_.reset();
    cachedToken_.clear();
    Save();
    engine::Log::Info(std::string("Auth: ") + why + " (uid " + uid + ")");
    RaiseLater(life_, true, true);
}

void LocalAuth::Load()
{
    auto document = file_.Load();
    if (!document)
        return;
    engine::JsonView saved(*document);
    for (auto u : saved["users"].Values()) {
        UserInfo user = UserInfoFromJson(u);
        // Entries without a uid are dropped, and of entries with the same uid the first is kept.
        if (!user.uid.empty() && !FindUser(user.uid))
            users_.push_back(std::move(user));
    }
    for (auto t : saved["tokens"].Values()) {
        std::string token = t["token"].Text();
        if (!token.empty())
            tokens_[token] = TokenEntry{t["uid"].Text(), t["expiresAt"].AsLong()};
    }
    std::string current = saved["currentUid"].Text();
    // A session is restored only for a user that was loaded, which keeps currentUid_ naming an
    // entry of users_. The cached token may have expired; GetIdToken checks it before use.
    if (!current.empty() && FindUser(current)) {
        currentUid_ = current;
        cachedToken_ = saved["cachedToken"].Text();
    }
}

// Writes the complete state each time. A failed write is logged and the state in memory stays in
// force.
void LocalAuth::Save() const
{
    if (!file_.IsSet())
        return;
    engine::Json users = engine::Json::array();
    for (auto& u : users_)
        users.push_back(UserInfoToJson(u));
    engine::Json tokens = engine::Json::array();
    for (auto& [token, entry] : tokens_)
        tokens.push_back({{"token", token}, {"uid", entry.uid}, {"expiresAt", entry.expiresAt}});
    engine::Json document = {{"users", users},
                             {"currentUid", currentUid_ ? engine::Json(*currentUid_) : engine::Json(nullptr)},
                             {"cachedToken", cachedToken_},
                             {"tokens", tokens}};
    if (auto saved = file_.Save(document); !saved)
        engine::Log::Error("Auth: cannot save the session: " + saved.error());
}

} // namespace services::auth
