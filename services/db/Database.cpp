/*
 * Holds the one registered database and hands out references that share ownership of the database
 * they were built from.
 */
#include "services/db/Database.h"

#include "services/db/DbRef.h"
#include "services/db/MemoryDatabase.h"

namespace services::db {

namespace {
std::shared_ptr<Database>& Registered()
{
    static std::shared_ptr<Database> instance;
    return instance;
}
} // namespace

Database& Database::GetInstance(std::string_view)
{
    auto& instance = Registered();
    if (!instance)
        instance = MemoryDatabase::Create();
    return *instance;
}

// Passing null empties the registry, and the next GetInstance then makes a fresh memory database.
void Database::SetInstance(std::shared_ptr<Database> db) { Registered() = std::move(db); }

DbRef Database::Root() { return DbRef(shared_from_this(), Path()); }

DbRef Database::Ref(std::string_view absolutePath) { return DbRef(shared_from_this(), Path::Parse(absolutePath)); }

} // namespace services::db
