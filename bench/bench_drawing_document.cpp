#include "game/drawing/DrawingDocumentWriter.h"
#include "game/drawing/LineData.h"
#include "game/drawing/UtilsDrawing.h"
#include "game/modes/solo/DatabaseDrawingReader.h"

#include "engine/json/Json.h"
#include "services/db/Node.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

using namespace quillora;

namespace {

constexpr int kStrokes = 2000;
constexpr int kPointsPerStroke = 100;  // 200,000 points in all

// A long solo drawing: pencil, magic and spray strokes wandering over the pad (0 to 799 pad units), as the canvas
// writes them, then the canvas entry.
std::vector<LineData> Lines()
{
    std::mt19937 rng(31101);
    std::uniform_int_distribution<int> start(0, 799), step(-6, 6);
    const char* types[] = {"pencil", "pencil", "pencil", "magic", "spray"};
    const char* colours[] = {"#000000", "#e63946", "#1d3557", "#457b9d", "#fcbf49"};
    const float thicknesses[] = {0.007f, 0.022f, 0.037f, 0.074f, 0.148f, 0.296f};
    std::vector<LineData> lines;
    for (int s = 0; s < kStrokes; ++s) {
        LineData line;
        line.Type = types[s % 5];
        line.ColorCode = colours[s % 5];
        line.LineThickness = thicknesses[s % 6];
        line.Duration = 0.5f + static_cast<float>(s % 17) * 0.123f;
        int x = start(rng), y = start(rng);
        for (int p = 0; p < kPointsPerStroke; ++p) {
            x = std::clamp(x + step(rng), 0, 799);
            y = std::clamp(y + step(rng), 0, 799);
            line.Points.push_back({x, y});
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

engine::Json StrokeList(const std::vector<LineData>& lines)
{
    engine::Json list = engine::Json::array();
    for (const LineData& line : lines)
        list.push_back(DrawingDocumentWriter::StrokeText(DrawingDocumentWriter::StrokeObject(line)));
    DrawingDocumentWriter::AppendCanvasEntry(list, "#ffffff", "#FFFFFF");
    return list;
}

const std::string& DocumentText()
{
    static const std::string text = DrawingDocumentWriter::DocumentText(StrokeList(Lines()));
    return text;
}

void BM_ParseDrawingDocumentText(benchmark::State& state)
{
    const std::string& text = DocumentText();
    for (auto _ : state) {
        DrawingDataResult drawing = Utils::ParseJsonDrawingDataText(text);
        if (!drawing || drawing->TotalLines != kStrokes)
            state.SkipWithError("the document did not read back");
        benchmark::DoNotOptimize(drawing);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["points"] = kStrokes * kPointsPerStroke;
}
BENCHMARK(BM_ParseDrawingDocumentText)->Unit(benchmark::kMillisecond);

// The yardstick: nlohmann's own parse of the same text, which only unwraps the stroke texts as strings.
void BM_PlainNlohmannParse(benchmark::State& state)
{
    const std::string& text = DocumentText();
    for (auto _ : state) {
        nlohmann::json tree = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlainNlohmannParse)->Unit(benchmark::kMillisecond);

// A document that is already a tree (the database copy, the app's resources).
void BM_ParseDrawingDocumentTree(benchmark::State& state)
{
    engine::Json tree = engine::ParseJson(DocumentText()).value();
    for (auto _ : state) {
        DrawingDataResult drawing = Utils::ParseJsonDrawingData(tree);
        benchmark::DoNotOptimize(drawing);
    }
}
BENCHMARK(BM_ParseDrawingDocumentTree)->Unit(benchmark::kMillisecond);

// The solo hand-over's database copy of the same drawing: "_0".."_1999" one stroke object each, plus the canvas
// colours, as the database stores it (every array an object keyed "0", "1", ...).
const services::db::NodePtr& DatabaseNode()
{
    static const services::db::NodePtr node = [] {
        engine::Json drawing = engine::Json::object();
        std::vector<LineData> lines = Lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string key = "_";
            key += std::to_string(i);
            drawing[key] = DrawingDocumentWriter::StrokeObject(lines[i]);
        }
        drawing["_canvas"] = "#ffffff";
        drawing["_canvasImage"] = "#FFFFFF";
        return services::db::Node::FromJson(drawing, 0).value();
    }();
    return node;
}

// The database parse of the node that a read hands over.
void BM_ParseDatabaseDrawing(benchmark::State& state)
{
    std::shared_ptr<const engine::Json> tree = DatabaseNode()->ToJson();
    for (auto _ : state) {
        DrawingDataResult drawing = DatabaseDrawingReader::Read(engine::JsonView(tree));
        if (!drawing || drawing->TotalLines != kStrokes)
            state.SkipWithError("the node did not read back");
        benchmark::DoNotOptimize(drawing);
    }
    state.counters["points"] = kStrokes * kPointsPerStroke;
}
BENCHMARK(BM_ParseDatabaseDrawing)->Unit(benchmark::kMillisecond);

// The same with the read's own cost of turning the stored nodes into that tree.
void BM_ParseDatabaseDrawingFromStoredNodes(benchmark::State& state)
{
    for (auto _ : state) {
        engine::Json tree = DatabaseNode()->BuildJson();
        DrawingDataResult drawing = DatabaseDrawingReader::Read(engine::JsonView(tree));
        benchmark::DoNotOptimize(drawing);
    }
}
BENCHMARK(BM_ParseDatabaseDrawingFromStoredNodes)->Unit(benchmark::kMillisecond);

// What the canvas does at every finger up, for every stroke of the drawing.
void BM_WriteStrokeTexts(benchmark::State& state)
{
    std::vector<LineData> lines = Lines();
    for (auto _ : state) {
        for (const LineData& line : lines) {
            std::string text = DrawingDocumentWriter::StrokeText(DrawingDocumentWriter::StrokeObject(line));
            benchmark::DoNotOptimize(text);
        }
    }
}
BENCHMARK(BM_WriteStrokeTexts)->Unit(benchmark::kMillisecond);

// What the solo submission does once: the stroke list with its canvas entry as one text.
void BM_WriteDocumentText(benchmark::State& state)
{
    engine::Json list = StrokeList(Lines());
    for (auto _ : state) {
        std::string text = DrawingDocumentWriter::DocumentText(list);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * DocumentText().size()));
}
BENCHMARK(BM_WriteDocumentText)->Unit(benchmark::kMillisecond);

} // namespace
