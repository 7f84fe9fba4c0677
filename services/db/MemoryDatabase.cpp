/*
 * Puts a database on the given core, or on a new one, and opens it before handing it out.
 */
#include "services/db/MemoryDatabase.h"

namespace services::db {

std::shared_ptr<MemoryDatabase> MemoryDatabase::Create(std::shared_ptr<Core> core, std::string name)
{
    if (!core)
        core = std::make_shared<Core>();
    std::shared_ptr<MemoryDatabase> db(new MemoryDatabase(std::move(core), std::move(name)));
    db->Open();
    return db;
}

} // namespace services::db
