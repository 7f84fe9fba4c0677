#pragma once

#include "services/db/Client.h"

#include <filesystem>
#include <memory>
#include <string>

namespace services::db {

// The embedded stand-in of the hosted database: a client connection on an in-process core. Further
// connections on the same core (the fake server, bot players) each get their own queue and switches.
class MemoryDatabase : public Client {
public:
    // A fresh core with this as its first client, or one more client of `core`.
    static std::shared_ptr<MemoryDatabase> Create(std::shared_ptr<Core> core = nullptr, std::string name = "client");

    // Another connection on this database's core.
    std::shared_ptr<Client> Connect(std::string name) const { return Client::Create(SharedCore(), std::move(name)); }

    // Replaces the tree with the content of a JSON file, as the admin.
    engine::Result<void> LoadSeed(const std::filesystem::path& file) { return GetCore().LoadSeed(file); }

private:
    using Client::Client;
};

} // namespace services::db
