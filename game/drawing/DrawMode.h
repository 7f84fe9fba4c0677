#pragma once

#include <string_view>

namespace quillora {

// The canvas tool. The values are stored nowhere, but the stroke "type" is derived from the names.
enum class DrawMode {
    Pencil = 0,
    PaintBucket = 1,
    Magic = 2,
    Sticker = 3,
    Spray = 4,
};

// The stroke "type" of a tool: its name with the first letter lower-cased ("pencil", "paintBucket", ...).
std::string_view StrokeTypeName(DrawMode mode);

// The type of a paint-bucket stroke that carries fill runs; the reader takes fill data only from such strokes.
inline constexpr std::string_view PaintBucketV2StrokeType = "paintBucketV2";

} // namespace quillora
