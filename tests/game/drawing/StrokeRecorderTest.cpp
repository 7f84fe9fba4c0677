// The canvas's wire record on its own, without a scene: what each tool writes, the eraser marks that follow the
// stroke list through undos, the ids of filled areas, and the document.

#include "game/drawing/StrokeRecorder.h"
#include "game/foundation/Logger.h"

#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillora;
using engine::Json;

namespace {

// Kept in milliseconds; Draw finishes at kStart + 1500, which is where the 1.5 in totalSeconds
// comes from.
constexpr int64_t kStart = 1700000000000;

// The default colour differs from the canvas colour, so the stroke counts as a brush. Passing
// "#ffffff" makes it equal to canvasColorCode, and a pencil then records an eraser stroke.
StrokeRecorder::Tool MakeTool(DrawMode mode, std::string color = "#123456")
{
    StrokeRecorder::Tool tool;
    tool.mode = mode;
    tool.colorCode = std::move(color);
    tool.canvasColorCode = "#ffffff";
    tool.thickness = 0.1f;
    tool.sticker = 2;
    return tool;
}

class StrokeRecorderTest : public ::testing::Test {
protected:
    // Logger is reached through static calls, so it is reset after each test to keep one test's
    // state out of the next.
    void TearDown() override { Logger::Reset(); }

    // Opens a stroke at the first point, appends the others, finishes 1.5 s later.
    StrokeRecorder::Finished Draw(const StrokeRecorder::Tool& tool, std::vector<engine::Vec2> points)
    {
        recorder.Open(tool, points[0], kStart);
        for (size_t i = 1; i < points.size(); ++i)
            recorder.Append(points[i]);
        auto finished = recorder.Finish(tool.mode, points.back(), tool.pointScalingFactor, kStart + 1500);
        // A non-fatal check, because ASSERT macros need a function returning void. An empty
        // Finished goes back instead, so the caller's comparison fails without dereferencing an
        // empty optional.
        EXPECT_TRUE(finished);
        return finished ? *finished : StrokeRecorder::Finished{};
    }
    // The old colour goes in without a "#"; the written stroke carries it as "#ABCDEF". A null
    // runs pointer records a plain fill with no area.
    void Fill(const Json* runs) { recorder.OpenFill(MakeTool(DrawMode::PaintBucket), {5, 5}, kStart, runs, "ABCDEF"); }
    StrokeRecorder::Finished FinishFill()
    {
        auto finished = recorder.Finish(DrawMode::PaintBucket, {5, 5}, 1, kStart + 10);
        EXPECT_TRUE(finished);
        return finished ? *finished : StrokeRecorder::Finished{};
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        // Each list element is a JSON string holding the stroke's text, not a nested object, so it
        // has to be taken out as a string before it can be parsed.
        for (const Json& element : recorder.Strokes())
            out.push_back(element.get<std::string>());
        return out;
    }

