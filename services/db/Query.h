#pragma once

#include "services/db/Database.h"
#include "services/db/DbValue.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace services::db {

// A read of one location's children: an order, bounds and a limit. Builders return a new query; a bad
// combination surfaces as "Invalid query" when it is read or listened to.
class Query {
public:
    Query() = default;

    Query OrderByChild(std::string_view path) const;
    Query OrderByKey() const;
    Query OrderByValue() const;
    Query StartAt(const DbValue& value, std::optional<std::string> key = {}) const;
    Query StartAfter(const DbValue& value, std::optional<std::string> key = {}) const;
    Query EndAt(const DbValue& value, std::optional<std::string> key = {}) const;
    Query EndBefore(const DbValue& value, std::optional<std::string> key = {}) const;
    Query EqualTo(const DbValue& value, std::optional<std::string> key = {}) const;
    Query LimitToFirst(int n) const;
    Query LimitToLast(int n) const;

    // One read, completed (or faulted) on a later frame; dropped if the owner is gone by then.
    engine::Future<Snapshot> GetValue(engine::Owner owner = {}) const;

    // Fires once on attach with the current value (a null snapshot when absent), then on every change at or
    // below the path.
    ListenerHandle OnValue(engine::Owner owner, Database::ValueFn fn, Database::ErrorFn onError = {}) const;
    // Once per existing child on attach (in view order), then per child that appears or enters the window.
    ListenerHandle OnChildAdded(engine::Owner owner, Database::ValueFn fn, Database::ErrorFn onError = {}) const;
    ListenerHandle OnChildChanged(engine::Owner owner, Database::ValueFn fn, Database::ErrorFn onError = {}) const;
    // With the child's last value, when it goes or leaves the window.
    ListenerHandle OnChildRemoved(engine::Owner owner, Database::ValueFn fn, Database::ErrorFn onError = {}) const;

    const Path& GetPath() const { return path_; }
    const QueryParams& Params() const { return params_; }

protected:
    Query(std::shared_ptr<Database> db, Path path, QueryParams params = {})
        : db_(std::move(db)), path_(std::move(path)), params_(std::move(params))
    {
    }
    Query With(QueryParams params) const { return Query(db_, path_, std::move(params)); }
    ListenerHandle Listen(EventType type, engine::Owner owner, Database::ValueFn fn, Database::ErrorFn onError) const;
    Database& Db() const;

    std::shared_ptr<Database> db_;
    Path path_;
    QueryParams params_;
};

} // namespace services::db
