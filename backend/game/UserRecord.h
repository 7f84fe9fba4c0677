#pragma once

#include "engine/json/Json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

class DbServer;

// Reading the stored user record and the metadata document. The database returns an array as an object keyed
// "0", "1", ..., and a stored value may have been written by an admin, so every read checks the type.
namespace record {

std::string UserPath(std::string_view uid, std::string_view key = {});  // "users/<uid>[/<key>]"
// An integer at key, or fallback when absent or not an integer.
int64_t IntOf(const engine::Json& node, std::string_view key, int64_t fallback = 0);
bool BoolOf(const engine::Json& node, std::string_view key, bool fallback = false);
std::string TextOf(const engine::Json& node, std::string_view key);
// The elements of an array, or of an object keyed by array indices, in index order.
std::vector<engine::Json> ListOf(const engine::Json& value);
// The elements' texts, integers as decimal text.
std::vector<std::string> TextsOf(const engine::Json& value);
// A balance plus an amount, kept within the bound of every stored balance (no overflow on admin-written values).
int64_t AddToBalance(int64_t balance, int64_t amount);
inline constexpr int64_t MaxBalance = int64_t{1} << 40;
// A uid or another id of letters and digits only (a single database key).
bool IsPlainId(std::string_view id, size_t maxLength = 64);

// The metadata document of the current version; the seeded one when the database holds none.
engine::Json CurrentMetadata(const DbServer& db, const engine::Json& seeded);

} // namespace record

} // namespace backend
