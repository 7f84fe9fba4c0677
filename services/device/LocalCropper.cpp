/*
 * Crops a picture with no player involved: the call is logged and the pixels copied at once, then
 * a later callback works out the centred frame, cuts it and scales it to the requested size.
 */
#include "services/device/LocalCropper.h"

#include "engine/gfx/Picture.h"
#include "services/common/Deliver.h"

#include <algorithm>

namespace services::device {

using Answer = engine::Future<std::shared_ptr<engine::Texture>>;

Answer LocalCropper::Crop(const engine::Texture& source, CropOptions options, engine::Owner owner)
{
    calls_.push_back("Crop(" + std::to_string(source.width()) + "x" + std::to_string(source.height()) + " -> " +
                     std::to_string(options.outputWidth) + "x" + std::to_string(options.outputHeight) + ")");
    auto picture = std::make_shared<engine::Picture>(engine::Picture::FromTexture(source));
    // Captured by value, so a later ScriptCancel affects only crops asked for after it.
    const bool cancel = cancel_;
    return common::Answer<std::shared_ptr<engine::Texture>>(life_, std::move(owner), [picture, options, cancel] {
        if (cancel)
            return Answer::Cancelled();
        if (picture->Empty() || options.outputWidth <= 0 || options.outputHeight <= 0)
            return Answer::Faulted("Nothing to crop");
        // The largest rect of the output's aspect ratio that fits, centred.
        const int64_t w = picture->width, h = picture->height, ow = options.outputWidth, oh = options.outputHeight;
        // Full width is tried first. For 1200x800 to 320x320 that gives 1200x1200, which is too
        // tall, so the height becomes 800, the width 800 * 320 / 320 = 800, and the frame starts
        // at x 200, y 0.
        int cw = static_cast<int>(w), ch = static_cast<int>(w * oh / ow);
        if (ch > h) {
            ch = static_cast<int>(h);
            cw = static_cast<int>(h * ow / oh);
        }
        cw = std::max(cw, 1);
        ch = std::max(ch, 1);
        engine::RectInt frame{static_cast<int>(w - cw) / 2, static_cast<int>(h - ch) / 2, cw, ch};
        auto cropped = engine::Picture::Resize(engine::Picture::Crop(*picture, frame), options.outputWidth,
                                               options.outputHeight);
        return Answer::Completed(std::make_shared<engine::Texture>(cropped.ToTexture()));
    });
}

} // namespace services::device
