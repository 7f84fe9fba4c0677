#pragma once

#include "services/db/Query.h"

namespace services::db {

// A location in the database. Writes reach the database at the call, in call order, and complete on a later
// frame after their own listener events; ignoring the completion is fine. An invalid location (an empty
// segment, a forbidden character) refuses everything with "Invalid path" and never stands for its parent.
class DbRef : public Query {
public:
    // The root of whichever database is registered when it is used.
    DbRef() = default;

    DbRef Child(std::string_view path) const;
    // The root's parent is an invalid location.
    DbRef Parent() const;
    std::string Key() const { return path_.Key(); }
    std::string ToString() const { return path_.ToString(); }

    engine::Future<void> SetValue(const DbValue& value) const;
    // Parses first: invalid JSON writes nothing and completes Faulted("Invalid JSON").
    engine::Future<void> SetRawJson(std::string_view json) const;
    // Each key is a path relative to here (several segments allowed); null removes. One write.
    engine::Future<void> UpdateChildren(const engine::Json& pathToValue) const;
    engine::Future<void> RemoveValue() const;

private:
    friend class Database;
    DbRef(std::shared_ptr<Database> db, Path path) : Query(std::move(db), std::move(path)) {}
};

} // namespace services::db
