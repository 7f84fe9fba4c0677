#pragma once

#include "engine/core/Future.h"
#include "engine/core/Owner.h"
#include "engine/json/Json.h"
#include "services/db/DbEvent.h"
#include "services/db/ListenerHandle.h"
#include "services/db/Path.h"
#include "services/db/QueryParams.h"
#include "services/db/Snapshot.h"

#include <functional>
#include <memory>
#include <string_view>

namespace services::db {

class DbRef;

// A connection to the realtime database as game code sees it: references and queries built from Root() or
// Ref() forward their reads, listeners and writes here. Every result and event arrives on a later frame,
// never inside the call. Instances live in shared_ptrs (references keep their database alive).
class Database : public std::enable_shared_from_this<Database> {
public:
    using ValueFn = std::function<void(const Snapshot&)>;
    using ErrorFn = std::function<void(const DbError&)>;

    virtual ~Database() = default;

    // The registered database; every address maps to it. A memory database is made on first use when none
    // has been registered.
    static Database& GetInstance(std::string_view url = {});
    static void SetInstance(std::shared_ptr<Database> db);

    // Accepted and ignored: nothing is kept on disk.
    virtual void SetPersistenceEnabled(bool) {}

    DbRef Root();
    DbRef Ref(std::string_view absolutePath);

    // What references and queries call. An invalid path or query is the implementation's to report.
    virtual engine::Future<Snapshot> Read(const Path& path, const QueryParams& query, engine::Owner owner) = 0;
    virtual ListenerHandle Listen(const Path& path, const QueryParams& query, EventType type, engine::Owner owner,
        ValueFn fn, ErrorFn onError) = 0;
    virtual engine::Future<void> Write(const Path& path, const engine::Json& value) = 0;
    virtual engine::Future<void> WriteRawJson(const Path& path, std::string_view json) = 0;
    virtual engine::Future<void> Update(const Path& path, const engine::Json& pathToValue) = 0;
    virtual engine::Future<void> Remove(const Path& path) = 0;
};

} // namespace services::db
