#pragma once

#include "backend/sqlite/Sqlite.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend {

// An outside identity linked to an account: the provider ("google.com", ...) and the provider's own account id.
struct Identity {
    std::string provider;
    std::string rawId;
    std::string displayName;
    std::string email;
    std::string photoUrl;
};

struct Account {
    std::string uid;
    std::string displayName;
    std::string photoUrl;
    std::string email;
    bool anonymous = true;
    int64_t createdAt = 0;   // Unix seconds
    int64_t generation = 0;  // id tokens of another generation are void
    std::vector<Identity> identities;  // in the order linked
};

// The accounts, their identities and their refresh tokens: SQLite tables, mirrored in memory for the token
// checks every request makes. Refresh tokens are bearer secrets and are stored as their SHA-256 only.
class AccountStore {
public:
    static constexpr size_t kUidLength = 28;

    engine::Result<void> Open(const std::filesystem::path& sqliteFile);

    const Account* Find(std::string_view uid) const;
    const Account* FindByIdentity(std::string_view provider, std::string_view rawId) const;

    // A new account with a fresh uid, and its first identity when given.
    engine::Result<Account> Create(std::optional<Identity> identity, int64_t now);
    // Adds the identity; the account stops being anonymous and takes the identity's name and photo where it has
    // none.
    engine::Result<void> Link(std::string_view uid, const Identity& identity);
    engine::Result<void> NextGeneration(std::string_view uid);
    // The account, its identities and its refresh tokens.
    engine::Result<void> Remove(std::string_view uid);

    engine::Result<std::string> NewRefreshToken(std::string_view uid, int64_t now);
    std::optional<std::string> UidOfRefreshToken(std::string_view refreshToken) const;
    engine::Result<void> RevokeRefreshTokens(std::string_view uid);

private:
    engine::Result<void> Load();

    mutable Sqlite db_;
    std::map<std::string, Account, std::less<>> accounts_;
    std::map<std::pair<std::string, std::string>, std::string> byIdentity_;
};

} // namespace backend
