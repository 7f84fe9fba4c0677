#pragma once

#include "engine/json/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace quillora {

// One parsed stroke, ready for a replayer. Plain data: the reader fills it, replayers read it.
struct LineData {
    // A stored position in pad units (see DrawingDocumentWriter::ToPadUnits).
    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };

    // Oldest first. Empty until parsed; no reader tells "not parsed" from "no points".
    std::vector<Point> Points;
    // "totalSeconds": finger down to finger up.
    float Duration = 0;
    std::string ColorCode = "#000000";
    // A type that names no tool is kept as it is; replay draws it as a pencil stroke.
    std::string Type = "pencil";
    // -1: no sticker.
    int Sticker = -1;
    float LineThickness = 0.1f;
    // Set only by the party reader.
    std::optional<std::string> LineGameObjectName;
    // -1: no fill area.
    int AreaId = -1;
    // Set only by the party reader.
    bool IsEraser = false;
    // The fill runs object; absent for a repeat fill and for every stroke that is not "paintBucketV2".
    std::optional<engine::Json> FilledPoints;
    std::optional<std::string> OldPaintColor;

    bool operator==(const LineData&) const = default;
};

} // namespace quillora
