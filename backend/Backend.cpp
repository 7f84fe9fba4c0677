/*
 * Builds, starts and tears down the servers of the backend, all attached to one HttpServer. Start
 * works from the bottom up: folder and signing key, servers and their stores, seed data, the
 * shared context, the API handlers, and listening last, so that no request meets a half-built
 * backend. A failed step goes through Fail, which logs it and lets Stop drop what exists so far.
 * Context, Solo and Auth dereference what Start has made, so they may be called only between a
 * successful Start and Stop.
 */
#include "backend/Backend.h"

#include "backend/api/ApiRouter.h"
#include "backend/api/HelpersApi.h"
#include "backend/api/SoloRoomsApi.h"
#include "backend/bots/BotRoster.h"
#include "backend/api/UserApi.h"
#include "backend/auth/AuthServer.h"
#include "backend/auth/SigningSecret.h"
#include "backend/db/DbServer.h"
#include "backend/push/PushServer.h"
#include "backend/seed/Seed.h"
#include "backend/server/HttpServer.h"
#include "backend/server/ServerLog.h"
#include "backend/storage/StorageServer.h"

#include <chrono>

namespace backend {

namespace {

int64_t WallClockMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

Backend::Backend() = default;

Backend::~Backend() { Stop(); }

// Returns false so that Start can log, clean up and leave in one statement.
bool Backend::Fail(const std::string& why)
{
    ServerLog("the backend cannot start: " + why);
    Stop();
    return false;
}

bool Backend::Start(const Options& options)
{
    if (running_)
        return Fail("it is already running");
    options_ = options;
    if (!options_.clock)
        options_.clock = WallClockMillis;
    const auto& dir = options_.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return Fail("cannot make " + dir.string() + ": " + ec.message());
    auto secret = SigningSecret::Get(dir, options_.secret);
    if (!secret)
        return Fail(secret.error());

    const auto sqlite = dir / "backend.sqlite";
    http_ = std::make_unique<HttpServer>();
    auth_ = std::make_unique<AuthServer>(*http_, sqlite, std::move(*secret), options_.clock);
    db_ = std::make_unique<DbServer>(*http_, *auth_, sqlite);
    db_->SetClock(options_.clock);
    storage_ = std::make_unique<StorageServer>(*http_, dir / "storage", options_.host);
    push_ = std::make_unique<PushServer>(*http_, sqlite);
    // The three stores share one sqlite file. The first that does not open ends the chain, and the
    // ones after it are not tried.
    if (!auth_->Open() || !db_->Open() || !push_->Open())
        return Fail("a store in " + dir.string() + " does not open");

    // Nothing else runs before the server starts, so the seed may write from here.
    if (db_->Read("/").is_null()) {
        if (auto seeded = SeedFreshDatabase(*db_, std::filesystem::path(QUILLORA_ASSETS_DIR) / "backend"); !seeded)
            return Fail("cannot seed the fresh database: " + seeded.error());
        ServerLog("seeded a fresh database in " + dir.string());
    }
    engine::Json version = db_->Read("metadata/version");
    // The version becomes part of a database key. Dumping a string would keep its quotes, so a
    // string is taken as it is, while the number 1 is dumped as "1" and leads to "metadata/1".
    std::string versionKey = version.is_string() ? version.get<std::string>() : engine::Dump(version);
    rng_ = std::make_unique<std::mt19937_64>(options_.seed);
    // The context holds references to the servers and the generator, so these must exist first and
    // outlive its use. The metadata is a value, read once here.
    context_ = std::make_unique<BackendContext>(BackendContext{*db_, *storage_, *push_, *http_, options_.clock, *rng_,
                                                               db_->Read("metadata/" + versionKey)});

    auto roster = BotRoster::Read(std::filesystem::path(QUILLORA_ASSETS_DIR) / "backend");
    if (!roster)
        return Fail("cannot read the bots: " + roster.error());
    router_ = std::make_unique<ApiRouter>(*http_, *auth_);
    userApi_ = std::make_unique<UserApi>(*context_, dir / "feedback");
    helpersApi_ = std::make_unique<HelpersApi>(*context_);
    userApi_->Register(*router_);
    helpersApi_->Register(*router_);
    SoloBot::Options bot;
    bot.instant = options_.instantBots;
    bot.seed = options_.seed;
    soloApi_ = std::make_unique<SoloRoomsApi>(*context_, std::move(*roster), bot);
    soloApi_->Register(*router_);
    // The families of the later modes are registered here, each on the same router and context.

    if (!http_->Start(options_.host, options_.port))
        return Fail("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    running_ = true;
    ServerLog("listening at " + Urls().api.substr(0, Urls().api.size() - 4));
    return true;
}

void Backend::Stop()
{
    // The server first: no handler or timer runs once it has stopped, so the rest can go in any order.
    if (http_)
        http_->Stop();
    // Resetting an empty pointer does nothing, so Stop also works after a Start that failed
    // halfway, when called twice, and from the destructor.
    soloApi_.reset();
    helpersApi_.reset();
    userApi_.reset();
    router_.reset();
    context_.reset();
    push_.reset();
    storage_.reset();
    db_.reset();
    auth_.reset();
    http_.reset();
    rng_.reset();
    running_ = false;
}

bool Backend::Running() const { return running_; }

Backend::Addresses Backend::UrlsAt(const std::string& base)
{
    // Filled by position, so the order must match the fields of Addresses: api, db, storage, auth,
    // push.
    return {base + "/api", base + "/db", base + "/storage", base + "/auth", base};
}

Backend::Addresses Backend::Urls() const
{
    // With port 0 configured only the running server knows the real port. After Stop the address
    // falls back to the configured one, even if that is 0.
    return UrlsAt("http://" + options_.host + ":" + std::to_string(http_ ? http_->Port() : options_.port));
}

BackendContext& Backend::Context() { return *context_; }

SoloRoomsApi& Backend::Solo() { return *soloApi_; }

AuthServer& Backend::Auth() { return *auth_; }

} // namespace backend
