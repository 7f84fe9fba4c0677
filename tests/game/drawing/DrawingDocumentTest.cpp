/*
 * Pins down how a drawing document becomes a drawing. A document is a JSON array whose string
 * elements each hold the JSON text of one stroke, and whose object elements carry canvas colours.
 * Reading one ends in one of three ways, which the tests keep apart: a drawing, no drawing without
 * an error, or an error. Most tests send their text through ReadBothWays, which compares the text
 * reader with the tree reader; those on nesting depth and text size call a single reader directly.
 * The last tests probe the ceilings in DrawingDocumentLimits, mostly at the limit and one past it.
 */
#include "DrawingTestSupport.h"

#include "game/drawing/DrawingDocumentLimits.h"
#include "game/drawing/UtilsDrawing.h"

#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillora;
using drawingtest::Canvas;
using drawingtest::Document;

namespace {

using Limits = DrawingDocumentLimits;

// Reads a document both ways a caller can hand it over, and checks that they agree.
DrawingDataResult ReadBothWays(const std::string& document)
{
    // The text result is the one returned, so a caller's own checks look at the text path; the
    // tree path is held to it by the comparisons below. These are EXPECT and not ASSERT because
    // GoogleTest's ASSERT macros can only be used in functions that return void.
    DrawingDataResult fromText = Utils::ParseJsonDrawingDataText(document);
    auto tree = engine::ParseJson(document);
    if (tree) {
        DrawingDataResult fromTree = Utils::ParseJsonDrawingData(*tree);
        // Comparing both flags tells the three outcomes apart: "[]" has neither a drawing nor an
        // error, and the two readers must agree on that too. The error messages may differ, as
        // they are not compared.
        EXPECT_EQ(fromTree.HasDrawing(), fromText.HasDrawing()) << testing::PrintToString(fromTree);
        EXPECT_EQ(fromTree.IsError(), fromText.IsError()) << testing::PrintToString(fromTree);
        if (fromTree && fromText) {
            EXPECT_EQ(*fromTree, *fromText);
        }
    } else {
        // Text that does not parse has no tree to compare with, so all that can be asked is that
        // the text reader reports an error and not an empty document.
        EXPECT_TRUE(fromText.IsError()) << "text that is not JSON read as " << testing::PrintToString(fromText);
    }
    return fromText;
}

// The parse result is unwrapped without a check, so the argument has to be valid JSON.
engine::Json J(const char* text) { return engine::ParseJson(text).value(); }

// A complete pencil stroke for tests that need some valid stroke. Its thickness is a quoted text,
// as in written documents, not a JSON number.
const std::string kStroke = R"({"points":[[1,2]],"type":"pencil","thickness":"0.1","color":"#000000","totalSeconds":1})";

// One document and the two colours it must give: canvas is compared with CanvasColorCode, image
// with CanvasColorCodeImage.
struct CanvasCase {
    const char* name;
    std::string document;
    const char* canvas;
    const char* image;
};

TEST(DrawingDocumentTest, CanvasEntriesSetTheColoursAndTheLastOneWins)
{
    // The two colours are tracked separately. With entries {#111111, #222222} and then {_canvas
    // #333333}, the canvas ends as #333333 while the image colour stays #222222 from the first
    // entry. The case with the entry before the stroke is spelled out by hand to get that order,
    // so the stroke's quotes are escaped in the literal.
    const std::vector<CanvasCase> cases = {
        {"no canvas entry keeps the defaults", Document({kStroke}), "#ffffff", "#ffffff"},
        {"one entry", Document({kStroke}, {Canvas("#00ff00", "#00FF00")}), "#00ff00", "#00FF00"},
        {"an entry without _canvasImage keeps the image colour", Document({kStroke}, {J(R"({"_canvas":"#123456"})")}),
         "#123456", "#ffffff"},
        {"the last of two entries wins",
         Document({kStroke}, {Canvas("#111111", "#222222"), Canvas("#333333", "#444444")}), "#333333", "#444444"},
        {"the image colour comes from the last entry that has one",
         Document({kStroke}, {Canvas("#111111", "#222222"), J(R"({"_canvas":"#333333"})")}), "#333333", "#222222"},
        {"an entry before the strokes counts the same",
         R"([{"_canvas":"#abcdef","_canvasImage":"#ABCDEF"},")" + std::string(R"({\"points\":[[1,2]]})") + "\"]",
         "#abcdef", "#ABCDEF"},
        {"a colour that is not a text is read as its JSON text", Document({kStroke}, {J(R"({"_canvas":5})")}), "5",
         "#ffffff"},
    };
    for (const CanvasCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingDataResult drawing = ReadBothWays(c.document);
        ASSERT_TRUE(drawing) << testing::PrintToString(drawing);
        // Canvas entries are not strokes: one stroke with two entries still counts as one line.
        EXPECT_EQ(drawing->TotalLines, 1);
        EXPECT_EQ(drawing->CanvasColorCode, c.canvas);
        EXPECT_EQ(drawing->CanvasColorCodeImage, c.image);
    }
}

TEST(DrawingDocumentTest, OnlyAnObjectWithTheCanvasKeyIsACanvasEntry)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        // A string element is always a stroke text, whatever keys its object has.
        {"a stroke text with _canvas", Document({R"({"_canvas":"#123456"})"})},
    };
    for (const auto& [name, document] : cases) {
        SCOPED_TRACE(name);
        DrawingDataResult drawing = ReadBothWays(document);
        ASSERT_TRUE(drawing) << testing::PrintToString(drawing);
        // The string is counted as a stroke although its object has nothing but _canvas, and its
        // #123456 must not reach either colour, so both keep the default.
        EXPECT_EQ(drawing->TotalLines, 1);
        EXPECT_EQ(drawing->CanvasColorCode, "#ffffff");
        EXPECT_EQ(drawing->CanvasColorCodeImage, "#ffffff");
    }
}

TEST(DrawingDocumentTest, StrokesKeepTheirOrderAndAddUpTheirDurations)
{
    // The middle stroke has no totalSeconds, so the sum is 1.5 + 2.25 = 3.75. Three different
    // types make a change of order visible in the checks below.
    std::string document = Document(
        {R"({"points":[[1,1]],"type":"magic","totalSeconds":1.5})", R"({"points":[[2,2]],"type":"sticker","sticker":1})",
         R"({"points":[[3,3]],"type":"spray","totalSeconds":2.25})"},
        {Canvas("#ffffff", "#FFFFFF")});
    DrawingDataResult drawing = ReadBothWays(document);
    ASSERT_TRUE(drawing) << testing::PrintToString(drawing);
    EXPECT_EQ(drawing->TotalLines, 3);
    EXPECT_FLOAT_EQ(drawing->TotalDrawingTime, 3.75f);  // the sticker has no duration and adds nothing
    // Reading leaves the playback count at zero and the bot flag off; nothing in the document sets
    // them.
    EXPECT_EQ(drawing->NumLinesDrawnOnUi, 0);
    EXPECT_FALSE(drawing->IsBotDrawing);
    ASSERT_EQ(drawing->Lines.size(), 3u);
    EXPECT_EQ(drawing->Lines[0].Type, "magic");
    EXPECT_EQ(drawing->Lines[1].Type, "sticker");
    EXPECT_EQ(drawing->Lines[2].Type, "spray");
    EXPECT_EQ(drawing->Lines[2].Points, (std::vector<LineData::Point>{{3, 3}}));
}

TEST(DrawingDocumentTest, ADocumentWithoutStrokesIsNoDrawingAndNoError)
{
    // Canvas entries alone do not make a drawing, however many there are, and white space around
    // or inside the array changes nothing.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty array", "[]"},
        {"spaced empty array", " [ ]\n"},
        {"only a canvas entry", Document({}, {Canvas("#ffffff", "#FFFFFF")})},
        {"two canvas entries", Document({}, {Canvas("#ffffff", "#FFFFFF"), Canvas("#000000", "#000000")})},
    };
    for (const auto& [name, document] : cases) {
        SCOPED_TRACE(name);
        DrawingDataResult drawing = ReadBothWays(document);
        EXPECT_FALSE(drawing.HasDrawing());
        EXPECT_FALSE(drawing.IsError()) << drawing.error();
    }
}

TEST(DrawingDocumentTest, AMalformedDocumentIsAnErrorAndNothingOfItIsKept)
{
    // Some cases fail as JSON, so just the text reader sees them; others, such as an array holding
    // the string "oops", are valid JSON and must be refused by the tree reader as well. The top
    // level text contains what would be a good document once unquoted, and must not be unwrapped.
    // 1e400 is valid JSON grammar but lies above the largest double, about 1.8e308.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty text", ""},
        {"only spaces", "   "},
        {"not JSON", "hello"},
        {"truncated document", R"(["{\"points\":[[1,2)"},
        {"unterminated array", R"(["{}")"},
        {"trailing comma", R"(["{}",])"},
        {"text after the document", R"(["{}"] x)"},
        {"two documents", R"(["{}"]["{}"])"},
        {"top level object", R"({"_canvas":"#ffffff"})"},
        {"top level text", R"("[\"{}\"]")"},
        {"top level number", "5"},
        {"top level null", "null"},
        {"element that is a number", "[5]"},
        {"element that is a negative number", "[-1]"},
        {"element that is null", "[null]"},
        {"element that is a boolean", "[true]"},
        {"element that is an array", "[[1,2]]"},
        {"element that is an array of stroke texts", R"([["{}"]])"},
        // Only a canvas entry may be an object; an object stroke is not a stroke text.
        {"element that is an object with only _canvasImage", R"([{"_canvasImage":"#123456"}])"},
        {"element that is an object whose _canvas is null", R"([{"_canvas":null,"points":[[1,2]]}])"},
        {"element that is a stroke object", Document({kStroke}, {J(R"({"points":[[1,2]],"type":"pencil"})")})},
        {"element that is an empty object", "[{}]"},
        {"stroke text that is not JSON", Document({"oops"})},
        {"stroke text that is empty", Document({""})},
        {"stroke text that is truncated", Document({R"({"points":[[1,2])"})},
        {"stroke text that is an array", Document({"[1,2]"})},
        {"stroke text that is a number", Document({"5"})},
        {"stroke text that is a text", Document({R"("{}")"})},
        {"stroke text that is null", Document({"null"})},
        {"stroke text with two objects", Document({"{}{}"})},
        {"stroke text with text after the object", Document({"{} x"})},
        {"stroke text with a trailing comma", Document({R"({"points":[[1,2],]})"})},
        {"stroke text with single quotes", Document({"{'points':[[1,2]]}"})},
        {"stroke text with a leading zero", Document({R"({"points":[[01,2]]})"})},
        {"stroke text with NaN", Document({R"({"totalSeconds":NaN})"})},
        {"stroke text with a number beyond double", Document({R"({"totalSeconds":1e400})"})},
        {"stroke text with a lone surrogate", Document({R"({"type":"\ud800"})"})},
        {"stroke text with a raw control character", Document({"{\"type\":\"a\x01z\"}"})},
        {"invalid UTF-8 in the document", "[\"{\\\"type\\\":\\\"\xFF\\\"}\"]"},
        {"a malformed stroke after good ones", Document({kStroke, kStroke, "{"}, {Canvas("#ffffff", "#FFFFFF")})},
        {"a malformed stroke after the canvas entry", R"([{"_canvas":"#ffffff"},"{]"])"},
    };
    for (const auto& [name, document] : cases) {
        SCOPED_TRACE(name);
        DrawingDataResult drawing = ReadBothWays(document);
        // One bad element discards the whole document: two good strokes followed by "{" give no
        // drawing, not a drawing of two lines.
        EXPECT_FALSE(drawing.HasDrawing());
        EXPECT_TRUE(drawing.IsError());
    }
}

// Documents come from other players' clients; what they may cost to read has a ceiling.
TEST(DrawingDocumentTest, NestingBeyondTheCeilingIsAnErrorWithoutExhaustingTheStack)
{
    // Deep enough that a parser using one stack frame per level would be likely to run out of
    // stack, so the limit has to act while the text is being read.
    const size_t deep = 200000;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"nested arrays", std::string(deep, '[') + std::string(deep, ']')},
        {"nested objects in an element", [&] {
             // Opens and closes the same number of objects around a 1, which keeps the text well
             // formed; depth is what is wrong with it.
             std::string text = "[";
             for (size_t i = 0; i < deep; ++i)
                 text += R"({"a":)";
             text += "1" + std::string(deep, '}') + "]";
             return text;
         }()},
        {"nesting inside a stroke text", Document({R"({"x":)" + std::string(100, '[') + std::string(100, ']') + "}"})},
    };
    // Calls the text reader directly, because ReadBothWays would also hand this nesting to
    // engine::ParseJson. In the last case the outer document is a flat array with one string, so
    // the 100 levels come to light when the stroke text itself is read.
    for (const auto& [name, document] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Utils::ParseJsonDrawingDataText(document).IsError());
    }

    // A tree built by someone else may nest as deep as it likes; the fill runs, which a stroke keeps, may not.
    engine::Json runs = "0_1";
    // Wraps the value from the inside out. Moving it in and out means no turn copies the nest
    // built so far, which would make the work grow with the square of the depth.
    for (size_t i = 0; i < deep; ++i) {
        engine::Json outer = engine::Json::object();
        outer["_1"] = std::move(runs);
        runs = std::move(outer);
    }
    engine::Json stroke = engine::Json::object();
    stroke["type"] = "paintBucketV2";
    stroke["filledPoints"] = std::move(runs);
    engine::Json document = engine::Json::array();
    document.push_back(std::move(stroke));
    EXPECT_TRUE(Utils::ParseJsonDrawingData(document).IsError());
}

// n points in stroke texts of at most 10,000 points each.
std::string DocumentWithPoints(size_t n)
{
    // Spreads the points over several strokes: 25,000 points give strokes of 10,000, 10,000 and
    // 5,000. For n = 0 there are no strokes.
    std::vector<std::string> strokes;
    while (n > 0) {
        size_t take = std::min<size_t>(n, 10000);
        std::string text = R"({"points":[)";
        // The comma goes before each point but the first, so two points give [[1,2],[1,2]] with no
        // trailing comma, which would be malformed.
        for (size_t i = 0; i < take; ++i)
            text += i ? ",[1,2]" : "[1,2]";
        text += "]}";
        strokes.push_back(std::move(text));
        n -= take;
    }
    return Document(strokes);
}

TEST(DrawingDocumentTest, PointsBeyondTheCeilingAreAnError)
{
    // The ceiling is inclusive: exactly MaxPoints still reads.
    DrawingDataResult atCeiling = ReadBothWays(DocumentWithPoints(Limits::MaxPoints));
    ASSERT_TRUE(atCeiling) << testing::PrintToString(atCeiling);
    // Holds as long as MaxPoints is a multiple of 10,000; with another value the last stroke would
    // carry the smaller remainder.
    EXPECT_EQ(atCeiling->Lines.back().Points.size(), 10000u);
    // The extra point lands in a stroke of its own, so no single stroke has grown. What fails is
    // the total over the document.
    EXPECT_TRUE(ReadBothWays(DocumentWithPoints(Limits::MaxPoints + 1)).IsError());

    // One stroke in place, as a tree, over the ceiling on its own.
    std::string inPlace = R"([{"points":[)";
    for (size_t i = 0; i <= Limits::MaxPoints; ++i)
        inPlace += i ? ",[1,2]" : "[1,2]";
    inPlace += "]}]";
    EXPECT_TRUE(ReadBothWays(inPlace).IsError());
}

TEST(DrawingDocumentTest, StrokesBeyondTheCeilingAreAnError)
{
    // An empty object is a valid stroke, so the stroke count can be raised without adding points
    // that might meet the other ceiling first.
    std::vector<std::string> strokes(Limits::MaxStrokes, "{}");
    DrawingDataResult atCeiling = ReadBothWays(Document(strokes));
    ASSERT_TRUE(atCeiling) << testing::PrintToString(atCeiling);
    EXPECT_EQ(atCeiling->TotalLines, static_cast<int>(Limits::MaxStrokes));
    // One stroke past the limit turns the same list into an error; the surplus is not cut off to
    // keep the rest.
    strokes.push_back("{}");
    EXPECT_TRUE(ReadBothWays(Document(strokes)).IsError());
}

TEST(DrawingDocumentTest, TextBeyondTheCeilingsIsAnErrorBeforeItIsParsed)
{
    // Two bytes over the limit, and otherwise an ordinary empty array, which would read as no
    // drawing without an error. Size is therefore the sole reason for the error here.
    std::string huge = "[" + std::string(Limits::MaxDocumentBytes, ' ') + "]";
    EXPECT_TRUE(Utils::ParseJsonDrawingDataText(huge).IsError());

    // A tree of more values than the ceiling, in an element that is not a stroke text.
    std::string wide = R"([{"x":[)";
    for (size_t i = 0; i < Limits::MaxJsonValues; ++i)
        wide += i ? ",0" : "0";
    wide += "]}]";
    EXPECT_TRUE(Utils::ParseJsonDrawingDataText(wide).IsError());
}

} // namespace
