/*
 * Follows strokes from the canvas to where they are kept: the room's database node and the
 * player's own drawing model in multiplayer, local files and preferences in solo. SetUp replaces
 * the panel's hooks with recorders before a screen is opened, because opening a multiplayer screen
 * already writes a clear marker. Tests then draw lines, advance the app's time and compare the
 * node, the write log, the recorders and the canvas's local copy. Node entries are keyed by time,
 * which ties each entry to its stroke and lets undo remove the right one.
 */
#include "PanelFixture.h"

#include "game/drawing/UtilsDrawing.h"
#include "game/foundation/UtilsTime.h"

#include "engine/gfx/Picture.h"
#include "engine/io/Prefs.h"
#include "engine/json/JsonView.h"

#include <vector>

using namespace paneltest;

namespace {

class PanelStrokesTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        SetColors({"#000000", "#e53935"});
        // A clear marker's key is the time of the call that adds it.
        quillora::DrawingPadHooks::UserDrawingAdded = [this](int seat, const engine::Json& stroke) {
            // The clock is read again here, so comparing this time with the marker's key relies on
            // the clock standing still within the call.
            ownDrawing.push_back({seat, stroke, std::to_string(quillora::Utils::GetTimestamp())});
        };
        handOffs = quillora::DrawingPadV2::LineDataForDrawingPad.Add(
            [this](const engine::Json&, double start) { startTimes.push_back(start); });
        quillora::DrawingPadHooks::UndoLastLine = [this] { ++undoneLines; };
        // This answer and the hook below share one flag: once the word has been written, later
        // strokes are told so. The separate counter would still reveal a second write.
        quillora::DrawingPadHooks::IsWordWritten = [this] { return wordWritten; };
        quillora::DrawingPadHooks::WriteWord = [this] {
            ++wordWrites;
            wordWritten = true;
        };
    }

    // The entries of the room node's drawing, key to the stroke object.
    std::vector<std::pair<std::string, engine::Json>> Entries()
    {
        std::vector<std::pair<std::string, engine::Json>> out;
        engine::Json node = DrawingNode();
        // A node that does not exist reads as something other than an object and gives an empty
        // list, so tests can compare sizes without a special case.
        if (node.is_object())
            for (auto& [key, value] : node.items())
                out.emplace_back(key, value);
        return out;
    }
    static engine::Json LastStroke()
    {
        // Strokes are kept in the local copy as JSON text, so the last one is taken as a string
        // and then parsed. At least one stroke must exist.
        return *engine::ParseJson(Canvas().drawingDataLocalCopy.back().get<std::string>());
    }
    // The key of the n-th stroke the canvas handed over: its start time.
    std::string StrokeKey(size_t n) const { return std::to_string(static_cast<int64_t>(startTimes.at(n))); }

    struct Added {
        int seat;
        engine::Json stroke;
        std::string time;
    };
    engine::Subscription handOffs;
    std::vector<double> startTimes;
    std::vector<Added> ownDrawing;
    int undoneLines = 0;
    bool wordWritten = false;
    int wordWrites = 0;
};

TEST_F(PanelStrokesTest, MultiplayerStartsWithAClearMarkerAndWritesEachStrokeUnderItsStartTime)
{
    OpenMultiplayer();
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(ownDrawing.size(), 1u);
    const std::string opened = ownDrawing[0].time;
    EXPECT_EQ(entries[0].first, opened);
    EXPECT_EQ(engine::Dump(entries[0].second), R"({"color":"DELETED","thickness":"0.1","totalSeconds":0.5})")
        << "the marker as stored (the database keeps no empty list)";
    // Opening the screen makes a single write, the marker itself.
    ASSERT_EQ(Core().WriteLog().size(), 1u);
    EXPECT_EQ(Core().WriteLog()[0].path, std::string(kDrawingPath) + "/" + opened);
    EXPECT_EQ(engine::Dump(ownDrawing[0].stroke),
              R"({"points":[],"color":"DELETED","thickness":"0.1","totalSeconds":0.5})");

    // Time must pass between the marker and the strokes, so that each gets a later key of its own.
    app->Advance(1);
    Line(300);
    app->Advance(1);
    TapColor("#e53935");
    Line(500);
    app->RunFrames(2);
    const std::string first = StrokeKey(0), second = StrokeKey(1);
    // Keys are compared as texts. That matches time order as long as they have the same number of
    // digits.
    EXPECT_LT(opened, first);
    EXPECT_LT(first, second);

    entries = Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].first, first);
    EXPECT_EQ(entries[2].first, second);
    EXPECT_EQ(engine::JsonView(entries[2].second)["color"].Text(), "#e53935");
    // The room node and the own drawing model get the stroke as the canvas recorded it.
    ASSERT_EQ(ownDrawing.size(), 3u);
    EXPECT_EQ(ownDrawing[2].seat, 0);
    EXPECT_EQ(engine::Dump(ownDrawing[2].stroke), engine::Dump(LastStroke()));
    // The marker's key sits at the bottom of the stack, below the keys of the strokes.
    EXPECT_EQ(Panel().lineTimestampStack, (std::vector<std::string>{opened, first, second}));
}

