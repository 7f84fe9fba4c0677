/*
 * Renders a frame, clips the requested rect to it and returns those pixels, or passes them on to
 * be encoded and written as a PNG. The first stage to fail ends the call with its error, so the
 * file is not touched until encoding has succeeded.
 */
#include "engine/gfx/ScreenCapture.h"

#include "engine/gfx/Renderer.h"
#include "engine/io/Files.h"

#include <algorithm>

namespace engine {

Result<Picture> ScreenCapture::Capture(std::optional<RectInt> rect)
{
    const Texture& fb = Renderer::RenderFrame();
    RectInt area{0, 0, fb.width(), fb.height()};
    if (rect) {
        // Corners are clamped, not sizes: on an 800x600 screen {-10, 20, 50, 30} becomes {0, 20,
        // 40, 30}.
        int x0 = std::max(rect->x, 0), y0 = std::max(rect->y, 0);
        int x1 = std::min(rect->xMax(), fb.width()), y1 = std::min(rect->yMax(), fb.height());
        area = {x0, y0, x1 - x0, y1 - y0};
    }
    if (area.Empty())
        return Fail("Capture rect lies outside the screen");
    Picture full = Picture::FromTexture(fb);
    if (area == RectInt{0, 0, fb.width(), fb.height()})
        return full;
    return Picture::Crop(full, area);
}

Result<void> ScreenCapture::CaptureToPng(const std::filesystem::path& path, std::optional<RectInt> rect)
{
    auto image = Capture(rect);
    if (!image)
        return Fail(image.error());
    auto png = Picture::EncodePng(*image, Channels::RGB);
    if (!png)
        return Fail(png.error());
    return Files::WriteAllBytes(path, *png);
}

} // namespace engine
