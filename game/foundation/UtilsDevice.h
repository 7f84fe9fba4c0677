#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillora::Utils {

// The phone's share sheet, clipboard and outside pages, and the device identifier (services::Services::Device()).

// The share sheet with the app's name as title.
void ShareMessageOnSocialApps(std::string_view message);
// Shares "Hey! Come and play <app> with me. Tap on <invite link> to install.".
void ShareInviteLink();
// The share sheet with one file; the app's name when there is no title.
void ShareFile(std::optional<std::string_view> title, std::string_view message, const std::filesystem::path& filePath);
void CopyTextToClipboard(std::string_view text);
// Both open "market://details?id=" + the store package.
void OpenStorePage();
void OpenRateUsPage();
// The privacy-policy page of the deployment settings.
void OpenPrivacyPolicy();

// The device's unique identifier, asked of the device once and kept for the run.
std::string GetDeviceIdentifier();
// Forgets the kept identifier, as a new run would (tests).
void ResetCachedDeviceIdentifier();

} // namespace quillora::Utils
