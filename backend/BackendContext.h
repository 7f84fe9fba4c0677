#pragma once

#include "engine/json/Json.h"

#include <cstdint>
#include <functional>
#include <random>

namespace backend {

class DbServer;
class HttpServer;
class PushServer;
class StorageServer;

// What the API handlers, the game rules and the bots share. Everything here is used on the server's strand.
struct BackendContext {
    DbServer& db;
    StorageServer& storage;
    PushServer& push;
    HttpServer& http;
    std::function<int64_t()> nowMillis;  // the one server clock (tests set it)
    std::mt19937_64& rng;                // seeded
    engine::Json metadata;               // the seeded metadata document (defaults for records)
};

} // namespace backend
