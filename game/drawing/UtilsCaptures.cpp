/*
 * Cuts a UI object's rectangle out of the current screen and writes it as an RGB PNG. Both public
 * functions go through SaveBlock, which works out the block from the object's transform and the
 * canvas scale, then captures, encodes and writes, stopping at the first step that fails. The
 * report variant differs only in its log line and in moving the block to (0, 0).
 */
#include "game/drawing/UtilsCaptures.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/gfx/Picture.h"
#include "engine/gfx/ScreenCapture.h"
#include "engine/io/Files.h"
#include "engine/json/NumberText.h"
#include "engine/ui/Camera.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"

#include <cmath>
#include <string>

namespace quillora::Utils {

namespace {

std::string Num(float value) { return engine::number_text::Shortest(value); }

engine::Result<void> SaveBlock(const engine::GameObject& object, const std::filesystem::path& path, bool atCorner,
                               const std::string& savedLine)
{
    const engine::RectTransform& rect = object.transform();
    engine::Vec2 screenPosition = engine::Camera::WorldToScreenPoint(rect.position());
    // Halves to even, as the default floating-point rounding mode does.
    int cropX = static_cast<int>(std::nearbyint(screenPosition.x));
    // So 10.5 becomes 10 and 11.5 becomes 12.
    int cropY = static_cast<int>(std::nearbyint(screenPosition.y));
    // On a screen 1620 pixels wide without the tablet layout the scale is 1.5. An object of 101 x
    // 50 then measures 151.5 x 75 and is cut as 151 x 75, because the casts to int below drop the
    // fraction, unlike the rounding of the position.
    float scale = Globals::IsCanvasToBeScaledForTablet ? static_cast<float>(engine::Screen::Height()) / 1920.0f
                                                       : static_cast<float>(engine::Screen::Width()) / 1080.0f;
    engine::Vec2 size = rect.Size();
    float cropWidth = size.x * scale;
    float cropHeight = size.y * scale;
    if (atCorner) {
        cropX = 0;
        cropY = 0;
    }

    LogDev("Scaling factor: " + Num(scale));
    LogDev("Screen.width: " + std::to_string(engine::Screen::Width()) +
           ", Screen.height: " + std::to_string(engine::Screen::Height()));
    LogDev("screenPosition.x: " + Num(screenPosition.x) + ", screenPosition.y: " + Num(screenPosition.y));
    LogDev("cropWidth: " + Num(cropWidth) + ", cropHeight: " + Num(cropHeight));
    LogDev("cropX: " + std::to_string(cropX) + ", cropY: " + std::to_string(cropY));

    engine::RectInt block{cropX, cropY, static_cast<int>(cropWidth), static_cast<int>(cropHeight)};
    auto picture = engine::ScreenCapture::Capture(block);
    // Replaced by the error of the capture or the encoding, or else by the result of the write, so
    // the single check below logs a failure once, whichever step it came from.
    engine::Result<void> written = engine::Ok();
    if (!picture) {
        written = engine::Fail(picture.error());
    } else if (auto png = engine::Picture::EncodePng(*picture, engine::Channels::RGB); !png) {
        written = engine::Fail(png.error());
    } else {
        written = engine::Files::WriteAtomic(path, std::span<const uint8_t>(*png));
    }
    if (!written) {
        LogError("Failed to save image to file: " + path.string() + ". " + written.error());
        return written;
    }
    LogDev(savedLine + path.string());
    return written;
}

} // namespace

engine::Result<void> SaveGameObjectScreenshot(const engine::GameObject& object, const std::filesystem::path& path)
{
    return SaveBlock(object, path, false, "Saved image to file: ");
}

engine::Result<void> SaveGameObjectScreenshotForReporting(const engine::GameObject& object,
                                                         const std::filesystem::path& path)
{
    return SaveBlock(object, path, true, "Saved report image to file: ");
}

} // namespace quillora::Utils
