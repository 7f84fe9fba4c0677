/*
 * Builds the JSON of strokes and canvas entries and turns it into text. CompleteStroke finishes a
 * recorded stroke object in place, while StrokeObject builds one from a LineData; in both, the
 * stroke's kind decides which keys it gets. Coordinates that CompleteStroke adds go through
 * ToPadUnits, and StrokeObject's thickness goes through FormatThickness.
 */
#include "game/drawing/DrawingDocumentWriter.h"

#include "engine/json/JsonView.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace quillora {

namespace {

using engine::Json;

// Adds one to a string of decimal digits; false when it carries out of the first digit ("999" -> "000").
bool Increment(std::string& digits)
{
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return true;
        }
        digits[i] = '0';
    }
    return false;
}

} // namespace

int DrawingDocumentWriter::ToPadUnits(float pixel, float pointScalingFactor)
{
    float value = pixel * pointScalingFactor;
    // NaN fails every comparison below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // The default floating-point environment rounds to nearest with ties to even; nothing here changes it.
    float rounded = std::nearbyint(value);
    // 2^31 is exact as a float while INT_MAX is not, hence >= here. The lower test is strict
    // because -2^31 is itself a valid int.
    if (rounded >= 2147483648.0f)
        return INT_MAX;
    if (rounded < -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(rounded);
}

// Rounds twice, to seven significant digits and then to three decimals, working on digit text. A
// value of 0.05 prints as 5.000000e-02, becomes the digits "05000000" with the point before them,
// is cut to "050" and leaves as "0.05".
std::string DrawingDocumentWriter::FormatThickness(float thickness, float backwardCompatScalingFactor)
{
    float value = thickness * backwardCompatScalingFactor;
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";

    // Seven significant digits: "d.dddddde±XX".
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
    bool negative = text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    std::string mantissa;
    mantissa += text[0];
    mantissa.append(text.substr(2, 6));
    int exponent = 0;
    std::string_view exponentText = text.substr(text.find('e') + 1);
    // from_chars accepts a minus sign but not a plus.
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // The digits with the decimal point after `point` of them.
    std::string digits;
    int point = exponent + 1;
    if (point <= 0) {
        digits.assign(static_cast<size_t>(-point), '0');
        digits += mantissa;
        point = 0;
    } else {
        digits = mantissa;
        // Large values need zeros up to the point: 1.5e8 has the digits "1500000" and point 9, so
        // two zeros are added.
        if (static_cast<size_t>(point) > digits.size())
            digits.append(static_cast<size_t>(point) - digits.size(), '0');
    }

    // Three decimals, halves away from zero.
    size_t keep = static_cast<size_t>(point) + 3;
    if (digits.size() > keep) {
        bool up = digits[keep] >= '5';
        digits.resize(keep);
        // A carry out of the first digit adds a whole digit: 0.9996 is cut to "999", turns into
        // "000", then "1000" with point 1, and is written as "1".
        if (up && !Increment(digits)) {
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }

    std::string whole = point > 0 ? digits.substr(0, static_cast<size_t>(point)) : std::string();
    std::string fraction = digits.substr(static_cast<size_t>(point));
    size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
    size_t lastNonZero = fraction.find_last_not_of('0');
    fraction = lastNonZero == std::string::npos ? std::string() : fraction.substr(0, lastNonZero + 1);

    std::string out;
    // No sign on a value that rounded to nothing: -0.0001 gives "0", not "-0".
    if (negative && (whole != "0" || !fraction.empty()))
        out += '-';
    out += whole;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    return out;
}

void DrawingDocumentWriter::CompleteStroke(Json& stroke, DrawMode mode, int64_t endTimestampMillis,
                                           engine::Vec2 pixel, float pointScalingFactor)
{
    if (!stroke.is_object())
        return;
    // Must be read before the erase below, as the duration is derived from it: 10000 to 12500
    // gives 2.5 seconds.
    int64_t start = engine::JsonView(stroke)["startTimestamp"].AsLong();
    stroke.erase("startTimestamp");
    stroke.erase("endTimestamp");
    if (mode != DrawMode::PaintBucket && mode != DrawMode::Sticker)
        stroke["totalSeconds"] = static_cast<double>(endTimestampMillis - start) / 1000.0;

    if (mode == DrawMode::Pencil) {
        auto points = stroke.find("points");
        // A tap leaves a single point, so a neighbour is added one pad unit to each side. Pixel
        // (100.7, 50.2) at a scale of 0.5 truncates to (100, 50), becomes (50, 25) and adds [49,
        // 25] and [51, 25].
        if (points != stroke.end() && points->is_array() && points->size() == 1) {
            int x = ToPadUnits(std::trunc(pixel.x), pointScalingFactor);
            int y = ToPadUnits(std::trunc(pixel.y), pointScalingFactor);
            points->push_back(Json::array({x - 1, y}));
            points->push_back(Json::array({x + 1, y}));
        }
    }
}

Json DrawingDocumentWriter::StrokeObject(const LineData& line)
{
    Json points = Json::array();
    points.get_ref<Json::array_t&>().reserve(line.Points.size());
    for (const LineData::Point& point : line.Points)
        points.push_back(Json::array({point.x, point.y}));

    Json stroke = Json::object();
    stroke["points"] = std::move(points);
    stroke["type"] = line.Type;

    const std::string& type = line.Type;
    // Fills return early, without thickness or totalSeconds. For the V2 type oldPaintColor is
    // written whether or not the line holds one, while filledPoints is left out when absent.
    if (type == StrokeTypeName(DrawMode::PaintBucket) || type == PaintBucketV2StrokeType) {
        stroke["color"] = line.ColorCode;
        if (type == PaintBucketV2StrokeType) {
            stroke["oldPaintColor"] = line.OldPaintColor.value_or("");
            stroke["areaId"] = line.AreaId;
            if (line.FilledPoints)
                stroke["filledPoints"] = *line.FilledPoints;
        }
        return stroke;
    }

    stroke["thickness"] = FormatThickness(line.LineThickness);
    if (type == StrokeTypeName(DrawMode::Sticker)) {
        stroke["sticker"] = line.Sticker;
        return stroke;
    }
    // Magic strokes carry no colour, and isEraser appears only when true, never on a spray stroke.
    if (type != StrokeTypeName(DrawMode::Magic)) {
        if (line.IsEraser && type != StrokeTypeName(DrawMode::Spray))
            stroke["isEraser"] = true;
        stroke["color"] = line.ColorCode;
    }
    stroke["totalSeconds"] = engine::JsonFromFloat(line.Duration);
    return stroke;
}

std::string DrawingDocumentWriter::StrokeText(const Json& stroke) { return engine::Dump(stroke); }

Json DrawingDocumentWriter::CanvasEntry(std::string_view canvasColorCode, std::string_view canvasColorCodeImage)
{
    Json entry = Json::object();
    entry["_canvas"] = std::string(canvasColorCode);
    entry["_canvasImage"] = std::string(canvasColorCodeImage);
    return entry;
}

bool DrawingDocumentWriter::AppendCanvasEntry(Json& strokeList, std::string_view canvasColorCode,
                                              std::string_view canvasColorCodeImage)
{
    // An exact match on the canvas colour alone; the list then stays untouched, even when null.
    if (canvasColorCode == "#FFFFFF")
        return false;
    // A null list becomes an array to take its first entry; any other non-array is refused
    // unchanged.
    if (strokeList.is_null())
        strokeList = Json::array();
    if (!strokeList.is_array())
        return false;
    strokeList.push_back(CanvasEntry(canvasColorCode, canvasColorCodeImage));
    return true;
}

// Strokes added as StrokeText results are strings, so they come out quoted, as
// DrawingDocumentReader expects.
std::string DrawingDocumentWriter::DocumentText(const Json& strokeList) { return engine::Dump(strokeList); }

} // namespace quillora
