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
    // Named after the client's folder, so two data folders side by side never share one server store.
    return client.parent_path() / (client.filename().string() + "-backend");
}

void StopUsingBackend() { Constants::Cloud::UseBackendForRun(std::nullopt); }

} // namespace quillora
