/*
 * Runs one table of stroke texts through the different ways of reading a stroke and demands the
 * same record from them. The first test wraps a text in a document, reads that as text and as a
 * parsed tree, then puts the bare object in the document and expects an error. The second calls
 * the fast scanner and the tree reader directly and also checks which texts the scanner declines.
 * Expected values are written as changes to the record of a stroke without keys, so a case lists
 * just what its text alters.
 */
#include "DrawingTestSupport.h"

#include "game/drawing/DrawingDocumentLimits.h"
#include "game/drawing/StrokeReader.h"
#include "game/drawing/UtilsDrawing.h"

#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace quillora;
using drawingtest::Document;

namespace {

// One row of the table. A new reading rule needs only a row, since both tests walk the whole
// table.
struct StrokeCase {
    const char* name;
    std::string text;                         // the stroke object's text, as a document's string element holds it
    std::function<void(LineData&)> expected;  // changes from a stroke read with every key absent
    bool scanned;                             // the written form, read without building a tree
};

// Builds the full record a case must give, so fields the case does not mention are compared too. A
// case that changes nothing, such as {}, differs from a new LineData at most in the thickness.
LineData Expected(const std::function<void(LineData&)>& change)
{
    LineData line;
    line.LineThickness = 0;  // an absent thickness reads as 0, never as the record's initial 0.1
    change(line);
    return line;
}

engine::Json Object(const char* text) { return engine::ParseJson(text).value(); }

// The rows are built at the first call and kept, so both tests share them and can hold references
// into them.
const std::vector<StrokeCase>& Cases()
{
    // 1e39 lies beyond the largest float, about 3.4e38; a duration becomes infinite there, while
    // integers are clamped.
    constexpr float inf = std::numeric_limits<float>::infinity();
    static const std::vector<StrokeCase> cases = {
        {"written pencil stroke",
         R"({"points":[[10,20],[11,22]],"type":"pencil","thickness":"0.074","color":"#ff0000","totalSeconds":1.25})",
         [](LineData& l) {
             // The text names the type pencil, yet no type is set here, because a new record
             // already starts with it.
             l.Points = {{10, 20}, {11, 22}};
             l.LineThickness = 0.074f;
             l.ColorCode = "#ff0000";
             l.Duration = 1.25f;
         },
         true},
        {"every key absent", "{}", [](LineData&) {}, true},
        {"numbers as text",
         R"({"points":[["12","-7"],[" 3 ","4.9"]],"thickness":"0.5","totalSeconds":"2.5","sticker":"3"})",
         [](LineData& l) {
             // Text numbers follow the same rules as plain ones: the spaces of " 3 " are skipped
             // and "4.9" loses its fraction, giving 3 and 4.
             l.Points = {{12, -7}, {3, 4}};
             l.LineThickness = 0.5f;
             l.Duration = 2.5f;
             l.Sticker = 3;
         },
         true},
        {"fractions truncated towards zero", R"({"points":[[12.9,-7.9],[-0.5,0.99]],"sticker":2.7})",
         [](LineData& l) {
             // Truncation differs from rounding down for negatives: -7.9 gives -7, not -8, and
             // -0.5 gives 0, not -1. It differs from rounding to nearest too, as 0.99 gives 0.
             l.Points = {{12, -7}, {0, 0}};
             l.Sticker = 2;
         },
         true},
        {"fractions in text truncated towards zero", R"({"points":[["12.9","-7.9"]],"sticker":"-2.7"})",
         [](LineData& l) {
             // The text is read as a number with a fraction and then cut, so "-2.7" gives -2.
             l.Points = {{12, -7}};
             l.Sticker = -2;
         },
         true},
        {"exponents", R"({"points":[[1e2,-2.5E1]],"totalSeconds":5e-1})",
         [](LineData& l) {
             // Both e and E are accepted: 1e2 is 100, -2.5E1 is -25 and 5e-1 is 0.5.
             l.Points = {{100, -25}};
             l.Duration = 0.5f;
         },
         true},
        {"integers beyond int clamp",
         R"({"points":[[99999999999,-99999999999],[1e300,-1e300],["1e400","-1e400"]],)"
         R"("sticker":123456789012345678901234})",
         [](LineData& l) {
             // Three sizes of overflow end at the same limits: past int, past any 64-bit integer,
             // and, as text, past double. The scanner leaves this text to the tree reader; the
             // next two rows show that it still takes integers of eighteen digits but not of
             // nineteen.
             l.Points = {{INT_MAX, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MIN}};
             l.Sticker = INT_MAX;
         },
         false},
        {"integers of eighteen digits clamp", R"({"points":[[999999999999999999,-999999999999999999]]})",
         [](LineData& l) { l.Points = {{INT_MAX, INT_MIN}}; }, true},
        {"integers of nineteen digits clamp", R"({"points":[[9999999999999999999,-9999999999999999999]]})",
         [](LineData& l) { l.Points = {{INT_MAX, INT_MIN}}; }, false},
        {"a duration beyond float is infinite", R"({"totalSeconds":1e39})", [](LineData& l) { l.Duration = inf; },
         true},
        {"unparsable values read as 0",
         R"({"points":[["x",null],[true,false]],"thickness":"abc","totalSeconds":"NaN","sticker":"one"})",
         [](LineData& l) {
             // null and true inside a point count as 0 and still fill their place, so two points
             // remain. Thickness and duration need no change because unreadable text gives the
             // same 0 as an absent key. The thickness rows that follow hold to this as well: "0,5"
             // is not half read, and "0x1A" does not become 26.
             l.Points = {{0, 0}, {0, 0}};
             l.Sticker = 0;  // present, so not the -1 of an absent sticker
         },
         true},
        {"thickness with a decimal comma", R"({"thickness":"0,5"})", [](LineData&) {}, true},
        {"thickness named infinity", R"({"thickness":"Infinity"})", [](LineData&) {}, true},
        {"thickness in hexadecimal", R"({"thickness":"0x1A"})", [](LineData&) {}, true},
        {"thickness with spaces around", R"({"thickness":" 0.25 "})", [](LineData& l) { l.LineThickness = 0.25f; },
         true},
        {"thickness as a number", R"({"thickness":0.2})", [](LineData& l) { l.LineThickness = 0.2f; }, true},
        {"null reads as absent",
         R"({"points":null,"color":null,"type":null,"sticker":null,"totalSeconds":null,"thickness":null})",
         [](LineData&) {}, true},
        {"a type that names no tool is kept", R"({"type":"crayon"})", [](LineData& l) { l.Type = "crayon"; }, true},
        {"texts that are not strings read as their JSON text", R"({"color":5,"type":true,"oldPaintColor":1.5})",
         [](LineData& l) {
             // The number 5 becomes the text "5". The old paint colour stays unset, because the
             // type reads as "true" and the fill keys count for paintBucketV2 alone.
             l.ColorCode = "5";
             l.Type = "true";
         },
         true},
        {"fill runs of a paintBucketV2 stroke",
         R"({"points":[[5,6]],"type":"paintBucketV2","color":"#00ff00","oldPaintColor":"#FFFFFF","areaId":3,)"
         R"("filledPoints":{"_4":"0_12,60_79","5_9":"1_2"}})",
         [](LineData& l) {
             l.Points = {{5, 6}};
             l.Type = "paintBucketV2";
             l.ColorCode = "#00ff00";
             l.OldPaintColor = "#FFFFFF";
             l.AreaId = 3;
             // The runs are kept as a JSON object; their texts, such as "0_12,60_79", are not
             // taken apart at this stage.
             l.FilledPoints = Object(R"({"_4":"0_12,60_79","5_9":"1_2"})");
         },
         true},
        {"empty fill runs", R"({"type":"paintBucketV2","areaId":0,"filledPoints":{}})",
         [](LineData& l) {
             l.Type = "paintBucketV2";
             l.OldPaintColor = "";
             l.AreaId = 0;
             // An empty object is not the same as no runs: the field is set here, while the next
             // case, which lacks the key, leaves it unset.
             l.FilledPoints = engine::Json::object();
         },
         true},
        {"repeat fill: an area id without runs", R"({"points":[[5,6]],"type":"paintBucketV2","areaId":2})",
         [](LineData& l) {
             l.Points = {{5, 6}};
             l.Type = "paintBucketV2";
             l.OldPaintColor = "";  // empty rather than none when missing
             l.AreaId = 2;
         },
         true},
        {"paintBucketV2 without areaId", R"({"type":"paintBucketV2","oldPaintColor":"#000000"})",
         [](LineData& l) {
             // With no areaId the record keeps its initial area id, which an explicit 0, as in the
             // empty fill runs case, would replace.
             l.Type = "paintBucketV2";
             l.OldPaintColor = "#000000";
         },
         true},
        {"area id as text and as a fraction", R"({"type":"paintBucketV2","areaId":"7.9"})",
         [](LineData& l) {
             l.Type = "paintBucketV2";
             l.OldPaintColor = "";
             // Area ids follow the same conversion as points and stickers, so the text "7.9" gives
             // 7.
             l.AreaId = 7;
         },
         true},
        {"an old-style fill takes no fill keys",
         R"({"points":[[5,6]],"type":"paintBucket","color":"#00ff00","oldPaintColor":"#FFFFFF","areaId":3,)"
         R"("filledPoints":{"_4":"0_12"}})",
         [](LineData& l) {
             // The type must match in full: paintBucket does not count as paintBucketV2, so the
             // three fill keys are dropped although they are well formed.
             l.Points = {{5, 6}};
             l.Type = "paintBucket";
             l.ColorCode = "#00ff00";
         },
         true},
        {"fill keys before the type count only once the type is known",
         R"({"filledPoints":{"_1":"0_1"},"areaId":4,"type":"paintBucketV2"})",
         [](LineData& l) {
             // The type comes last here, so a reader has to hold the runs and the area id until it
             // has seen the type. Deciding key by key would lose both.
             l.Type = "paintBucketV2";
             l.OldPaintColor = "";
             l.AreaId = 4;
             l.FilledPoints = Object(R"({"_1":"0_1"})");
         },
         true},
        {"fill keys of a pencil stroke are ignored", R"({"areaId":4,"filledPoints":{"_1":"0_1"}})", [](LineData&) {},
         true},
        {"sticker stroke", R"({"points":[[3,4]],"type":"sticker","thickness":"0.1","sticker":5})",
         [](LineData& l) {
             l.Points = {{3, 4}};
             l.Type = "sticker";
             l.LineThickness = 0.1f;
             l.Sticker = 5;
         },
         true},
        {"isEraser is left to the party reader", R"({"type":"pencil","isEraser":true,"color":"#ffffff"})",
         [](LineData& l) { l.ColorCode = "#ffffff"; }, true},
        {"the clear marker", R"({"points": [], "color": "DELETED", "thickness": "0.1", "totalSeconds": 0.5})",
         [](LineData& l) {
             // The empty points array needs no change, since a new record has no points. The
             // colour is an ordinary text to the reader, and the spaces after colons and commas do
             // not stop the scanner.
             l.ColorCode = "DELETED";
             l.LineThickness = 0.1f;
             l.Duration = 0.5f;
         },
         true},
        {"spaced layout", "{ \"points\" : [ [ 1 , 2 ] , [3,4] ] ,\n\t\"type\" : \"magic\"\r\n}",
         [](LineData& l) {
             // Spaces, tabs and line ends between tokens are skipped, also inside the point pairs.
             l.Points = {{1, 2}, {3, 4}};
             l.Type = "magic";
         },
         true},
        {"unknown keys are ignored, containers too", R"({"extra":{"a":[1,2]},"points":[[1,2]],"when":12})",
         [](LineData& l) { l.Points = {{1, 2}}; }, false},
        {"a repeated key keeps its last value", R"({"type":"magic","points":[[1,1]],"type":"spray","points":[[2,2]]})",
         [](LineData& l) {
             // The later points replace the earlier ones instead of being added to them, so (1, 1)
             // is gone. The scanner declines repeated keys, which leaves this rule to the tree
             // reader.
             l.Points = {{2, 2}};
             l.Type = "spray";
         },
         false},
        {"a repeated fill run keeps its last value", R"({"type":"paintBucketV2","filledPoints":{"_1":"0_1","_1":"2_3"}})",
         [](LineData& l) {
             l.Type = "paintBucketV2";
             l.OldPaintColor = "";
             // The same rule holds one level down, inside the runs object: "0_1" gives way to
             // "2_3".
             l.FilledPoints = Object(R"({"_1":"2_3"})");
         },
         false},
        {"a repeated fill run in a wide object keeps its first place and its last value",
         R"({"type":"paintBucketV2","filledPoints":{"_0":"0","_1":"1","_2":"2","_3":"3","_4":"4","_5":"5","_6":"6",)"
         R"("_7":"7","_8":"8","_9":"9","_10":"10","_11":"11","_12":"12","_13":"13","_14":"14","_15":"15",)"
         R"("_16":"16","_17":"17","_1":"last"}})",
         [](LineData& l) {
             // Eighteen different keys, _0 to _17, are followed by a second _1. The expected
             // object has one _1, still in second place, holding the later value.
             l.Type = "paintBucketV2";
             l.OldPaintColor = "";
             l.FilledPoints = Object(R"({"_0":"0","_1":"last","_2":"2","_3":"3","_4":"4","_5":"5","_6":"6",)"
                                     R"("_7":"7","_8":"8","_9":"9","_10":"10","_11":"11","_12":"12","_13":"13",)"
                                     R"("_14":"14","_15":"15","_16":"16","_17":"17"})");
         },
         false},
        {"fill runs that are not an object are kept as they are", R"({"type":"paintBucketV2","filledPoints":[1]})",
         [](LineData& l) {
             l.Type = "paintBucketV2";
             l.OldPaintColor = "";
             // The array is stored unchanged, neither dropped nor turned into an object.
             l.FilledPoints = Object("[1]");
         },
         false},
        {"escaped texts", R"({"color":"\u0023abcdef","type":"pen\"cil"})",
         [](LineData& l) {
             l.ColorCode = "#abcdef";
             l.Type = "pen\"cil";
         },
         false},
        {"texts beyond ASCII", "{\"type\":\"pinceau\xE2\x9C\x93\"}", [](LineData& l) { l.Type = "pinceau\xE2\x9C\x93"; },
         false},
        {"irregular points", R"({"points":[[1],[1,2,3],5,{"a":7,"b":8},[]]})",
         [](LineData& l) { l.Points = {{1, 0}, {1, 2}, {0, 0}, {7, 8}, {0, 0}}; }, false},
        {"points as an object of points", R"({"points":{"0":[1,2],"1":[3,4]}})",
         [](LineData& l) { l.Points = {{1, 2}, {3, 4}}; }, false},
        {"points as a text give no points", R"({"points":"[[1,2]]"})", [](LineData&) {}, false},
        {"a duration below the smallest double is 0", R"({"totalSeconds":1e-400})", [](LineData&) {}, false},
    };
    return cases;
}

