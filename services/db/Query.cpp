/*
 * Connects the fluent query interface to the database. Each builder hands its argument to
 * QueryParams and wraps the result in a new Query with the same database and path. Nothing is read
 * until GetValue or one of the On methods passes path and parameters on, so a problem found while
 * building travels along inside the parameters.
 */
#include "services/db/Query.h"

namespace services::db {

// A query without its own database uses the global instance, looked up at each use rather than
// stored.
Database& Query::Db() const { return db_ ? *db_ : Database::GetInstance(); }

Query Query::OrderByChild(std::string_view path) const { return With(params_.OrderByChild(path)); }
Query Query::OrderByKey() const { return With(params_.OrderByKey()); }
Query Query::OrderByValue() const { return With(params_.OrderByValue()); }
// Bounds cross into QueryParams as JSON; the optional key breaks ties between children whose
// ordering values are equal.
Query Query::StartAt(const DbValue& v, std::optional<std::string> k) const { return With(params_.StartAt(v.ToJson(), std::move(k))); }
Query Query::StartAfter(const DbValue& v, std::optional<std::string> k) const { return With(params_.StartAfter(v.ToJson(), std::move(k))); }
Query Query::EndAt(const DbValue& v, std::optional<std::string> k) const { return With(params_.EndAt(v.ToJson(), std::move(k))); }
Query Query::EndBefore(const DbValue& v, std::optional<std::string> k) const { return With(params_.EndBefore(v.ToJson(), std::move(k))); }
Query Query::EqualTo(const DbValue& v, std::optional<std::string> k) const { return With(params_.EqualTo(v.ToJson(), std::move(k))); }
Query Query::LimitToFirst(int n) const { return With(params_.LimitToFirst(n)); }
Query Query::LimitToLast(int n) const { return With(params_.LimitToLast(n)); }

engine::Future<Snapshot> Query::GetValue(engine::Owner owner) const { return Db().Read(path_, params_, std::move(owner)); }

// The four On methods differ only in the event type they pass here, so a change to how listeners
// attach belongs in this method.
ListenerHandle Query::Listen(EventType type, engine::Owner owner, Database::ValueFn fn, Database::ErrorFn onError) const
{
    return Db().Listen(path_, params_, type, std::move(owner), std::move(fn), std::move(onError));
}

ListenerHandle Query::OnValue(engine::Owner o, Database::ValueFn fn, Database::ErrorFn err) const
{
    return Listen(EventType::Value, std::move(o), std::move(fn), std::move(err));
}
ListenerHandle Query::OnChildAdded(engine::Owner o, Database::ValueFn fn, Database::ErrorFn err) const
{
    return Listen(EventType::ChildAdded, std::move(o), std::move(fn), std::move(err));
}
ListenerHandle Query::OnChildChanged(engine::Owner o, Database::ValueFn fn, Database::ErrorFn err) const
{
    return Listen(EventType::ChildChanged, std::move(o), std::move(fn), std::move(err));
}
ListenerHandle Query::OnChildRemoved(engine::Owner o, Database::ValueFn fn, Database::ErrorFn err) const
{
    return Listen(EventType::ChildRemoved, std::move(o), std::move(fn), std::move(err));
}

} // namespace services::db
