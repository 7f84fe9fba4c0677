#pragma once

#include "engine/core/Result.h"

#include <filesystem>

namespace backend {

class DbServer;

// On a fresh data folder (an empty database) writes what the start-up gate reads before anyone signs in (the
// game state, the announcement, the metadata document and then its version) and the word lists, from
// assetsBackendDir (metadata.json, words/<language>.json). On the strand, after the database is open.
engine::Result<void> SeedFreshDatabase(DbServer& db, const std::filesystem::path& assetsBackendDir);

} // namespace backend
