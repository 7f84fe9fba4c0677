#include "app/RemoteBackend.h"

#include "game/foundation/Constants.h"
#include "services/Services.h"

namespace quillora {

void UseBackend(const std::filesystem::path& dataFolder, const backend::Backend::Addresses& urls)
{
    services::Services::InstallRemote(dataFolder, {urls.db, urls.auth, urls.push});
    Constants::Cloud::UseBackendForRun(Constants::Cloud::BackendAddresses{urls.api, urls.storage, urls.db});
}

std::filesystem::path BackendFolderBeside(const std::filesystem::path& clientDataFolder)
{
    auto client = std::filesystem::absolute(clientDataFolder).lexically_normal();
    if (!client.has_filename())
        client = client.parent_path();
    auto beside = client.parent_path() / "backend";
    return beside == client ? client.parent_path() / "backend-server" : beside;
}

void StopUsingBackend() { Constants::Cloud::UseBackendForRun(std::nullopt); }

} // namespace quillora
