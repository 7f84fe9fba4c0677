#pragma once

#include "game/drawing/DrawingData.h"

#include "engine/core/Result.h"

#include <optional>
#include <string>
#include <utility>

namespace quillora {

// What reading a drawing document gives: a drawing, or no drawing. There are two kinds of "no drawing", and every
// caller treats them alike (a replay shows a blank canvas, the reward screen answers false, the solo reader falls
// back to the server copy):
//   - nothing to draw: a document without strokes, or no file at the path; error() is empty;
//   - malformed: the document could not be read (it came from another player's client or a damaged file);
//     error() says why, for the log. Nothing of a malformed document is kept.
// `if (result)` is the one test a caller needs; it is false in both cases.
class [[nodiscard]] DrawingDataResult {
public:
    DrawingDataResult() = default;
    DrawingDataResult(DrawingData drawing) : drawing_(std::move(drawing)) {}
    DrawingDataResult(engine::Error error)
        : error_(error.message.empty() ? std::string("Malformed drawing document") : std::move(error.message))
    {
    }

    static DrawingDataResult NoDrawing() { return {}; }

    bool HasDrawing() const { return drawing_.has_value(); }
    explicit operator bool() const { return HasDrawing(); }
    // True for a malformed document; false for a drawing and for nothing to draw.
    bool IsError() const { return !error_.empty(); }
    // Empty unless IsError().
    const std::string& error() const { return error_; }

    // Only with HasDrawing().
    DrawingData& value() & { return drawing_.value(); }
    const DrawingData& value() const& { return drawing_.value(); }
    DrawingData&& value() && { return std::move(drawing_).value(); }
    DrawingData* operator->() { return &drawing_.value(); }
    const DrawingData* operator->() const { return &drawing_.value(); }
    DrawingData& operator*() & { return drawing_.value(); }
    const DrawingData& operator*() const& { return drawing_.value(); }

private:
    std::optional<DrawingData> drawing_;
    std::string error_;
};

} // namespace quillora