TEST_F(PanelStrokesTest, UndoRemovesTheNewestEntriesTwoSecondsAfterEachClick)
{
    OpenMultiplayer();
    for (float y : {300.0f, 400.0f, 500.0f}) {
        app->Advance(0.5);
        Line(y);
    }
    const std::vector<std::string> keys{StrokeKey(0), StrokeKey(1), StrokeKey(2)};
    app->RunFrames(2);
    // Three strokes and the opening marker.
    ASSERT_EQ(Entries().size(), 4u);

    Tap("BtnUndo");
    app->Advance(1);
    Tap("BtnUndo");
    EXPECT_EQ(undoneLines, 2);
    // The canvas drops a stroke at each click, while the room node waits.
    EXPECT_EQ(Canvas().drawingDataLocalCopy.size(), 1u);
    EXPECT_EQ(Entries().size(), 4u) << "nothing leaves before 2 s";
    // The clicks came at 0 s and 1 s. This step reaches 2.05 s, past the first click's delay but
    // not the second's; the next step reaches 3.10 s, past both.
    app->Advance(1.05);
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.back().first, keys[1]) << "the newest went first";
    app->Advance(1.05);
    entries = Entries();
    // The opening marker and the first stroke remain.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.back().first, keys[0]);
}

TEST_F(PanelStrokesTest, AnUndoPastTheHistoryLeavesTheRoomNodeAlone)
{
    // 51 strokes: the history holds the last 50, so the oldest stays on the canvas after 50 undos.
    OpenMultiplayer();
    // The heights run from 300 to 790, and the 51st line returns to 300. The short advance gives
    // each stroke a different start time and thus its own key.
    for (int i = 0; i < 51; ++i) {
        app->Advance(0.05);
        Line(300.0f + 10 * static_cast<float>(i % 50));
    }
    app->RunFrames(2);
    ASSERT_EQ(Entries().size(), 52u);
    for (int i = 0; i < 50; ++i)
        Tap("BtnUndo");
    ASSERT_FALSE(Canvas().IsDrawingEmpty());
    ASSERT_EQ(Canvas().drawingDataLocalCopy.size(), 1u);

    Tap("BtnUndo");
    EXPECT_EQ(Canvas().drawingDataLocalCopy.size(), 1u) << "the drawer still sees the oldest stroke";
    EXPECT_EQ(undoneLines, 50);
    // Longer than the 2 s delay, so a removal wrongly scheduled by the extra click would have
    // happened by now.
    app->Advance(2.5);
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u) << "the opponents still see it too";
    EXPECT_EQ(entries[1].first, StrokeKey(0));
    // The marker's key and the oldest stroke's key stay on the stack, matching the two entries in
    // the node.
    EXPECT_EQ(Panel().lineTimestampStack.size(), 2u);
}

TEST_F(PanelStrokesTest, MultiplayerClearWritesAMarkerAtOnceAndEmptiesTheCanvas)
{
    OpenMultiplayer();
    app->Advance(1);
    Line(300);
    app->Advance(1);
    Tap("BtnDeleteDrawing");
    EXPECT_FALSE(Shown("PopupQuestion")) << "no question in multiplayer";
    EXPECT_TRUE(Canvas().IsDrawingEmpty());
    app->RunFrames(2);
    auto entries = Entries();
    // The opening marker, the stroke and the new marker: a clear adds an entry and leaves the
    // earlier ones in place.
    ASSERT_EQ(entries.size(), 3u);
    ASSERT_EQ(ownDrawing.size(), 3u);
    EXPECT_EQ(entries[2].first, ownDrawing[2].time);
    EXPECT_EQ(engine::JsonView(entries[2].second)["color"].Text(), "DELETED");

    // Nothing left to undo: no removal.
    Tap("BtnUndo");
    app->Advance(3);
    EXPECT_EQ(Entries().size(), 3u);
    EXPECT_EQ(undoneLines, 0);
}

