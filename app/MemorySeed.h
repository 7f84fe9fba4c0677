#pragma once

#include "engine/core/Result.h"

namespace services::db {
class Database;
}

namespace quillora {

// Until the app runs against a backend, its in-memory database starts as a fresh server's would: the game state
// of this platform (open, newest version 1), the announcement switched off, and the metadata document from
// assets/backend/metadata.json published as version 1 (the version last, so a listener that sees it finds its
// document). A database that already holds a game state is left alone.
engine::Result<void> SeedMemoryDatabase(services::db::Database& database);

} // namespace quillora
