/*
 * Stands in for the phone by keeping what it is asked to do in memory and in the log. Only the
 * device id reaches the disk, and only when a data folder is given; the safe area lives in
 * engine::Screen, so all instances share one.
 */
#include "services/device/LocalDevice.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/json/JsonView.h"
#include "services/common/IdSource.h"

#include <system_error>

namespace services::device {

LocalDevice::LocalDevice(std::filesystem::path dataFolder)
{
    common::StateFile file;
    if (!dataFolder.empty())
        file = common::StateFile(std::move(dataFolder), "device.json");
    if (auto document = file.Load())
        uniqueId_ = engine::JsonView(*document)["deviceId"].Text();
    // No folder, no saved document or an id of another length all end up here. The new id is used
    // even when saving it fails, but then the next start makes another.
    if (uniqueId_.size() != 32) {
        uniqueId_ = common::IdSource::Hex(32);
        if (file.IsSet())
            if (auto saved = file.Save(engine::Json{{"deviceId", uniqueId_}}); !saved)
                engine::Log::Error("Device: cannot save the device id: " + saved.error());
    }
}

void LocalDevice::Share(std::string_view title, std::string_view text, std::optional<std::filesystem::path> file)
{
    if (file) {
        std::error_code ec;
        // The error_code overload does not throw; a folder counts as missing too.
        if (!std::filesystem::is_regular_file(*file, ec)) {
            engine::Log::Warning("Device: the shared file " + file->string() + " does not exist; sharing without it");
            file.reset();
        }
    }
    // Logged before the record is stored, because storing it moves the file path away.
    engine::Log::Info("Device: share \"" + std::string(title) + "\": " + std::string(text) +
                      (file ? " with " + file->string() : ""));
    shares_.push_back({std::string(title), std::string(text), std::move(file)});
}

void LocalDevice::SetClipboardText(std::string_view text)
{
    clipboard_ = text;
    clipboardWrites_.push_back(clipboard_);
    engine::Log::Info("Device: clipboard set to \"" + clipboard_ + "\"");
}

void LocalDevice::OpenUrl(std::string_view url)
{
    urls_.emplace_back(url);
    engine::Log::Info("Device: open " + std::string(url));
}

void LocalDevice::Vibrate()
{
    ++vibrations_;
    engine::Log::Info("Device: vibrate");
}

engine::RectInt LocalDevice::SafeArea() const { return engine::Screen::SafeArea(); }

void LocalDevice::SetSafeArea(engine::RectInt area) { engine::Screen::SetSafeArea(area); }

} // namespace services::device
