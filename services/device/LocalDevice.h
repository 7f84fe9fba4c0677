#pragma once

#include "services/common/StateFile.h"
#include "services/device/Device.h"

#include <filesystem>
#include <vector>

namespace services::device {

// The device stand-in: nothing launches another program; shares, clipboard writes, opened addresses and
// vibrations are recorded and logged. The device id is made at the first start and kept in device.json, apart
// from the saved preferences, so clearing those keeps it, as on a phone.
class LocalDevice : public Device {
public:
    struct ShareRecord {
        std::string title;
        std::string text;
        std::optional<std::filesystem::path> file;  // left out when it did not exist
    };

    // An empty folder makes a new id for every instance.
    explicit LocalDevice(std::filesystem::path dataFolder = {});

    void Share(std::string_view title, std::string_view text, std::optional<std::filesystem::path> file) override;
    void SetClipboardText(std::string_view text) override;
    std::string ClipboardText() const override { return clipboard_; }
    void OpenUrl(std::string_view url) override;
    void Vibrate() override;
    void KeepScreenAwake(bool on) override { screenKeptAwake_ = on; }
    std::string UniqueId() const override { return uniqueId_; }
    engine::RectInt SafeArea() const override;

    // --- controls and records ---
    // The safe area of the logical screen (--safe-area); an empty rect is the whole screen.
    void SetSafeArea(engine::RectInt area);
    const std::vector<ShareRecord>& Shares() const { return shares_; }
    const std::vector<std::string>& OpenedUrls() const { return urls_; }
    const std::vector<std::string>& ClipboardWrites() const { return clipboardWrites_; }
    int Vibrations() const { return vibrations_; }
    bool IsScreenKeptAwake() const { return screenKeptAwake_; }

private:
    std::string uniqueId_;
    std::string clipboard_;
    std::vector<ShareRecord> shares_;
    std::vector<std::string> urls_;
    std::vector<std::string> clipboardWrites_;
    int vibrations_ = 0;
    bool screenKeptAwake_ = false;
};

} // namespace services::device