    // GoogleTest builds a new fixture for each test, so strokes and area ids start fresh there,
    // but they accumulate across the loop passes inside one test.
    StrokeRecorder recorder;
};

TEST_F(StrokeRecorderTest, EachToolWritesItsKeysInOrderAndTheListHoldsTheText)
{
    struct Case {
        DrawMode mode;
        bool party;
        std::vector<engine::Vec2> points;
        std::string written;
    };
    // In the tap case 10.6 rounds to 11 for the point itself but truncates to 10 for its
    // neighbours, giving 9 and 11. Magic and sticker strokes of one point get no such neighbours.
    // Magic leaves out the colour, and a sticker leaves out both colour and duration. The party
    // spray carries no eraser mark, as its colour is not the canvas colour.
    const std::vector<Case> cases = {
        {DrawMode::Pencil, false, {{10.6f, 20.2f}, {30, 40}},
         R"({"points":[[11,20],[30,40]],"type":"pencil","thickness":"0.1","color":"#123456","totalSeconds":1.5})"},
        // A tap: the point and its left and right neighbours of the truncated position.
        {DrawMode::Pencil, false, {{10.6f, 20.2f}},
         R"({"points":[[11,20],[9,20],[11,20]],"type":"pencil","thickness":"0.1","color":"#123456","totalSeconds":1.5})"},
        {DrawMode::Magic, false, {{1, 2}}, R"({"points":[[1,2]],"type":"magic","thickness":"0.1","totalSeconds":1.5})"},
        {DrawMode::Spray, true, {{1, 2}, {3, 4}},
         R"({"points":[[1,2],[3,4]],"type":"spray","thickness":"0.1","color":"#123456","totalSeconds":1.5})"},
        {DrawMode::Sticker, false, {{7, 8}}, R"({"points":[[7,8]],"type":"sticker","thickness":"0.1","sticker":2})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        StrokeRecorder::Tool tool = MakeTool(c.mode);
        tool.partyMode = c.party;
        const StrokeRecorder::Finished finished = Draw(tool, c.points);
        EXPECT_EQ(engine::Dump(finished.stroke), c.written);
        // The start time is held as a double, which represents a whole number of this size
        // exactly, so plain equality works.
        EXPECT_EQ(finished.startMillis, static_cast<double>(kStart));
        EXPECT_EQ(Texts().back(), c.written);
        EXPECT_FALSE(recorder.IsOpen());
    }
    EXPECT_EQ(recorder.Strokes().size(), cases.size());
}

// Points are multiplied by pointScalingFactor, thickness only by backwardCompatScalingFactor. The
// two factors differ here so that swapping them would change the result.
TEST_F(StrokeRecorderTest, PointsAndThicknessCarryTheScalesTheStrokeWasOpenedWith)
{
    StrokeRecorder::Tool tool = MakeTool(DrawMode::Magic);
    tool.backwardCompatScalingFactor = 0.74f;
    tool.pointScalingFactor = 0.5f * 0.74f;
    const StrokeRecorder::Finished finished = Draw(tool, {{100, 200}, {300, 50}});
    // The point factor is 0.37: 100 becomes 37, 200 becomes 74 and 300 becomes 111. The last
    // value, 50, lands at about 18.5 and is expected as 18, so a change in rounding shows up here.
    EXPECT_EQ(engine::Dump(finished.stroke["points"]), "[[37,74],[111,18]]");
    // 0.1 times 0.74 gives 0.074, written as a string; the point factor would have given 0.037.
    EXPECT_EQ(finished.stroke["thickness"], "0.074");
}

TEST_F(StrokeRecorderTest, NothingOpenFinishesNothingAndAppendsNothing)
{
    recorder.Append({1, 1});
    EXPECT_FALSE(recorder.Finish(DrawMode::Pencil, {1, 1}, 1, kStart));
    EXPECT_TRUE(recorder.IsDrawingEmpty());
    // The upper-case white canvas adds no entry of its own, which leaves the bare empty array.
    EXPECT_EQ(recorder.GetDrawingDataLocally("#FFFFFF", "#FFFFFF"), "[]");
}

TEST_F(StrokeRecorderTest, EraserStrokesFollowTheCanvasColourAndTheirMarksFollowUndos)
{
    // Same colour as the canvas, which is what makes both of these pencils erasers.
    StrokeRecorder::Tool eraser = MakeTool(DrawMode::Pencil, "#ffffff");
    StrokeRecorder::Tool party = eraser;
    party.partyMode = true;
    Draw(eraser, {{1, 1}, {2, 2}});                           // 0: solo eraser, no mark in the text
    Draw(MakeTool(DrawMode::Pencil), {{1, 1}, {2, 2}});       // 1: a brush stroke
    Draw(party, {{1, 1}, {2, 2}});                            // 2: party eraser, marked
    EXPECT_EQ(Json::parse(Texts()[0]).contains("isEraser"), false);
    EXPECT_EQ(Json::parse(Texts()[2])["isEraser"], true);

    // Undo the party eraser and draw a brush stroke in its place: the new stroke is no eraser.
    recorder.RemoveNewest();
    Draw(MakeTool(DrawMode::Pencil, "#00ff00"), {{1, 1}, {2, 2}});
    // Stroke 0 must turn blue although its text has no isEraser key, so the recorder has to
    // remember erasers apart from the text. Had the mark of the undone stroke 2 survived, the
    // green stroke now in its place would turn blue too.
    recorder.RecolorEraserStrokes("#0000ff");
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(Json::parse(texts[0])["color"], "#0000ff");
    EXPECT_EQ(Json::parse(texts[1])["color"], "#123456");
    EXPECT_EQ(Json::parse(texts[2])["color"], "#00ff00");
}

TEST_F(StrokeRecorderTest, FillsOpenNewAreasAndARepeatRefersToTheListedOne)
{
    const Json runsA = Json::parse(R"({"_1":"0_9"})");
    const Json runsB = Json::parse(R"({"_2":"0_9"})");
    struct Step {
        const char* name;
        const Json* runs;
        bool removeFirst;  // undo the newest stroke before the fill
        std::string written;
        int nextId;
    };
    // The steps build on one another: a repeat writes areaId 0 again but leaves out filledPoints,
    // new runs take id 1, and a fill without runs writes the older type with no area and uses up
    // no id.
    const std::vector<Step> steps = {
        {"first fill", &runsA, false,
         R"({"points":[[5,5]],"type":"paintBucketV2","color":"#123456","oldPaintColor":"#ABCDEF","areaId":0,)"
         R"("filledPoints":{"_1":"0_9"}})", 1},
        {"the same runs again", &runsA, false,
         R"({"points":[[5,5]],"type":"paintBucketV2","color":"#123456","oldPaintColor":"#ABCDEF","areaId":0})", 1},
        {"other runs, not kept for a repeat", &runsB, false,
         R"({"points":[[5,5]],"type":"paintBucketV2","color":"#123456","oldPaintColor":"#ABCDEF","areaId":1,)"
         R"("filledPoints":{"_2":"0_9"}})", 2},
        {"runs switched off", nullptr, false, R"({"points":[[5,5]],"type":"paintBucket","color":"#123456"})", 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Fill(step.runs);
        EXPECT_EQ(engine::Dump(FinishFill().stroke), step.written);
        // AreaId() is the id the next new area will get, not the one just written, so it reads 1
        // after area 0 and stays at 1 for the repeat.
        EXPECT_EQ(recorder.AreaId(), step.nextId);
    }
    EXPECT_FALSE(recorder.LastArea());

    // A repeat whose area's stroke was undone opens a new area.
    recorder.Clear();
    Fill(&runsA);
    FinishFill();
    // Clear empties the list but keeps the counter: it stood at 2, so this fill took id 2 and
    // moved it to 3.
    ASSERT_EQ(recorder.AreaId(), 3);
    recorder.RemoveNewest();
    Fill(&runsA);
    // Id 2 went away with its stroke, and a reference to it would point at nothing in the list.
    // The same runs therefore get the new id 3.
    EXPECT_EQ(Json::parse(engine::Dump(FinishFill().stroke))["areaId"], 3);

    // Any other stroke forgets the last area; a reset counts from 0 again.
    Draw(MakeTool(DrawMode::Pencil), {{1, 1}, {2, 2}});
    EXPECT_FALSE(recorder.LastArea());
    recorder.Reset();
    Fill(&runsA);
    EXPECT_EQ(FinishFill().stroke["areaId"], 0);
}

TEST_F(StrokeRecorderTest, TheDocumentIsTheListAndACanvasEntryUnlessTheCanvasIsExactlyUpperCaseWhite)
{
    Draw(MakeTool(DrawMode::Magic), {{1, 2}});
    // Dumping the text as a JSON string adds the quotes and escapes it has inside the document,
    // where strokes are strings while the canvas entry is an object.
    const std::string stroke = engine::Dump(Json(Texts()[0]));
    struct Case {
        const char* canvas;
        std::string document;
    };
    const Case cases[] = {
        {"#ffffff", "[" + stroke + R"(,{"_canvas":"#ffffff","_canvasImage":"#FFFFFF"}])"},
        {"#FFFFFF", "[" + stroke + "]"},
        {"#0000ff", "[" + stroke + R"(,{"_canvas":"#0000ff","_canvasImage":"#FFFFFF"}])"},
    };
    // The comparison is case-sensitive, so "#ffffff" still gets an entry. The second call would
    // show a doubled entry if the first had left its own in the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canvas);
        EXPECT_EQ(recorder.GetDrawingDataLocally(c.canvas, "#FFFFFF"), c.document);
        EXPECT_EQ(recorder.GetDrawingDataLocally(c.canvas, "#FFFFFF"), c.document) << "the same on every call";
        EXPECT_EQ(StrokeRecorder::GetCanvasEntry(c.canvas, "#FFFFFF").has_value(), std::string(c.canvas) != "#FFFFFF");
    }
    EXPECT_EQ(recorder.Strokes().size(), 1u) << "no entry is left in the list";
    EXPECT_FALSE(recorder.IsDrawingEmpty());
    recorder.Clear();
    EXPECT_TRUE(recorder.IsDrawingEmpty());
}

} // namespace
