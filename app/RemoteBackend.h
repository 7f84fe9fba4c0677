#pragma once

#include "backend/Backend.h"

#include <filesystem>

namespace quillora {

// Points this run at a backend: the services that reach one (database, auth, push) are installed with their
// sessions in dataFolder, and the REST, storage and database addresses the game builds are the backend's.
void UseBackend(const std::filesystem::path& dataFolder, const backend::Backend::Addresses& urls);
// The embedded backend's data folder: "<client folder>-backend" beside the client's data folder.
std::filesystem::path BackendFolderBeside(const std::filesystem::path& clientDataFolder);
// Back to the stand-ins and the deployment's addresses.
void StopUsingBackend();

} // namespace quillora
