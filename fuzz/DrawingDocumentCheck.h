#pragma once

// What must hold for any input to the drawing document reader, whatever the bytes. Shared by the fuzzer and by
// the test that replays its corpus, so that an input the fuzzer once found stays checked the same way.

#include "game/drawing/BoundedJson.h"
#include "game/drawing/DrawingDocumentLimits.h"
#include "game/drawing/DrawingDocumentReader.h"
#include "game/drawing/StrokeReader.h"

#include "engine/json/Json.h"
#include "engine/json/JsonView.h"

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace drawingcheck {

// Floats from a document can be infinite, and a sum of infinities NaN; equal here means the same bits.
inline bool SameFloat(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

inline bool SameLine(const quillora::LineData& a, const quillora::LineData& b)
{
    return a.Points == b.Points && SameFloat(a.Duration, b.Duration) && a.ColorCode == b.ColorCode &&
           a.Type == b.Type && a.Sticker == b.Sticker && SameFloat(a.LineThickness, b.LineThickness) &&
           a.LineGameObjectName == b.LineGameObjectName && a.AreaId == b.AreaId && a.IsEraser == b.IsEraser &&
           a.FilledPoints == b.FilledPoints && a.OldPaintColor == b.OldPaintColor;
}

inline bool SameResult(const quillora::DrawingDataResult& a, const quillora::DrawingDataResult& b)
{
    if (a.HasDrawing() != b.HasDrawing() || a.IsError() != b.IsError())
        return false;
    if (!a.HasDrawing())
        return true;
    const quillora::DrawingData& x = *a;
    const quillora::DrawingData& y = *b;
    if (x.TotalLines != y.TotalLines || x.NumLinesDrawnOnUi != y.NumLinesDrawnOnUi ||
        !SameFloat(x.TotalDrawingTime, y.TotalDrawingTime) || x.CanvasColorCode != y.CanvasColorCode ||
        x.CanvasColorCodeImage != y.CanvasColorCodeImage || x.IsBotDrawing != y.IsBotDrawing ||
        x.Lines.size() != y.Lines.size())
        return false;
    for (size_t i = 0; i < x.Lines.size(); ++i)
        if (!SameLine(x.Lines[i], y.Lines[i]))
            return false;
    return true;
}

inline std::string Describe(const quillora::DrawingDataResult& result)
{
    if (result.IsError())
        return "error (" + result.error() + ")";
    if (!result.HasDrawing())
        return "no drawing";
    return "a drawing of " + std::to_string(result->TotalLines) + " strokes";
}

// Empty when every rule holds, else the first broken one:
//   1. the bounded parse and the engine's parse agree on whether the text is JSON, and on the tree;
//   2. reading the text gives what reading its tree gives, and an error when the text is not JSON;
//   3. read as one stroke text, the scanner of the written form never disagrees with the tree reader.
inline std::string Check(std::string_view text)
{
    using Limits = quillora::DrawingDocumentLimits;
    using quillora::DrawingDocumentReader;
    using quillora::StrokeReader;

    quillora::DrawingDataResult fromText = DrawingDocumentReader::ReadText(text);

    auto bounded = quillora::BoundedJson::Parse(text, Limits::MaxJsonValues, Limits::MaxDepth);
    auto plain = engine::ParseJson(text);
    if (plain) {
        // A tree the engine built can be anything; reading it must merely not crash.
        (void)DrawingDocumentReader::Read(engine::JsonView(*plain));
    }
    if (bounded) {
        if (!plain)
            return "the bounded parse took text the engine's parse refuses: " + plain.error();
        if (*bounded != *plain)
            return "the bounded parse built another tree than the engine's parse";
        quillora::DrawingDataResult fromTree = DrawingDocumentReader::Read(engine::JsonView(*bounded));
        if (!SameResult(fromText, fromTree))
            return "the text gives " + Describe(fromText) + " but its tree " + Describe(fromTree);
    } else if (!fromText.IsError()) {
        return "text that is not JSON within the ceilings gave " + Describe(fromText);
    }

    if (auto scanned = StrokeReader::ScanWrittenForm(text, Limits::MaxPoints)) {
        auto tree = StrokeReader::ReadThroughTree(text, Limits::MaxPoints);
        if (!tree)
            return "the scanner read a stroke the tree reader refuses: " + tree.error();
        if (!SameLine(*scanned, *tree))
            return "the scanner and the tree reader read different strokes";
    }
    return {};
}

} // namespace drawingcheck