// A stroke travels as a text; the same object put into the document in place of its text breaks the document.
TEST(DrawingStrokeReadingTest, EveryReadingRuleHoldsForStrokeTextsAndAStrokeObjectInPlaceIsAnError)
{
    for (const StrokeCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        LineData expected = Expected(c.expected);

        // The stroke's own quotes are escaped once more when the document is written, so reading
        // it back takes two steps: first the string element, then the object inside it.
        const std::string asText = Document({c.text});
        DrawingDataResult fromText = Utils::ParseJsonDrawingDataText(asText);
        // These checks must stop the test, because the lines after them look into the result and
        // its first line.
        ASSERT_TRUE(fromText) << testing::PrintToString(fromText);
        ASSERT_EQ(fromText->Lines.size(), 1u);
        EXPECT_EQ(fromText->Lines[0], expected);

        // The same document enters as a parsed tree, in which the stroke is still a string, so the
        // text and tree entry points must agree.
        const engine::Json tree = engine::ParseJson(asText).value();
        DrawingDataResult fromTree = Utils::ParseJsonDrawingData(tree);
        ASSERT_TRUE(fromTree) << testing::PrintToString(fromTree);
        ASSERT_EQ(fromTree->Lines.size(), 1u);
        EXPECT_EQ(fromTree->Lines[0], expected);

        // Without the quotes the stroke becomes an object element, as in [{"sticker":2.7}]. The
        // document is still valid JSON, so the error comes from the rule that a stroke has to be a
        // text. Even an empty object is refused.
        const std::string inPlace = "[" + c.text + "]";
        EXPECT_TRUE(Utils::ParseJsonDrawingDataText(inPlace).IsError());
        const engine::Json inPlaceTree = engine::ParseJson(inPlace).value();
        EXPECT_TRUE(Utils::ParseJsonDrawingData(inPlaceTree).IsError());
    }
}

// The scanner is what makes documents fast to read; it must take the written form and agree with the tree reader.
TEST(DrawingStrokeReadingTest, TheScannerTakesTheWrittenFormAndReadsWhatTheTreeReaderReads)
{
    for (const StrokeCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto scanned = StrokeReader::ScanWrittenForm(c.text, DrawingDocumentLimits::MaxPoints);
        // Checked in both directions: declining a written form would cost speed, and taking a text
        // marked false would mean the scanner accepts more than it is meant to.
        EXPECT_EQ(scanned.has_value(), c.scanned);
        // No value means that the scanner declines the text, not that the stroke is broken; the
        // tree reader below must still read it.
        if (scanned) {
            EXPECT_EQ(*scanned, Expected(c.expected));
        }
        // The tree reader has to manage every case, also those the scanner took, and is held to
        // the same expected record. That is how the two are shown to agree.
        auto tree = StrokeReader::ReadThroughTree(c.text, DrawingDocumentLimits::MaxPoints);
        ASSERT_TRUE(tree) << tree.error();
        EXPECT_EQ(*tree, Expected(c.expected));
    }
}

} // namespace
