/*
 * Resolves the server addresses and translates game modes to and from their wire names. The three
 * address functions first look for the override set by UseBackendForRun and only then let
 * Environment::CurrentEnv choose a deployment setting. Both are read on every call, so a change
 * shows at the next lookup.
 */
#include "game/foundation/Constants.h"

#include "game/foundation/DeploymentSettings.h"
#include "game/foundation/Globals.h"

namespace quillora::Constants {

const std::string& AndroidPackageName() { return DeploymentSettings::Get().AndroidPackageName; }
const std::string& AppInviteUrl() { return DeploymentSettings::Get().AppInviteUrl; }

namespace {
// A function-local static is built on first use, so the override can be reached even while other
// globals are still being initialised.
std::optional<Cloud::BackendAddresses>& RunBackend()
{
    static std::optional<Cloud::BackendAddresses> addresses;
    return addresses;
}
} // namespace

namespace Firebase {
std::string DbUrl()
{
    if (RunBackend())
        return RunBackend()->dbUrl;
    const auto& settings = DeploymentSettings::Get();
    return Environment::CurrentEnv == Environment::ProdEnv ? settings.ProdDbUrl : settings.DevDbUrl;
}
} // namespace Firebase

namespace Cloud {
std::string LocalUrl() { return DeploymentSettings::Get().LocalCloudUrl; }

std::string CloudUrl()
{
    if (RunBackend())
        return RunBackend()->cloudUrl;
    const auto& settings = DeploymentSettings::Get();
    if (Environment::CurrentEnv == Environment::ProdEnv)
        return settings.ProdCloudUrl;
    if (Environment::CurrentEnv == Environment::DevEnv)
        return settings.DevCloudUrl;
    return settings.LocalCloudUrl;
}

std::string StorageUrl()
{
    if (RunBackend())
        return RunBackend()->storageUrl;
    const auto& settings = DeploymentSettings::Get();
    return Environment::CurrentEnv == Environment::ProdEnv ? settings.ProdStorageUrl : settings.DevStorageUrl;
}

// Passing std::nullopt returns the lookups to the deployment settings; address strings handed out
// earlier are copies and do not change.
void UseBackendForRun(std::optional<BackendAddresses> addresses) { RunBackend() = std::move(addresses); }
} // namespace Cloud

namespace GameMode {
// Matching is exact and case-sensitive: "Sync" gives Unknown, as does the "unknown" that ToString
// produces.
int GetFromString(std::string_view name)
{
    if (name == "sync")
        return Multiplayer;
    if (name == "async")
        return Solo;
    if (name == "party")
        return Party;
    return Unknown;
}

std::string ToString(int mode)
{
    switch (mode) {
    case Multiplayer: return "sync";
    case Solo: return "async";
    case Party: return "party";
    default: return "unknown";
    }
}

std::string GetCurrentModeName() { return ToString(Globals::CurrentGameMode); }
} // namespace GameMode

} // namespace quillora::Constants
