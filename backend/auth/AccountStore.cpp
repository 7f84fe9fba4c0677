/*
 * Keeps accounts, linked identities and refresh tokens in three SQLite tables, with the first two
 * also held in maps so that lookups need no query. Open must succeed first, since it fills those
 * maps from the tables. After that, each change to an account or identity is written to the
 * database and copied to the maps only once the write has succeeded, so a failed write leaves the
 * maps as they were. Refresh tokens have no map: they are issued, resolved and revoked by queries
 * on their hash or uid.
 */
#include "backend/auth/AccountStore.h"

#include "backend/auth/SecureRandom.h"

namespace backend {

namespace {

// The primary key on (provider, raw_id) lets an outside identity belong to one account at most, so
// linking it a second time fails at the insert. IF NOT EXISTS lets this run at every start, but it
// doesn't alter a table that already exists. The inserts below name no columns, so their values
// must follow the column order here.
constexpr std::string_view kSchema = R"(
CREATE TABLE IF NOT EXISTS auth_accounts(
  uid TEXT PRIMARY KEY, display_name TEXT NOT NULL, photo_url TEXT NOT NULL, email TEXT NOT NULL,
  anonymous INTEGER NOT NULL, created_at INTEGER NOT NULL, generation INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS auth_identities(
  provider TEXT NOT NULL, raw_id TEXT NOT NULL, uid TEXT NOT NULL, display_name TEXT NOT NULL,
  email TEXT NOT NULL, photo_url TEXT NOT NULL, position INTEGER NOT NULL, PRIMARY KEY(provider, raw_id));
CREATE TABLE IF NOT EXISTS auth_refresh_tokens(
  token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS auth_refresh_tokens_uid ON auth_refresh_tokens(uid);
)";

constexpr size_t kRefreshTokenBytes = 32;

} // namespace

engine::Result<void> AccountStore::Open(const std::filesystem::path& sqliteFile)
{
    if (auto opened = db_.Open(sqliteFile); !opened)
        return opened;
    if (auto made = db_.Exec(kSchema); !made)
        return made;
    return Load();
}

// Expects empty maps: accounts are loaded first because each identity is then attached to an
// account already in memory.
engine::Result<void> AccountStore::Load()
{
    auto accounts = db_.Query(
        "SELECT uid, display_name, photo_url, email, anonymous, created_at, generation FROM auth_accounts");
    if (!accounts)
        return engine::Fail(accounts.error());
    for (auto& row : *accounts) {
        Account a;
        a.uid = Sqlite::Text(row[0]);
        a.displayName = Sqlite::Text(row[1]);
        a.photoUrl = Sqlite::Text(row[2]);
        a.email = Sqlite::Text(row[3]);
        a.anonymous = Sqlite::Int(row[4]) != 0;
        a.createdAt = Sqlite::Int(row[5]);
        a.generation = Sqlite::Int(row[6]);
        // The pair builds its key before its value, so the uid is copied before the account is
        // moved from.
        accounts_.emplace(a.uid, std::move(a));
    }
    // Ordering by position makes the push_back below rebuild each account's identities in the
    // order they were linked.
    auto identities = db_.Query("SELECT provider, raw_id, uid, display_name, email, photo_url FROM auth_identities "
                                "ORDER BY uid, position");
    if (!identities)
        return engine::Fail(identities.error());
    for (auto& row : *identities) {
        Identity id{Sqlite::Text(row[0]), Sqlite::Text(row[1]), Sqlite::Text(row[3]), Sqlite::Text(row[4]),
                    Sqlite::Text(row[5])};
        std::string uid = Sqlite::Text(row[2]);
        auto it = accounts_.find(uid);
        // An identity row whose account doesn't exist is skipped, so it can't lead a lookup to a
        // missing uid.
        if (it == accounts_.end())
            continue;
        // Must come before the move below, which empties the strings used as the key.
        byIdentity_[{id.provider, id.rawId}] = uid;
        it->second.identities.push_back(std::move(id));
    }
    return {};
}

// The pointer refers to the map's own entry. Adding other accounts leaves it valid, Link changes
// what it shows, and removing this account leaves it dangling.
const Account* AccountStore::Find(std::string_view uid) const
{
    auto it = accounts_.find(uid);
    return it == accounts_.end() ? nullptr : &it->second;
}

const Account* AccountStore::FindByIdentity(std::string_view provider, std::string_view rawId) const
{
    auto it = byIdentity_.find({std::string(provider), std::string(rawId)});
    return it == byIdentity_.end() ? nullptr : Find(it->second);
}

engine::Result<Account> AccountStore::Create(std::optional<Identity> identity, int64_t now)
{
    Account a;
    // The map holds every account, so checking it is enough to draw again on a uid already taken.
    do
        a.uid = SecureRandom::Alphanumeric(kUidLength);
    while (Find(a.uid));
    a.createdAt = now;
    a.anonymous = !identity;
    if (identity) {
        a.displayName = identity->displayName;
        a.photoUrl = identity->photoUrl;
        a.email = identity->email;
        a.identities.push_back(*identity);
    }
    // Account and first identity go into one transaction, so that neither is stored alone. The
    // closing zeros are the starting generation and the identity's position.
    auto saved = db_.Transaction([&]() -> engine::Result<void> {
        if (auto r = db_.Exec("INSERT INTO auth_accounts VALUES(?, ?, ?, ?, ?, ?, 0)",
                              {a.uid, a.displayName, a.photoUrl, a.email, int64_t(a.anonymous ? 1 : 0), now});
            !r)
            return r;
        if (identity)
            return db_.Exec("INSERT INTO auth_identities VALUES(?, ?, ?, ?, ?, ?, 0)",
                            {identity->provider, identity->rawId, a.uid, identity->displayName, identity->email,
                             identity->photoUrl});
        return {};
    });
    if (!saved)
        return engine::Fail(saved.error());
    if (identity)
        byIdentity_[{identity->provider, identity->rawId}] = a.uid;
    accounts_.emplace(a.uid, a);
    return a;
}

engine::Result<void> AccountStore::Link(std::string_view uid, const Identity& identity)
{
    auto it = accounts_.find(uid);
    if (it == accounts_.end())
        return engine::Fail("No such account");
    // Edits go to a copy, so a failed transaction leaves the account in memory unchanged.
    Account updated = it->second;
    updated.anonymous = false;
    if (updated.displayName.empty())
        updated.displayName = identity.displayName;
    if (updated.photoUrl.empty())
        updated.photoUrl = identity.photoUrl;
    if (updated.email.empty())
        updated.email = identity.email;
    // Added before the write because the position is taken from the new size: an anonymous
    // account's first identity gets 0, the next one 1.
    updated.identities.push_back(identity);
    auto saved = db_.Transaction([&]() -> engine::Result<void> {
        if (auto r = db_.Exec("UPDATE auth_accounts SET display_name = ?, photo_url = ?, email = ?, anonymous = 0 "
                              "WHERE uid = ?",
                              {updated.displayName, updated.photoUrl, updated.email, updated.uid});
            !r)
            return r;
        return db_.Exec("INSERT INTO auth_identities VALUES(?, ?, ?, ?, ?, ?, ?)",
                        {identity.provider, identity.rawId, updated.uid, identity.displayName, identity.email,
                         identity.photoUrl, static_cast<int64_t>(updated.identities.size() - 1)});
    });
    if (!saved)
        return saved;
    byIdentity_[{identity.provider, identity.rawId}] = updated.uid;
    it->second = std::move(updated);
    return {};
}

engine::Result<void> AccountStore::NextGeneration(std::string_view uid)
{
    auto it = accounts_.find(uid);
    if (it == accounts_.end())
        return engine::Fail("No such account");
    // Stores the current value plus one, then raises the one in memory to match, for example from
    // 0 to 1. Refresh tokens aren't touched here; RevokeRefreshTokens deletes those.
    if (auto r = db_.Exec("UPDATE auth_accounts SET generation = ? WHERE uid = ?",
                          {it->second.generation + 1, it->second.uid});
        !r)
        return r;
    ++it->second.generation;
    return {};
}

engine::Result<void> AccountStore::Remove(std::string_view uid)
{
    auto it = accounts_.find(uid);
    if (it == accounts_.end())
        return engine::Fail("No such account");
    std::string key = it->second.uid;
    // The tables declare no foreign keys, so nothing cascades and each one needs its own delete.
    auto removed = db_.Transaction([&]() -> engine::Result<void> {
        for (const char* sql : {"DELETE FROM auth_refresh_tokens WHERE uid = ?",
                                "DELETE FROM auth_identities WHERE uid = ?", "DELETE FROM auth_accounts WHERE uid = ?"})
            if (auto r = db_.Exec(sql, {key}); !r)
                return r;
        return {};
    });
    if (!removed)
        return removed;
    // The identity keys are read from the account itself, so they have to be erased before the
    // account is.
    for (auto& id : it->second.identities)
        byIdentity_.erase({id.provider, id.rawId});
    accounts_.erase(it);
    return {};
}

engine::Result<std::string> AccountStore::NewRefreshToken(std::string_view uid, int64_t now)
{
    // The caller gets the only plain copy; the table receives its hash, so the token can't be read
    // back later.
    std::string token = SecureRandom::Hex(kRefreshTokenBytes);
    if (auto r = db_.Exec("INSERT INTO auth_refresh_tokens VALUES(?, ?, ?)",
                          {Sha256Hex(token), std::string(uid), now});
        !r)
        return engine::Fail(r.error());
    return token;
}

std::optional<std::string> AccountStore::UidOfRefreshToken(std::string_view refreshToken) const
{
    // Hashes the presented token the same way as when it was issued and looks for that hash. The
    // row stays, so the token resolves again until it is revoked or its account removed. A failed
    // query gives the same empty result as an unknown token.
    auto rows = db_.Query("SELECT uid FROM auth_refresh_tokens WHERE token_hash = ?", {Sha256Hex(refreshToken)});
    if (!rows || rows->empty())
        return std::nullopt;
    return Sqlite::Text(rows->front()[0]);
}

engine::Result<void> AccountStore::RevokeRefreshTokens(std::string_view uid)
{
    // Deletes all of the account's tokens at once, using the index on uid; having none to delete
    // still counts as success.
    return db_.Exec("DELETE FROM auth_refresh_tokens WHERE uid = ?", {std::string(uid)});
}

} // namespace backend
