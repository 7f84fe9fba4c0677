#pragma once

#include "engine/core/Vec.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace services::device {

// The phone's own features: the share sheet, the clipboard, opening addresses in other apps, vibration, the
// install's identifier, the screen's sleep and the screen's safe area.
class Device {
public:
    virtual ~Device() = default;

    // Shares text, with an image file when given.
    virtual void Share(std::string_view title, std::string_view text, std::optional<std::filesystem::path> file) = 0;
    virtual void SetClipboardText(std::string_view text) = 0;
    virtual std::string ClipboardText() const = 0;
    // Mail, store and web addresses.
    virtual void OpenUrl(std::string_view url) = 0;
    virtual void Vibrate() = 0;
    // Keeps the screen from dimming and sleeping while the app runs (or lets it again).
    virtual void KeepScreenAwake(bool on) = 0;
    // Stable for the install: 32 hex characters.
    virtual std::string UniqueId() const = 0;
    // The part of the screen clear of notches and rounded corners, in pixels from the bottom-left.
    virtual engine::RectInt SafeArea() const = 0;
};

} // namespace services::device
