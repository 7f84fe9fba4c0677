/*
 * Turns the JSON text of the settings into a set of values and keeps one copy for the process. Get
 * fills that copy on the first call and Reload overwrites it, while Parse touches no shared state
 * and can run on any text. Bad input gives the caller default values, never an error.
 */
#include "game/foundation/DeploymentSettings.h"

#include "engine/gfx/Assets.h"
#include "engine/json/Json.h"
#include "game/foundation/UtilsLog.h"

#include <optional>
#include <string>

namespace quillora {

namespace {

// Empty means not read yet. Being a local static, it is built on first use, so static initialisers
// elsewhere can already call Get.
std::optional<DeploymentSettings::Values>& Loaded()
{
    static std::optional<DeploymentSettings::Values> values;
    return values;
}

DeploymentSettings::Values ReadFile()
{
    auto text = engine::Assets::ReadText(DeploymentSettings::kAssetPath);
    // No text means plain defaults, with no error logged here.
    if (!text)
        return {};
    return DeploymentSettings::Parse(*text);
}

} // namespace

DeploymentSettings::Values DeploymentSettings::Parse(std::string_view text)
{
    Values values;
    auto parsed = engine::ParseJson(text);
    if (!parsed) {
        Utils::LogError("Deployment settings are not valid JSON, using the defaults: " + parsed.error());
        return values;
    }
    const engine::Json& root = *parsed;
    if (!root.is_object()) {
        Utils::LogError("Deployment settings must be a JSON object, using the defaults");
        return values;
    }
    // Writes a field only when its key holds a text, so a bad key costs just that field:
    // {"devDbUrl": 5} logs an error and keeps the default, while the other keys still apply.
    const auto take = [&root](const char* key, std::string& field) {
        auto it = root.find(key);
        if (it == root.end())
            return;
        if (!it->is_string()) {
            Utils::LogError(std::string("Deployment setting \"") + key + "\" is not a text, using the default");
            return;
        }
        field = it->get<std::string>();
    };
    take("prodCloudUrl", values.ProdCloudUrl);
    take("devCloudUrl", values.DevCloudUrl);
    take("localCloudUrl", values.LocalCloudUrl);
    take("prodStorageUrl", values.ProdStorageUrl);
    take("devStorageUrl", values.DevStorageUrl);
    take("prodDbUrl", values.ProdDbUrl);
    take("devDbUrl", values.DevDbUrl);
    take("androidPackageName", values.AndroidPackageName);
    take("appInviteUrl", values.AppInviteUrl);
    take("privacyPolicyUrl", values.PrivacyPolicyUrl);
    take("supportAddress", values.SupportAddress);
    take("googleWebClientIdProd", values.GoogleWebClientIdProd);
    take("googleWebClientIdDev", values.GoogleWebClientIdDev);
    return values;
}

const DeploymentSettings::Values& DeploymentSettings::Get()
{
    auto& values = Loaded();
    if (!values)
        values = ReadFile();
    return *values;
}

// Assigns into the same object: a reference from an earlier Get stays valid but shows the new
// values.
void DeploymentSettings::Reload() { Loaded() = ReadFile(); }

} // namespace quillora
