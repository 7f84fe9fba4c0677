#pragma once

#include "services/device/Cropper.h"

#include <string>
#include <vector>

namespace services::device {

// The cropper stand-in frames the picture as a player who just confirms would: the largest centred part of the
// output's shape (a square for a square output), scaled to the output size. It reads the picture as it was at
// the call and answers on the next frame.
class LocalCropper : public Cropper {
public:
    engine::Future<std::shared_ptr<engine::Texture>> Crop(const engine::Texture& source, CropOptions options,
                                                         engine::Owner owner) override;

    // --- controls ---
    void ScriptCancel(bool cancel) { cancel_ = cancel; }
    // "Crop(1200x800 -> 320x320)" in order.
    const std::vector<std::string>& Calls() const { return calls_; }

private:
    bool cancel_ = false;
    std::vector<std::string> calls_;
    engine::Lifetime life_;
};

} // namespace services::device