TEST_F(PanelStrokesTest, AFailedWriteIsLoggedAndTheStrokeStaysLocal)
{
    OpenMultiplayer();
    // Set after opening, so the opening marker is still stored. It is the one entry counted below.
    Db().FailWrites(kDrawingPath, "Permission denied");
    Line(300);
    app->RunFrames(3);
    EXPECT_TRUE(AppLogHas("SendLineData task is faulted. Not retrying."));
    EXPECT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Canvas().drawingDataLocalCopy.size(), 1u);
}

// Without a room path the key would name the players' records ("/users/<uid>/drawing/...").
TEST_F(PanelStrokesTest, NoRoomPathWritesNothing)
{
    // Done before opening, because the opening marker would otherwise be written to the room.
    quillora::Globals::RoomDetails.Path.reset();
    OpenMultiplayer();
    Line(300);
    app->RunFrames(3);
    EXPECT_TRUE(Core().Read("/users").is_null());
    EXPECT_TRUE(Core().WriteLog().empty());
    EXPECT_TRUE(AppLogHas("SendLineData: no room path or uid"));
}

TEST_F(PanelStrokesTest, SoloWritesTheWordAtTheFirstStrokeOnlyAndNothingElse)
{
    OpenSolo();
    EXPECT_EQ(wordWrites, 0) << "the start's clear is no stroke";
    Line(300);
    EXPECT_EQ(wordWrites, 1);
    Line(400);
    Line(500);
    EXPECT_EQ(wordWrites, 1);
    // Gives a pending write the chance to land before the log is expected to be empty.
    app->RunFrames(2);
    EXPECT_TRUE(Core().WriteLog().empty());
    EXPECT_TRUE(ownDrawing.empty());
    EXPECT_TRUE(Panel().lineTimestampStack.empty());
}

TEST_F(PanelStrokesTest, SoloSubmitSavesTheDocumentTheWordAndThePicture)
{
    OpenSolo();
    TapColor("#e53935");
    Line(300);
    Panel().ChangeCanvasColor("#336699");
    // An older document of the room is replaced.
    ASSERT_TRUE(engine::Files::WriteAllText(app->DataDir() / "drawing_solo-1.json", "[\"old\"]"));

    ASSERT_TRUE(Panel().SaveDrawingDataLocally());
    auto document = engine::Files::ReadAllText(app->DataDir() / "drawing_solo-1.json");
    ASSERT_TRUE(document);
    EXPECT_EQ(*document, Canvas().GetDrawingDataLocally());
    // The background colour is the first member of the saved document.
    EXPECT_NE(document->find(R"({"_canvas":"#336699")"), std::string::npos);
    // The word is stored in the preferences under the room id followed by "_wordDrawn".
    EXPECT_EQ(engine::Prefs::GetString("solo-1_wordDrawn"), "apple");
    EXPECT_TRUE(AppLogHas("Saved drawing data to file: "));

    ASSERT_TRUE(Panel().SaveDrawingImageLocally());
    EXPECT_TRUE(AppLogHas("Saving drawing image to: "));
    auto bytes = engine::Files::ReadAllBytes(app->DataDir() / "drawing_solo-1.png");
    ASSERT_TRUE(bytes) << bytes.error();
    auto picture = engine::Picture::Decode(*bytes);
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_EQ(picture->width, 1080);
    EXPECT_EQ(picture->height, 1080);
    // Rows are bottom-up: canvas pixel (400, 300) and a background pixel.
    EXPECT_EQ(picture->GetPixel(400, 300), Color32(229, 57, 53, 255));
    EXPECT_EQ(picture->GetPixel(50, 1000), Color32(0x33, 0x66, 0x99, 255));
}

TEST_F(PanelStrokesTest, SoloFilesRefuseARoomIdThatLeavesTheFolder)
{
    OpenSolo();
    Line(300);
    // Changed after drawing, so the canvas has something to save and the refusal comes from the
    // id.
    quillora::Globals::SoloRoomDetails.RoomId = "../evil";
    EXPECT_FALSE(Panel().SaveDrawingDataLocally());
    EXPECT_FALSE(Panel().SaveDrawingImageLocally());
    EXPECT_FALSE(engine::Files::Exists(app->DataDir().parent_path() / "evil.json"));
    // Also rules out that the id was reduced to an empty name and saved under that.
    EXPECT_FALSE(engine::Files::Exists(app->DataDir() / "drawing_.json"));
    EXPECT_FALSE(engine::Prefs::HasKey("../evil_wordDrawn"));
}

} // namespace
