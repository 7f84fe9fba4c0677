#include "game/foundation/Constants.h"

#include "game/foundation/DeploymentSettings.h"
#include "game/foundation/Globals.h"

namespace quillora::Constants {

const std::string& AndroidPackageName() { return DeploymentSettings::Get().AndroidPackageName; }
const std::string& AppInviteUrl() { return DeploymentSettings::Get().AppInviteUrl; }

namespace Firebase {
std::string DbUrl()
{
    const auto& settings = DeploymentSettings::Get();
    return Environment::CurrentEnv == Environment::ProdEnv ? settings.ProdDbUrl : settings.DevDbUrl;
}
} // namespace Firebase

namespace Cloud {
std::string LocalUrl() { return DeploymentSettings::Get().LocalCloudUrl; }

std::string CloudUrl()
{
    const auto& settings = DeploymentSettings::Get();
    if (Environment::CurrentEnv == Environment::ProdEnv)
        return settings.ProdCloudUrl;
    if (Environment::CurrentEnv == Environment::DevEnv)
        return settings.DevCloudUrl;
    return settings.LocalCloudUrl;
}

std::string StorageUrl()
{
    const auto& settings = DeploymentSettings::Get();
    return Environment::CurrentEnv == Environment::ProdEnv ? settings.ProdStorageUrl : settings.DevStorageUrl;
}
} // namespace Cloud

namespace GameMode {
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
