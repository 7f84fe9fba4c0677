/*
 * Turns the canvas's list of stroke texts into two JSON objects: a summary with counts, colours
 * and duration, and a keyed copy of the strokes themselves. Both parse each text through
 * ParseStroke but treat a failure differently: the summary still counts the stroke, the copy drops
 * it. No state is kept between calls.
 */
#include "game/modes/solo/SoloDrawingDetails.h"

#include "game/foundation/UtilsLog.h"

#include "engine/json/JsonView.h"

#include <algorithm>
#include <vector>

namespace quillora {

namespace {

using engine::Json;
using engine::JsonView;

std::optional<Json> ParseStroke(const Json& text)
{
    auto parsed = engine::ParseJson(JsonView(text).Text());
    if (!parsed || !parsed->is_object()) {
        Utils::LogError("A stroke of the drawing does not parse: " + JsonView(text).Text());
        return std::nullopt;
    }
    return std::move(*parsed);
}

} // namespace

Json SoloDrawingDetails::Build(const Json& strokeTexts, const Canvas& canvas, bool isVip, bool withDatabaseCopy)
{
    Json colors = Json::array();
    Json strokeTypes = Json::object();
    float duration = 0;
    int numStrokes = 0;
    for (const Json& text : strokeTexts) {
        ++numStrokes;
        // An unparsable text becomes a null value, so it still adds to numStrokes; with
        // withDatabaseCopy it also adds a null colour and no time.
        const Json stroke = ParseStroke(text).value_or(Json());
        const JsonView view(stroke);
        if (withDatabaseCopy || view.Has("color")) {
            const Json color = view.Has("color") ? *view["color"].Raw() : Json();
            // Each distinct colour is kept once, in order of first use. Strokes red 1.5 s, red 2 s
            // and blue 1 s give numStrokes 3, numColors 2 and duration 4.5.
            if (std::find(colors.begin(), colors.end(), color) == colors.end())
                colors.push_back(color);
        }
        if (!withDatabaseCopy && view.Has("type")) {
            const std::string type = view["type"].Text();
            // The first stroke of a type starts its count from 0, because the key does not exist
            // yet.
            strokeTypes[type] = (strokeTypes.contains(type) ? strokeTypes[type].get<int>() : 0) + 1;
        }
        if (withDatabaseCopy || view.Has("totalSeconds"))
            duration += view["totalSeconds"].AsFloat();
    }

    Json details = Json::object();
    details["numStrokes"] = numStrokes;
    details["colors"] = colors;
    details["canvasColor"] = canvas.entry ? canvas.colorCode : std::string("#ffffff");
    details["isVip"] = isVip;
    if (!withDatabaseCopy)
        details["strokeTypes"] = strokeTypes;
    details["numColors"] = colors.size();
    details["duration"] = duration;
    return details;
}

Json SoloDrawingDetails::DatabaseCopy(const Json& strokeTexts, const Canvas& canvas)
{
    Json copy = Json::object();
    int index = 0;
    for (const Json& text : strokeTexts) {
        if (std::optional<Json> stroke = ParseStroke(text))
            copy["_" + std::to_string(index)] = std::move(*stroke);
        // The index advances for a dropped stroke too, so keys keep the stroke's place in the
        // list: if the second of three fails, the copy holds "_0" and "_2".
        ++index;
    }
    if (canvas.entry) {
        copy["_canvas"] = canvas.colorCode;
        copy["_canvasImage"] = canvas.colorCodeImage;
    }
    return copy;
}

} // namespace quillora
