/*
 * Derives new locations on the same database and passes writes straight on. Neither the path nor
 * the JSON is checked here, so refusals come back through the database's own future.
 */
#include "services/db/DbRef.h"

namespace services::db {

DbRef DbRef::Child(std::string_view path) const { return DbRef(db_, path_.Child(path)); }
DbRef DbRef::Parent() const { return DbRef(db_, path_.Parent()); }

engine::Future<void> DbRef::SetValue(const DbValue& value) const { return Db().Write(path_, value.ToJson()); }
engine::Future<void> DbRef::SetRawJson(std::string_view json) const { return Db().WriteRawJson(path_, json); }
engine::Future<void> DbRef::UpdateChildren(const engine::Json& pathToValue) const { return Db().Update(path_, pathToValue); }
engine::Future<void> DbRef::RemoveValue() const { return Db().Remove(path_); }

} // namespace services::db
