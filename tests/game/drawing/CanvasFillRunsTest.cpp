/*
 * Checks how a paint bucket fill is turned into text runs and painted back from them. Encoder
 * tests compare hand-made rows or before-and-after pixels with the expected JSON; canvas tests tap
 * the bucket through the fixture and read the newest stroke object; painter tests replay runs on a
 * small texture and count red pixels. In the runs a key names a row ("_1") or a row range ("0_2"),
 * and its value lists inclusive column spans. The canvas tests share one pad's id counter and
 * remembered last area, so the order of their strokes decides the ids they expect.
 */
#include "CanvasFixture.h"

#include "game/drawing/FillRunEncoder.h"
#include "game/drawing/FillRunPainter.h"
#include "game/drawing/FloodFill.h"

#include "engine/json/JsonView.h"

using namespace canvastest;
using engine::Json;
using engine::Texture;
using quillora::FillRunEncoder;
using quillora::FillRunPainter;
using quillora::FloodFill;

namespace {

Json Runs(const char* text) { return engine::ParseJson(text).value(); }

// ---- encoding

struct EncodeCase {
    const char* name;
    std::vector<std::vector<FillRunEncoder::Span>> rows;
    // Multiplies both rows and columns: with 4, row 1 becomes 4 and the span 0..1 becomes 0_4.
    float factor;
    const char* runs;
};

// A one-row group has two spellings, set by what ends it. A new value in the next row or the end
// of the input gives "_0"; a jump to a later filled row gives "0_0". Factor 4 turns neighbours
// into a jump, so rows 0 and 1 become "0_0" and "_4" although their spans are equal.
TEST(FillRunEncoderTest, RowsAreGroupedAndWrittenInPadUnits)
{
    using Rows = std::vector<std::vector<FillRunEncoder::Span>>;
    const EncodeCase cases[] = {
        {"nothing changed", Rows(4), 1, "{}"},
        {"one row", Rows{{}, {{0, 12}, {60, 79}}, {}}, 1, R"({"_1":"0_12,60_79"})"},
        {"equal neighbours group", Rows{{{2, 5}}, {{2, 5}}, {{2, 5}}}, 1, R"({"0_2":"2_5"})"},
        {"a change ends a group", Rows{{{2, 5}}, {{2, 5}}, {{3, 5}}}, 1, R"({"0_1":"2_5","_2":"3_5"})"},
        {"a one-row group ended by a new value", Rows{{{1, 1}}, {{2, 2}}, {{2, 2}}}, 1, R"({"_0":"1_1","1_2":"2_2"})"},
        {"a one-row group ended by a gap", Rows{{{1, 1}}, {}, {{1, 1}}}, 1, R"({"0_0":"1_1","_2":"1_1"})"},
        {"pad rows four apart", Rows{{{0, 1}}, {{0, 1}}}, 4, R"({"0_0":"0_4","_4":"0_4"})"},
        // Of the texture rows on one pad row only the lowest is kept: 0.5 × (0, 1, 2, 3) = 0, 0 (half to even), 1, 2.
        {"rows sharing a pad row", Rows{{{0, 3}}, {{0, 9}}, {{0, 3}}, {{0, 3}}}, 0.5f, R"({"0_2":"0_2"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::Dump(FillRunEncoder::Encode(c.rows, c.factor)), c.runs);
    }
}

TEST(FillRunEncoderTest, SpansStartAtChangedPixelsAndRunOverPixelsOfTheSameColour)
{
    // One row: a red pixel was there before the fill; the fill turned 1..2 red.
    std::vector<Color32> before = {kWhite, kWhite, kWhite, kRed, kRed, kWhite, kBlack};
    std::vector<Color32> after = {kWhite, kRed, kRed, kRed, kRed, kWhite, kRed};
    auto rows = FillRunEncoder::GetFilledPoints(after, before, 7, 1);
    // Pixel 1 changed and opens a span; 3 and 4 did not change but are the same red, so it runs on
    // to 4. White at 5 closes it, and 6 changed from black, which gives the second span.
    EXPECT_EQ(rows[0], (std::vector<FillRunEncoder::Span>{{1, 4}, {6, 6}}));
    // Alpha alone is no change.
    std::vector<Color32> faded = {Color32(255, 255, 255, 10), kWhite, kWhite, kRed, kRed, kWhite, kBlack};
    EXPECT_TRUE(FillRunEncoder::GetFilledPoints(faded, before, 7, 1)[0].empty());
}

TEST(FillRunEncoderTest, ScanningOnlyWhereTheFillPaintedFindsTheSameSpans)
{
    // Red lines already on the page; a fill next to them continues its spans over them.
    Texture page(60, 40, kWhite);
    for (int y = 0; y < 40; ++y)
        for (int x = 30; x < 34; ++x)
            page.SetPixel(x, y, kRed);
    for (int x = 0; x < 60; ++x)
        page.SetPixel(x, 20, kBlack);
    FloodFill fill;
    ASSERT_TRUE(fill.Fill(page, 5, 5, kRed));
    const auto full = FillRunEncoder::GetFilledPoints(page.Pixels(), fill.OldPixels(), 60, 40);
    // This overload takes the fill itself to limit the scan. It must still look past the painted
    // columns: row 5 was painted at 0..29, but its span ends at 33, over the old red line.
    const auto hinted = FillRunEncoder::GetFilledPoints(page.Pixels(), fill, 60, 40);
    EXPECT_EQ(hinted, full);
    EXPECT_EQ(full[5], (std::vector<FillRunEncoder::Span>{{0, 33}}));
    EXPECT_TRUE(full[25].empty());
}

TEST(FillRunEncoderTest, SameFilledPointsComparesKeysAndValueTexts)
{
    EXPECT_TRUE(FillRunEncoder::IsSameFilledPoints(Runs(R"({"_1":"0_2","3_4":"5_6"})"), Runs(R"({"3_4":"5_6","_1":"0_2"})")));
    EXPECT_FALSE(FillRunEncoder::IsSameFilledPoints(Runs(R"({"_1":"0_2"})"), Runs(R"({"_1":"0_3"})")));
    // The extra key is in the second argument, so looking up only the first one's keys would
    // wrongly find these equal.
    EXPECT_FALSE(FillRunEncoder::IsSameFilledPoints(Runs(R"({"_1":"0_2"})"), Runs(R"({"_1":"0_2","_2":"0_2"})")));
    EXPECT_TRUE(FillRunEncoder::IsSameFilledPoints(Runs("{}"), Runs("{}")));
}

// ---- recording on the canvas

struct WholeCanvasCase {
    const char* name;
    int screenWidth;
    float backwardCompat;
    const char* firstKey;
    const char* lastKey;
    const char* value;
    // Number of row groups. At 0.74 neighbouring rows land at most one pad row apart (the last is
    // 1079 × 0.74 = 798.46, stored as 798), so all join in one; at 4 none do.
    size_t keys;
};

TEST_F(CanvasTest, FillingAWhiteCanvasRecordsTheWholePad)
{
    const WholeCanvasCase cases[] = {
        {"multiplayer 1080", 1080, 1, "0_1079", "0_1079", "0_1079", 1},
        {"solo 1080", 1080, 0.74f, "0_798", "0_798", "0_798", 1},
        // A 270-pixel canvas: pad rows 4 apart, each its own group.
        {"small multiplayer", 270, 1, "0_0", "_1076", "0_1076", 270},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the scene, so a case begins with a white canvas, an empty stroke list and area
        // id 0. The pad settings below have to come after it.
        Start({.screenWidth = c.screenWidth, .screenHeight = c.screenWidth * 16 / 9});
        Pad().SetBackwardCompatScalingFactor(c.backwardCompat);
        Pad().SetLineColor("#ff0000");
        Pad().SetPaintBucket();
        Tap(10, 10);
        ASSERT_EQ(StrokeTexts().size(), 1u);
        const Json stroke = StrokeAt(0);
        EXPECT_EQ(stroke["type"], "paintBucketV2");
        EXPECT_EQ(stroke["color"], "#ff0000");
        EXPECT_EQ(stroke["oldPaintColor"], "#FFFFFF");
        EXPECT_EQ(stroke["areaId"], 0);
        const Json& runs = stroke["filledPoints"];
        ASSERT_EQ(runs.size(), c.keys);
        EXPECT_EQ(runs.begin().key(), c.firstKey);
        EXPECT_EQ((--runs.end()).key(), c.lastKey);
        EXPECT_EQ(runs.begin().value(), c.value);
        EXPECT_FALSE(stroke.contains("totalSeconds"));
        EXPECT_EQ(Pad().canvasColorCodeImage, "#FF0000");
        std::string keys;
        for (auto it = stroke.begin(); it != stroke.end(); ++it)
            keys += (keys.empty() ? "" : ",") + it.key();
        EXPECT_EQ(keys, "points,type,color,oldPaintColor,areaId,filledPoints");
    }
}

// A 270-pixel canvas split by a thick black line at x = 135 into a left and a right region.
class SplitCanvasTest : public CanvasTest {
protected:
    void SetUp() override
    {
        Start({.screenWidth = 270, .screenHeight = 480});
        Pad().SetLineColor("#000000");
        Pad().SetBrushSizeOnThickness(0.4f);
        // The line runs from row 0 to row 269; a gap at either edge would let the bucket leak into
        // the other region.
        Stroke({{135, 0}, {135, 60}, {135, 120}, {135, 180}, {135, 240}, {135, 269}});
        Pad().SetPaintBucket();
    }
    // Needs the bucket to be the active tool and x to be clear of the line. The fill is read as
    // the newest entry, as the line stroke is already in the list.
    Json FillAt(float x, const char* colour)
    {
        Pad().SetLineColor(colour);
        Tap(x, 100);
        return StrokeAt(StrokeTexts().size() - 1);
    }
};

TEST_F(SplitCanvasTest, RepaintingTheSameAreaRefersToItsId)
{
    const Json first = FillAt(20, "#ff0000");
    const Json second = FillAt(20, "#00ff00");
    const Json third = FillAt(20, "#0000ff");
    EXPECT_EQ(first["areaId"], 0);
    EXPECT_TRUE(first.contains("filledPoints"));
    // The pixels are those of the fill just before, so the stroke carries that fill's id and
    // leaves out the runs.
    EXPECT_EQ(second["areaId"], 0);
    EXPECT_FALSE(second.contains("filledPoints"));
    EXPECT_EQ(second["oldPaintColor"], "#FF0000");
    EXPECT_EQ(third["areaId"], 0);
    EXPECT_FALSE(third.contains("filledPoints"));
    EXPECT_EQ(Pad().AreaId(), 1);
}

TEST_F(SplitCanvasTest, ADifferentFillInBetweenLeavesNothingToCompareWith)
{
    const Json a = FillAt(20, "#ff0000");
    const Json b = FillAt(250, "#00ff00");
    const Json bAgain = FillAt(250, "#0000ff");
    EXPECT_EQ(a["areaId"], 0);
    EXPECT_EQ(b["areaId"], 1);
    // b differs from the remembered a and is not matched in its turn: painting it again at once
    // gives a new id and full runs, unlike a repeat of the very first fill.
    EXPECT_EQ(bAgain["areaId"], 2);
    EXPECT_TRUE(bAgain.contains("filledPoints"));
}

TEST_F(SplitCanvasTest, ANonFillStrokeForgetsTheLastArea)
{
    FillAt(20, "#ff0000");
    Pad().SetPaintBrush();
    // A dot on the far side of the line leaves the left region as it was, so the new id below
    // comes from the stroke in between, not from different pixels.
    Stroke({{250, 250}});
    Pad().SetPaintBucket();
    const Json again = FillAt(20, "#00ff00");
    EXPECT_EQ(again["areaId"], 1);
    EXPECT_TRUE(again.contains("filledPoints"));
}

TEST_F(SplitCanvasTest, AFillAfterUndoingTheFirstGetsANewIdAndFullRuns)
{
    FillAt(20, "#ff0000");
    Pad().UndoLastDraw();
    // Undo does not hand the id back, so the refill below takes 1, not 0 again.
    EXPECT_EQ(Pad().AreaId(), 1);
    EXPECT_TRUE(Pad().LastArea().has_value());  // an undo does not touch it
    const Json again = FillAt(20, "#ff0000");
    EXPECT_EQ(again["areaId"], 1);
    EXPECT_TRUE(again.contains("filledPoints"));
}

TEST_F(SplitCanvasTest, WithFillRunsSwitchedOffAFillIsTheOldStroke)
{
    auto metadata = std::make_shared<Json>(Runs(R"({"featureControl":{"soloPaintBucketV2Disabled":true}})"));
    quillora::Globals::Metadata = metadata;
    const Json fill = FillAt(20, "#ff0000");
    // The tap lands a quarter pixel in, at (20.25, 100.25), and the pad is four times the canvas,
    // so the point is stored as 81 and 401, not 80 and 400.
    EXPECT_EQ(engine::Dump(fill), R"({"points":[[81,401]],"type":"paintBucket","color":"#ff0000"})");
    EXPECT_EQ(Pad().AreaId(), 0);
}

struct SwitchCase {
    const char* name;
    const char* metadata;
    bool party;
    bool enabled;
};

// The switch turns a feature off, so missing metadata or a missing section means on. The text
// "true" counts like the boolean, and a party canvas goes by the party key.
TEST_F(CanvasTest, FillRunsSwitchReadsTheModesKey)
{
    const SwitchCase cases[] = {
        {"no metadata", nullptr, false, true},
        {"no section", R"({"other":1})", false, true},
        {"solo off", R"({"featureControl":{"soloPaintBucketV2Disabled":true}})", false, false},
        {"solo on", R"({"featureControl":{"soloPaintBucketV2Disabled":false}})", false, true},
        {"solo off as text", R"({"featureControl":{"soloPaintBucketV2Disabled":"true"}})", false, false},
        {"party canvas ignores the solo key", R"({"featureControl":{"soloPaintBucketV2Disabled":true}})", true, true},
        {"party off", R"({"featureControl":{"partyPaintBucketV2Disabled":true}})", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quillora::Globals::Metadata = c.metadata ? std::make_shared<const Json>(Runs(c.metadata)) : nullptr;
        Pad().IsPartyMode = c.party;
        EXPECT_EQ(Pad().IsPaintBucketV2Enabled(), c.enabled);
    }
}

// ---- painting runs on a viewer

int Painted(const Texture& page, int x0, int y0, int x1, int y1, Color32 c)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += page.GetPixel(x, y) == c;
    return n;
}

TEST(FillRunPainterTest, RowsAndSpansGetTheirMarginsOnlyWhereTheOldColourIs)
{
    Texture page(100, 100, kWhite);
    page.SetPixel(25, 12, Color32(235, 235, 235, 255));  // light grey: within 25 of white
    page.SetPixel(26, 12, kBlack);                       // another colour inside the margin
    ASSERT_TRUE(FillRunPainter::Paint(page, Runs(R"({"_10":"20_30"})"), kWhite, kRed, 1).ok());
    // Row 10 and columns 20..30 get a margin of 5 on each side: rows 5..15 by columns 15..35, less
    // the black pixel. The whole page and that rectangle give the same count, so nothing outside
    // was painted.
    EXPECT_EQ(Painted(page, 0, 0, 99, 99, kRed), 11 * 21 - 1);
    EXPECT_EQ(Painted(page, 15, 5, 35, 15, kRed), 11 * 21 - 1);
    EXPECT_EQ(page.GetPixel(25, 12), kRed);
    EXPECT_EQ(page.GetPixel(26, 12), kBlack);
}

TEST(FillRunPainterTest, TwiceTheRecordingSizeLeavesNoGapRows)
{
    Texture page(200, 200, kWhite);
    ASSERT_TRUE(FillRunPainter::Paint(page, Runs(R"({"10_12":"10_20"})"), kWhite, kRed, 2).ok());
    // Rows 20, 22, 24 widened by 5: 15..29; columns 15..45.
    EXPECT_EQ(Painted(page, 0, 0, 199, 199, kRed), 15 * 31);
    EXPECT_EQ(Painted(page, 15, 15, 45, 29, kRed), 15 * 31);
}

TEST(FillRunPainterTest, AfterTheSecondRowAGapIsBridgedFromThePreviousRow)
{
    Texture page(100, 100, kWhite);
    // Rows 10 and 11 follow each other, which turns bridging on for row 40. Its own margin would
    // reach down only to 35.
    ASSERT_TRUE(FillRunPainter::Paint(page, Runs(R"({"10_11":"10_20","_40":"50_60"})"), kWhite, kRed, 1).ok());
    // Row 40's columns reach down to just above row 11.
    EXPECT_EQ(page.GetPixel(55, 12), kRed);
    EXPECT_EQ(page.GetPixel(55, 45), kRed);
    EXPECT_EQ(page.GetPixel(55, 46), kWhite);
    EXPECT_EQ(page.GetPixel(30, 30), kWhite);

    // Without a second consecutive row there is no bridging.
    Texture apart(100, 100, kWhite);
    ASSERT_TRUE(FillRunPainter::Paint(apart, Runs(R"({"_10":"10_20","_40":"50_60"})"), kWhite, kRed, 1).ok());
    EXPECT_EQ(apart.GetPixel(55, 20), kWhite);
    EXPECT_EQ(apart.GetPixel(55, 35), kRed);
}

struct MalformedCase {
    const char* name;
    const char* runs;
};

// Runs are checked in full before painting starts. In the last case "_1" is well formed and would
// paint on its own, yet the bad "_2" keeps the page white.
TEST(FillRunPainterTest, MalformedRunsPaintNothing)
{
    const MalformedCase cases[] = {
        {"not an object", R"(["_1","0_2"])"},   {"key without underscore", R"({"12":"0_2"})"},
        {"key with letters", R"({"a_b":"0_2"})"}, {"empty row", R"({"_":"0_2"})"},
        {"negative row", R"({"-1_2":"0_2"})"},  {"value not text", R"({"_1":12})"},
        {"empty value", R"({"_1":""})"},        {"span without underscore", R"({"_1":"0_2,5"})"},
        {"trailing comma", R"({"_1":"0_2,"})"}, {"bad after good", R"({"_1":"0_2","_2":"x_3"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Texture page(50, 50, kWhite);
        EXPECT_FALSE(FillRunPainter::Paint(page, Runs(c.runs), kWhite, kRed, 1).ok());
        EXPECT_EQ(Painted(page, 0, 0, 49, 49, kRed), 0);
    }
    Texture page(50, 50, kWhite);
    EXPECT_FALSE(FillRunPainter::Paint(page, Runs(R"({"_1":"0_2"})"), kWhite, kRed, 0).ok());
    // NaN compares false with every number, so a plain test for zero or less would not catch it.
    EXPECT_FALSE(FillRunPainter::Paint(page, Runs(R"({"_1":"0_2"})"), kWhite, kRed, std::nanf("")).ok());
}

TEST(FillRunPainterTest, OversizedRunsAreCutToTheCanvas)
{
    // Rows to two thousand million, numbers past any integer type, spans far beyond the canvas: painted within
    // the canvas as far as they reach it, at once.
    Texture page(50, 50, kWhite);
    ASSERT_TRUE(FillRunPainter::Paint(page,
                                      Runs(R"({"0_2000000000":"0_99999999999999999999999999",)"
                                           R"("40_18446744073709551616":"45_46,1000000_2000000"})"),
                                      kWhite, kRed, 1)
                    .ok());
    // The later key wins from row 40 up; row 39 still reaches five rows up with the full width.
    EXPECT_EQ(Painted(page, 0, 0, 49, 44, kRed), 45 * 50);
    // Span 45_46 widens to 40..51 and is cut at 49, which leaves ten columns. The next count is
    // the same, so no red lies left of column 40 in these rows.
    EXPECT_EQ(Painted(page, 0, 45, 49, 49, kRed), 5 * 10);
    EXPECT_EQ(Painted(page, 40, 45, 49, 49, kRed), 5 * 10);

    Texture other(50, 50, kWhite);
    ASSERT_TRUE(FillRunPainter::Paint(other, Runs(R"({"_5":"4000000000_4000000001"})"), kWhite, kRed, 1).ok());
    EXPECT_EQ(Painted(other, 0, 0, 49, 49, kRed), 0);
}

} // namespace
