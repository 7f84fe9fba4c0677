/*
 * Forwards sharing, clipboard and page requests to the device service, filling in the app's own
 * texts and addresses. The one piece of state is the kept device identifier, which
 * GetDeviceIdentifier fills on first use.
 */
#include "game/foundation/UtilsDevice.h"

#include "game/foundation/Constants.h"
#include "game/foundation/DeploymentSettings.h"
#include "services/Services.h"
#include "services/device/Device.h"

namespace quillora::Utils {

namespace {

// Empty means not asked yet; even an empty identifier, once received, counts as kept.
std::optional<std::string> _cachedDeviceIdentifier;

// Shared by the store and rating pages, so a change here moves both.
std::string StorePageUrl() { return "market://details?id=" + Constants::AndroidPackageName(); }

} // namespace

void ShareMessageOnSocialApps(std::string_view message)
{
    services::Services::Device().Share(Constants::AppName, message, std::nullopt);
}

void ShareInviteLink()
{
    ShareMessageOnSocialApps("Hey! Come and play " + Constants::AppName + " with me. Tap on " +
                             Constants::AppInviteUrl() + " to install.");
}

void ShareFile(std::optional<std::string_view> title, std::string_view message, const std::filesystem::path& filePath)
{
    // The app's name replaces only an absent title; an empty one is passed on as it is.
    services::Services::Device().Share(title.value_or(Constants::AppName), message, filePath);
}

void CopyTextToClipboard(std::string_view text) { services::Services::Device().SetClipboardText(text); }

void OpenStorePage() { services::Services::Device().OpenUrl(StorePageUrl()); }

void OpenRateUsPage() { services::Services::Device().OpenUrl(StorePageUrl()); }

void OpenPrivacyPolicy() { services::Services::Device().OpenUrl(DeploymentSettings::Get().PrivacyPolicyUrl); }

std::string GetDeviceIdentifier()
{
    if (!_cachedDeviceIdentifier)
        _cachedDeviceIdentifier = services::Services::Device().UniqueId();
    return *_cachedDeviceIdentifier;
}

// The next GetDeviceIdentifier call asks the device again.
void ResetCachedDeviceIdentifier() { _cachedDeviceIdentifier.reset(); }

} // namespace quillora::Utils
