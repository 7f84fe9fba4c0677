/*
 * Checks the writing side of drawing documents, from single numbers up to a whole document that is
 * read back. A LineData becomes a JSON object through StrokeObject, then a text through
 * StrokeText; that text goes into a list as a string, AppendCanvasEntry may add the colours, and
 * DocumentText dumps the list. A stroke still being drawn takes another way in: CompleteStroke
 * turns its open JSON into the finished form. WrittenCases supplies the strokes shared by the key
 * order, document and read-back tests. Most checks compare exact text, so the order of keys counts
 * as much as their values.
 */
#include "DrawingTestSupport.h"

#include "game/drawing/DrawMode.h"
#include "game/drawing/DrawingDocumentWriter.h"
#include "game/drawing/UtilsDrawing.h"

#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

using namespace quillora;
using Writer = DrawingDocumentWriter;

namespace {

// Unwraps the parse result without a check, so it is meant for literals known to be valid.
engine::Json J(const char* text) { return engine::ParseJson(text).value(); }

TEST(DrawingDocumentWriterTest, ThicknessTextsHaveAtMostThreeDecimals)
{
    // The text is what the product of thickness and factor must be written as.
    struct Case {
        float thickness;
        float factor;
        const char* text;
    };
    // The product is rounded to three decimals and trailing zeros are dropped: 0.03 x 0.74 =
    // 0.0222 gives "0.022", and 999.9996 gives "1000" with no decimal point. A value that rounds
    // to zero loses its sign, so -0.0001 gives "0". Large values are written without an exponent;
    // the float nearest 1e20 is 100000002004087734272, and keeping seven significant digits first
    // gives the round number expected here.
    const std::vector<Case> cases = {
        // The six thickness choices, in solo (0.74) and elsewhere (1).
        {0.01f, 0.74f, "0.007"}, {0.03f, 0.74f, "0.022"}, {0.05f, 0.74f, "0.037"},
        {0.1f, 0.74f, "0.074"},  {0.2f, 0.74f, "0.148"},  {0.4f, 0.74f, "0.296"},
        {0.01f, 1, "0.01"},      {0.03f, 1, "0.03"},      {0.05f, 1, "0.05"},
        {0.1f, 1, "0.1"},        {0.2f, 1, "0.2"},        {0.4f, 1, "0.4"},
        {1, 1, "1"},             {0, 1, "0"},             {12.3456f, 1, "12.346"},
        // Seven significant digits first: the float below 0.0225 still rounds up.
        {0.0225f, 1, "0.023"},   {0.0005f, 1, "0.001"},   {0.0004f, 1, "0"},
        {999.9996f, 1, "1000"},  {-0.5f, 1, "-0.5"},      {-0.0001f, 1, "0"},
        {1e20f, 1, "100000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.thickness << " x " << c.factor);
        EXPECT_EQ(Writer::FormatThickness(c.thickness, c.factor), c.text);
    }
}

TEST(DrawingDocumentWriterTest, PadUnitsRoundHalvesToEven)
{
    // Pixel times factor, rounded to a whole pad unit.
    struct Case {
        float pixel;
        float factor;
        int pad;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A half goes to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. With a
    // factor, 540 x 0.74 = 399.6 gives 400. NaN becomes 0 and values outside the int range stop at
    // its ends; converting them with a plain cast would be undefined behaviour in C++.
    const std::vector<Case> cases = {
        {0.5f, 1, 0},      {1.5f, 1, 2},       {2.5f, 1, 2},     {-0.5f, 1, 0}, {-1.5f, 1, -2},
        {0.49f, 1, 0},     {0.51f, 1, 1},      {540, 0.74f, 400}, {1079, 1, 1079},
        {nan, 1, 0},       {1e30f, 1, INT_MAX}, {-1e30f, 1, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel << " x " << c.factor);
        EXPECT_EQ(Writer::ToPadUnits(c.pixel, c.factor), c.pad);
    }
}

TEST(DrawingDocumentWriterTest, CompletingAStrokeDropsTheTimeStampsAndAddsTheDuration)
{
    // A stroke as it stands while being drawn, and the text it must have once completed.
    struct Case {
        const char* name;
        DrawMode mode;
        const char* open;
        const char* completed;
    };
    // The duration is the end time minus startTimestamp, in seconds: (2500 - 1000) / 1000 = 1.5.
    // The endTimestamp of 1100 in the last case has no say, or the result would be 0.1. Just the
    // pencil widens a tap, adding a point one unit to the left and one to the right; a pencil
    // stroke that already has two points ignores the finger position. Fills and stickers lose
    // their time stamps but gain no totalSeconds.
    const std::vector<Case> cases = {
        {"a pencil tap becomes a short line", DrawMode::Pencil,
         R"({"startTimestamp":1000,"points":[[740,370]],"type":"pencil","thickness":"0.074","color":"#000000"})",
         R"({"points":[[740,370],[739,370],[741,370]],"type":"pencil","thickness":"0.074","color":"#000000","totalSeconds":1.5})"},
        {"a pencil stroke of two points keeps them", DrawMode::Pencil,
         R"({"startTimestamp":1000,"points":[[1,1],[2,2]],"type":"pencil","thickness":"0.1","color":"#000000"})",
         R"({"points":[[1,1],[2,2]],"type":"pencil","thickness":"0.1","color":"#000000","totalSeconds":1.5})"},
        {"a magic tap keeps one point", DrawMode::Magic,
         R"({"startTimestamp":1000,"points":[[1,1]],"type":"magic","thickness":"0.1"})",
         R"({"points":[[1,1]],"type":"magic","thickness":"0.1","totalSeconds":1.5})"},
        {"a spray tap keeps one point", DrawMode::Spray,
         R"({"startTimestamp":1000,"points":[[1,1]],"type":"spray","thickness":"0.1","color":"#00ff00"})",
         R"({"points":[[1,1]],"type":"spray","thickness":"0.1","color":"#00ff00","totalSeconds":1.5})"},
        {"a fill has no duration", DrawMode::PaintBucket,
         R"({"startTimestamp":1000,"points":[[5,5]],"type":"paintBucket","color":"#ff0000"})",
         R"({"points":[[5,5]],"type":"paintBucket","color":"#ff0000"})"},
        {"a sticker has no duration", DrawMode::Sticker,
         R"({"startTimestamp":1000,"points":[[5,5]],"type":"sticker","thickness":"0.1","sticker":2})",
         R"({"points":[[5,5]],"type":"sticker","thickness":"0.1","sticker":2})"},
        {"an end time stamp already set goes too", DrawMode::Magic,
         R"({"startTimestamp":1000,"endTimestamp":1100,"points":[[1,1],[2,2]],"type":"magic","thickness":"0.1"})",
         R"({"points":[[1,1],[2,2]],"type":"magic","thickness":"0.1","totalSeconds":1.5})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CompleteStroke changes the object it is given, so each case starts from a fresh parse.
        engine::Json stroke = J(c.open);
        // The finger at pixel (1000.7, 500.2) of a canvas whose points scale by 0.74: (740, 370) in pad units.
        Writer::CompleteStroke(stroke, c.mode, 2500, {1000.7f, 500.2f}, 0.74f);
        EXPECT_EQ(Writer::StrokeText(stroke), c.completed);
    }
}

// Sets points and type and leaves the other fields at LineData's defaults. Expected texts rely on
// those defaults: the eraser's thickness "0.1" and the crayon's colour "#000000" are not set by
// their cases.
LineData Line(std::vector<LineData::Point> points, const char* type)
{
    LineData line;
    line.Points = std::move(points);
    line.Type = type;
    return line;
}

// A stroke and the exact text it must be written as.
struct WrittenCase {
    const char* name;
    LineData line;
    const char* text;
};

// Builds the list anew on each call, so a test may change its copy. The pencil has to stay first,
// because the document test takes element 0 and spells out its text.
std::vector<WrittenCase> WrittenCases()
{
    std::vector<WrittenCase> cases;
    LineData pencil = Line({{1, 2}, {3, 4}}, "pencil");
    pencil.LineThickness = 0.074f;
    pencil.ColorCode = "#ff0000";
    pencil.Duration = 1.25f;
    cases.push_back({"pencil", pencil,
                     R"({"points":[[1,2],[3,4]],"type":"pencil","thickness":"0.074","color":"#ff0000","totalSeconds":1.25})"});
    // A magic stroke is written without a colour, even though the field holds a default.
    LineData magic = Line({{1, 2}}, "magic");
    magic.LineThickness = 0.2f;
    magic.Duration = 0.75f;
    cases.push_back({"magic", magic, R"({"points":[[1,2]],"type":"magic","thickness":"0.2","totalSeconds":0.75})"});
    // A sticker carries its number in place of a colour and has no totalSeconds.
    LineData sticker = Line({{300, 400}}, "sticker");
    sticker.LineThickness = 0.296f;
    sticker.Sticker = 4;
    cases.push_back(
        {"sticker", sticker, R"({"points":[[300,400]],"type":"sticker","thickness":"0.296","sticker":4})"});
    LineData spray = Line({{1, 1}, {40, 40}}, "spray");
    spray.LineThickness = 0.022f;
    spray.ColorCode = "#00ff00";
    spray.Duration = 2;
    cases.push_back({"spray", spray,
                     R"({"points":[[1,1],[40,40]],"type":"spray","thickness":"0.022","color":"#00ff00","totalSeconds":2})"});
    // The old-style fill is written with neither thickness nor duration.
    LineData bucket = Line({{500, 500}}, "paintBucket");
    bucket.ColorCode = "#0000ff";
    cases.push_back({"old-style fill", bucket, R"({"points":[[500,500]],"type":"paintBucket","color":"#0000ff"})"});
    LineData fill = Line({{10, 10}}, "paintBucketV2");
    fill.ColorCode = "#123456";
    fill.OldPaintColor = "#FFFFFF";
    // Zero is a real area id and has to appear in the text, not be left out as if it were unset.
    fill.AreaId = 0;
    fill.FilledPoints = J(R"({"_0":"0_12,60_79","3_5":"1_2"})");
    cases.push_back({"fill with runs", fill,
                     R"({"points":[[10,10]],"type":"paintBucketV2","color":"#123456","oldPaintColor":"#FFFFFF",)"
                     R"("areaId":0,"filledPoints":{"_0":"0_12,60_79","3_5":"1_2"}})"});
    // Copies the fill above, keeping its point and area, and paints over its colour: the old
    // colour here is the #123456 that the first fill applied. Resetting the runs removes the
    // filledPoints key altogether instead of writing it as null.
    LineData repeat = fill;
    repeat.ColorCode = "#654321";
    repeat.OldPaintColor = "#123456";
    repeat.FilledPoints.reset();
    cases.push_back({"repeat fill", repeat,
                     R"({"points":[[10,10]],"type":"paintBucketV2","color":"#654321","oldPaintColor":"#123456","areaId":0})"});
    // An unknown type keeps its own name in the text and does not turn into "pencil".
    LineData crayon = Line({{7, 8}}, "crayon");
    crayon.LineThickness = 0.1f;
    crayon.Duration = 0.5f;
    cases.push_back({"a type that names no tool has the pencil's keys", crayon,
                     R"({"points":[[7,8]],"type":"crayon","thickness":"0.1","color":"#000000","totalSeconds":0.5})"});
    return cases;
}

TEST(DrawingDocumentWriterTest, StrokeObjectsHaveTheKeysOfTheirTypeInTheWrittenOrder)
{
    for (const WrittenCase& c : WrittenCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Writer::StrokeText(Writer::StrokeObject(c.line)), c.text);
    }

    // The isEraser key comes between thickness and colour, and is left out when the flag is off,
    // as the pencil case shows. This stroke is not in WrittenCases, so the read-back test does not
    // cover it.
    LineData eraser = Line({{1, 2}}, "pencil");
    eraser.IsEraser = true;
    eraser.ColorCode = "#ffffff";
    eraser.Duration = 0.5f;
    EXPECT_EQ(Writer::StrokeText(Writer::StrokeObject(eraser)),
              R"({"points":[[1,2]],"type":"pencil","thickness":"0.1","isEraser":true,"color":"#ffffff","totalSeconds":0.5})");
}

TEST(DrawingDocumentWriterTest, TheCanvasEntryIsWrittenUnlessTheColourIsExactlyUpperCaseWhite)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"#ffffff", true}, {"#FFFFFF", false}, {"#FFFFFf", true}, {"#0000ff", true}, {"", true},
    };
    for (const auto& [colour, written] : cases) {
        SCOPED_TRACE(colour);
        // The list starts with one stroke, so its size shows whether an entry was added as well as
        // what the return value claims.
        engine::Json list = engine::Json::array({"{}"});
        // The first colour decides, and its case matters: "#ffffff" is the same white as "#FFFFFF"
        // but is still written. The image colour is "#FFFFFF" throughout and does not hold an
        // entry back.
        EXPECT_EQ(Writer::AppendCanvasEntry(list, colour, "#FFFFFF"), written);
        EXPECT_EQ(list.size(), written ? 2u : 1u);
    }
}

TEST(DrawingDocumentWriterTest, TheDocumentIsTheCompactStrokeListWithEachCallAddingAnEntry)
{
    engine::Json list = engine::Json::array();
    // The stroke goes in as a string, which is why its quotes come out escaped in the document,
    // while the canvas entry is an object and stays unescaped.
    list.push_back(Writer::StrokeText(Writer::StrokeObject(WrittenCases()[0].line)));
    ASSERT_TRUE(Writer::AppendCanvasEntry(list, "#ffffff", "#FFFFFF"));
    EXPECT_EQ(Writer::DocumentText(list),
              R"(["{\"points\":[[1,2],[3,4]],\"type\":\"pencil\",\"thickness\":\"0.074\",\"color\":\"#ff0000\",)"
              R"(\"totalSeconds\":1.25}",{"_canvas":"#ffffff","_canvasImage":"#FFFFFF"}])");

    // A second call appends and does not replace: one stroke and two entries make three elements.
    // When read, the later entry wins.
    ASSERT_TRUE(Writer::AppendCanvasEntry(list, "#00ff00", "#00FF00"));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(engine::Dump(list.back()), R"({"_canvas":"#00ff00","_canvasImage":"#00FF00"})");
}

TEST(DrawingDocumentWriterTest, WrittenStrokesReadBackAsTheyWere)
{
    engine::Json list = engine::Json::array();
    std::vector<LineData> lines;
    // Fills both lists in the same order, so that index i means the same stroke in each when they
    // are compared below.
    for (const WrittenCase& c : WrittenCases()) {
        list.push_back(Writer::StrokeText(Writer::StrokeObject(c.line)));
        lines.push_back(c.line);
    }
    Writer::AppendCanvasEntry(list, "#ffffff", "#FFFFFF");

    DrawingDataResult drawing = Utils::ParseJsonDrawingDataText(Writer::DocumentText(list));
    ASSERT_TRUE(drawing) << testing::PrintToString(drawing);
    // The canvas entry must not show up as a line. This is an ASSERT because the loop below
    // indexes both lists.
    ASSERT_EQ(drawing->Lines.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].Type);
        // Works on a copy to allow for what the text cannot carry. A fill's LineThickness was left
        // at LineData's default, but its text has no thickness key, and the reader gives 0 for
        // that.
        LineData expected = lines[i];
        if (expected.Type == "paintBucket" || expected.Type == PaintBucketV2StrokeType)
            expected.LineThickness = 0;  // a fill carries no thickness
        // Compares whole strokes, so fields without a key in the text have to come back equal too.
        EXPECT_EQ(drawing->Lines[i], expected);
    }
}

} // namespace
