/*
 * Builds each stroke as a JSON object while it is drawn and keeps the finished ones as JSON texts
 * in one array. Open or OpenFill starts a stroke, Append adds its points, and Finish turns it into
 * text and notes whether it was an eraser stroke. Those flags run parallel to the texts, so code
 * that adds, drops or clears one must do the same to the other. Fills also share an area counter
 * and the runs of the last area, which let a repeated fill name an earlier area instead of
 * carrying its runs again.
 */
#include "game/drawing/StrokeRecorder.h"

#include "game/drawing/DrawingDocumentWriter.h"
#include "game/drawing/FillRunEncoder.h"
#include "game/foundation/UtilsLog.h"

#include "engine/json/JsonView.h"

#include <utility>

namespace quillora {

using engine::Json;
using engine::Vec2;

void StrokeRecorder::Open(const Tool& tool, Vec2 pixel, int64_t nowMillis)
{
    Json line = Json::object();
    line["startTimestamp"] = nowMillis;
    line["points"] = Json::array();
    line["type"] = std::string(StrokeTypeName(tool.mode));
    // The codes are compared as texts, so a pencil in "#ffffff" on a canvas of "#FFFFFF" is no
    // eraser. Set for every tool, because Finish stores the flag whatever the stroke is, and a
    // value left from the stroke before would be listed with this one.
    currentLineIsEraser_ = tool.mode == DrawMode::Pencil && tool.colorCode == tool.canvasColorCode;
    if (tool.mode != DrawMode::PaintBucket)
        line["thickness"] = DrawingDocumentWriter::FormatThickness(tool.thickness, tool.backwardCompatScalingFactor);
    if (tool.mode == DrawMode::Pencil && tool.partyMode && currentLineIsEraser_)
        line["isEraser"] = true;
    if (tool.mode == DrawMode::Pencil || tool.mode == DrawMode::PaintBucket || tool.mode == DrawMode::Spray)
        line["color"] = tool.colorCode;
    if (tool.mode == DrawMode::Sticker)
        line["sticker"] = tool.sticker;
    currentLine_ = std::move(line);
    // Has to be set before Append, which converts the first point with it. All later points of the
    // stroke use the same factor.
    currentPointScalingFactor_ = tool.pointScalingFactor;
    Append(pixel);
}

void StrokeRecorder::OpenFill(const Tool& tool, Vec2 pixel, int64_t nowMillis, const Json* runs,
                              std::string_view oldPaintColorHex)
{
    Open(tool, pixel, nowMillis);
    if (!runs)
        return;
    Json& line = *currentLine_;
    line["type"] = std::string(PaintBucketV2StrokeType);
    std::string oldPaintColor = "#";
    oldPaintColor.append(oldPaintColorHex);
    line["oldPaintColor"] = std::move(oldPaintColor);

    // areaId_ is the next free id, so the newest area is areaId_ - 1.
    auto openNewArea = [&](bool keepForRepeat) {
        line["areaId"] = areaId_++;
        line["filledPoints"] = *runs;
        if (keepForRepeat)
            lastArea_ = *runs;
        else
            lastArea_.reset();
    };
    // Starting from id 0, a first fill opens area 0 and remembers its runs. The same runs again
    // write only areaId 0, without filledPoints. Different runs then open area 1 and forget the
    // last area, so the fill after that opens area 2 whatever its runs are.
    if (!lastArea_)
        openNewArea(true);
    else if (!FillRunEncoder::IsSameFilledPoints(*runs, *lastArea_))
        openNewArea(false);
    else if (IsAreaListed(areaId_ - 1))
        // A repeat fill refers to the area it repaints, while that fill's stroke is still in the list.
        line["areaId"] = areaId_ - 1;
    else
        openNewArea(true);
}

// The text search is only a filter that spares other strokes a JSON parse. The parsed type and
// areaId decide, since the type name could also occur elsewhere in a text.
bool StrokeRecorder::IsAreaListed(int id) const
{
    for (const Json& element : strokes_) {
        if (!element.is_string() || element.get_ref<const std::string&>().empty())
            break;
        const std::string& text = element.get_ref<const std::string&>();
        if (text.find(PaintBucketV2StrokeType) == std::string::npos)
            continue;
        auto stroke = engine::ParseJson(text);
        if (!stroke)
            continue;
        const engine::JsonView view(*stroke);
        if (view["type"].Text() == PaintBucketV2StrokeType && view.Has("areaId") && view["areaId"].AsInt() == id)
            return true;
    }
    return false;
}

void StrokeRecorder::Append(Vec2 pixel)
{
    if (!currentLine_)
        return;
    (*currentLine_)["points"].push_back(
        Json::array({DrawingDocumentWriter::ToPadUnits(pixel.x, currentPointScalingFactor_),
                     DrawingDocumentWriter::ToPadUnits(pixel.y, currentPointScalingFactor_)}));
}

std::optional<StrokeRecorder::Finished> StrokeRecorder::Finish(DrawMode mode, Vec2 pixel, float pointScalingFactor,
                                                               int64_t nowMillis)
{
    if (!currentLine_)
        return std::nullopt;
    Finished finished{std::move(*currentLine_), 0};
    // Moving the JSON out leaves the optional engaged, so it is this reset that makes IsOpen
    // false.
    currentLine_.reset();
    // Read before CompleteStroke, which takes the time stamps out of the stroke.
    finished.startMillis = engine::JsonView(finished.stroke)["startTimestamp"].AsDouble();
    DrawingDocumentWriter::CompleteStroke(finished.stroke, mode, nowMillis, pixel, pointScalingFactor);
    if (mode != DrawMode::PaintBucket)
        lastArea_.reset();
    strokes_.push_back(DrawingDocumentWriter::StrokeText(finished.stroke));
    eraserStrokes_.push_back(currentLineIsEraser_);
    return finished;
}

void StrokeRecorder::RemoveNewest()
{
    // Without this check, size() - 1 would wrap round to a huge index on an empty list.
    if (strokes_.empty())
        return;
    strokes_.erase(strokes_.size() - 1);
    if (!eraserStrokes_.empty())
        eraserStrokes_.pop_back();
}

void StrokeRecorder::Clear()
{
    strokes_ = Json::array();
    eraserStrokes_.clear();
    lastArea_.reset();
}

void StrokeRecorder::Reset()
{
    Clear();
    areaId_ = 0;
}

// Parses each flagged text, replaces its colour and writes it back at the same index, so texts and
// flags stay matched. A text that does not parse to an object is left as it is.
void StrokeRecorder::RecolorEraserStrokes(const std::string& colorCode)
{
    Utils::LogProd("Changing all eraser strokes to color: " + colorCode);
    for (size_t i = 0; i < eraserStrokes_.size() && i < strokes_.size(); ++i) {
        if (!eraserStrokes_[i] || !strokes_[i].is_string())
            continue;
        auto stroke = engine::ParseJson(strokes_[i].get_ref<const std::string&>());
        if (!stroke || !stroke->is_object())
            continue;
        Utils::LogProd("Found eraser stroke with color: " + engine::JsonView(*stroke)["color"].Text());
        (*stroke)["color"] = colorCode;
        strokes_[i] = DrawingDocumentWriter::StrokeText(*stroke);
    }
}

bool StrokeRecorder::IsDrawingEmpty() const
{
    for (const Json& element : strokes_)
        if (element.is_string())
            return false;
    return true;
}

std::string StrokeRecorder::GetDrawingDataLocally(std::string_view canvasColorCode,
                                                  std::string_view canvasColorCodeImage) const
{
    // Works on a copy, so that the canvas entry goes into the document only and strokes_ goes on
    // holding nothing but strokes.
    Json document = strokes_;
    DrawingDocumentWriter::AppendCanvasEntry(document, canvasColorCode, canvasColorCodeImage);
    return DrawingDocumentWriter::DocumentText(document);
}

std::optional<Json> StrokeRecorder::GetCanvasEntry(std::string_view canvasColorCode,
                                                   std::string_view canvasColorCodeImage)
{
    Json probe = Json::array();
    // The result has to be tested first, as back() needs an array that is not empty.
    if (!DrawingDocumentWriter::AppendCanvasEntry(probe, canvasColorCode, canvasColorCodeImage))
        return std::nullopt;
    return probe.back();
}

} // namespace quillora
