#pragma once

#include <string>
#include <string_view>

namespace quillora {

// The addresses and identifiers that differ between deployments, read once from the shipped settings file
// assets/settings/deployment.json (through engine::Assets). The file is one JSON object of texts; a missing
// file, a missing key or a key that is not a text keeps the default below, so the file only needs the keys a
// deployment changes. An unreadable file is logged as an error and gives the defaults.
//
//   key                   default                                      used for
//   "prodCloudUrl"        "https://api.quillora.example.com/api"       REST base when the environment is "prod"
//   "devCloudUrl"         "https://api-dev.quillora.example.com/api"   REST base when the environment is "dev"
//   "localCloudUrl"       "http://127.0.0.1:8080/api"                  REST base of any other environment: a server
//                                                                      on this machine
//   "prodStorageUrl"      "https://storage.quillora.example.com/prod"  drawing storage in "prod"
//   "devStorageUrl"       "https://storage.quillora.example.com/dev"   drawing storage elsewhere
//   "prodDbUrl"           "https://db.quillora.example.com/prod"       realtime database in "prod"
//   "devDbUrl"            "https://db.quillora.example.com/dev"        realtime database elsewhere
//   "androidPackageName"  "com.quillora.game"                          the store page ("market://details?id=...")
//   "appInviteUrl"        "https://quillora.example.com/invite"        invite and share texts
//   "privacyPolicyUrl"    "https://quillora.example.com/privacy"       the privacy-policy page
//   "supportAddress"      "support@quillora.example.com"               the feedback mail
//   "googleWebClientIdProd" "quillora-prod.apps.example.com"           the Google sign-in client in "prod"
//   "googleWebClientIdDev"  "quillora-dev.apps.example.com"            the Google sign-in client elsewhere
//
// The REST bases end in "/api": request paths are appended after a "/". Storage and database addresses carry
// no trailing "/".
class DeploymentSettings {
public:
    static constexpr std::string_view kAssetPath = "settings/deployment.json";

    struct Values {
        std::string ProdCloudUrl = "https://api.quillora.example.com/api";
        std::string DevCloudUrl = "https://api-dev.quillora.example.com/api";
        std::string LocalCloudUrl = "http://127.0.0.1:8080/api";
        std::string ProdStorageUrl = "https://storage.quillora.example.com/prod";
        std::string DevStorageUrl = "https://storage.quillora.example.com/dev";
        std::string ProdDbUrl = "https://db.quillora.example.com/prod";
        std::string DevDbUrl = "https://db.quillora.example.com/dev";
        std::string AndroidPackageName = "com.quillora.game";
        std::string AppInviteUrl = "https://quillora.example.com/invite";
        std::string PrivacyPolicyUrl = "https://quillora.example.com/privacy";
        std::string SupportAddress = "support@quillora.example.com";
        std::string GoogleWebClientIdProd = "quillora-prod.apps.example.com";
        std::string GoogleWebClientIdDev = "quillora-dev.apps.example.com";

        bool operator==(const Values&) const = default;
    };

    // The settings of this run: the file is read on first use.
    static const Values& Get();
    // Reads the file again (after tests point engine::Assets elsewhere).
    static void Reload();
    // The settings a file with this text gives; errors are logged and the defaults kept.
    static Values Parse(std::string_view text);
};

} // namespace quillora
