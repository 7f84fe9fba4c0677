/*
 * Seeds a room's lastDrawingData node, asks GetDrawingData for it, and checks what ends up in the
 * room, the data folder and the log. The drawing comes from strokes inside the node or from a
 * document on the scripted server's storage, reached through a drawing id in the node or in an API
 * reply. The tests share one order: script the server and seed the node, make the call, let it
 * settle, then read Room(). The last two tests hold a storage reply back, so that the room or the
 * node changes while a download is pending.
 */
#include "tests/game/solo/SoloFixture.h"

#include "game/drawing/DrawingData.h"

namespace solotest {
namespace {

// One stroke object as the drawer's client writes it to the database; x of its first point marks which it is.
std::string DbStroke(int marker)
{
    // DbStroke(10) gives the points [[10,5],[6,7]]; the second point is the same in every stroke,
    // so only the first tells them apart. The 2 seconds are what the total drawing time is later
    // checked against.
    return R"({"points":[[)" + std::to_string(marker) + R"(,5],[6,7]],"color":"#ff0000","thickness":0.2,)"
           R"("type":"pencil","totalSeconds":2})";
}

// The keys stand in text order, _0, _10, _2, while the strokes are expected as 0, 2, 10, so a
// reader that sorts keys as text fails. The canvas entries and "extras" must not count as strokes,
// and "extras" must not make this a bot's drawing although it has no underscore.
const std::string kDbDrawing = R"({"_0":)" + DbStroke(0) + R"(,"_10":)" + DbStroke(10) + R"(,"_2":)" + DbStroke(2) +
                               R"(,"_canvas":"#112233","_canvasImage":"#445566","extras":{"v":1}})";

// The defaults mean "nothing scripted, nothing expected", so a row names only what differs. The
// rows use designated initialisers, which must follow the order of declaration; keep that in mind
// when adding or moving a field.
struct HandOverCase {
    const char* name;
    std::string askedUid;
    std::string node;
    bool readFromOrigRoom = false;
    // Scripted storage object (path under the server) and its reply; none when path is empty.
    std::string storagePath = {};
    testsupport::Reply storageReply = {};
    // Reply of "getLatestDrawingIdInRoom"; none when empty.
    std::string latestReply = {};

    // Which drawing arrives ("" none, "guessing" or "reward"), its strokes' markers and bot flag.
    std::string arrives = {};
    // In the expected order of the strokes; the length doubles as the expected TotalLines.
    std::vector<int> markers = {};
    bool bot = false;
    // The drawing files left in the data folder and the storage GETs made.
    std::vector<std::string> files = {};
    // Counts this row's requests only. The default 0 is checked too, so it asserts that storage
    // was not asked at all.
    size_t storageGets = 0;
    // When empty the log is not looked at; it does not assert that nothing was logged.
    std::string logged = {};
};

class SoloHandOverTest : public SoloTest {
protected:
    // The room id set here has to match the seeded paths under rooms/room1 and the expected file
    // names that start with drawing_room1_.
    void SetUp() override
    {
        SoloTest::SetUp();
        Open();
        Room().RoomId = "room1";
        Room().OpponentUid = kOpponentUid;
    }
    // Other files in the data folder are left out by the prefix, so the tests can compare the
    // whole list with what they expect.
    std::vector<std::string> DrawingFiles() const
    {
        std::vector<std::string> names;
        for (const std::string& name : DataFiles())
            if (name.starts_with("drawing_"))
                names.push_back(name);
        return names;
    }
    // Counts over every request the server has recorded so far, so a caller that wants one step's
    // share takes the difference of two calls.
    size_t StorageGets() const
    {
        size_t count = 0;
        for (auto& r : server.Requests())
            count += r.path.starts_with("/storage/") ? 1 : 0;
        return count;
    }
};

// A stroke without points becomes -1, which no test expects, so it shows up as a mismatch instead
// of an access past the end.
std::vector<int> Markers(const quillora::DrawingData& drawing)
{
    std::vector<int> markers;
    for (const auto& line : drawing.Lines)
        markers.push_back(line.Points.empty() ? -1 : line.Points[0].x);
    return markers;
}

// All rows run in one fixture with the same room, folder and server, so whatever a row leaves
// behind has to be cleared or counted out by the loop below.
TEST_F(SoloHandOverTest, EachSourceOfTheNodeEndsStoredByUidOrNotAtAll)
{
    // Its strokes carry the markers 0 and 1, the database drawing 0, 2 and 10, so the markers
    // reveal which source was used.
    const testsupport::Reply document{200, DocumentWithStrokes(2), "application/json", {}};
    const std::string opp = kOpponentUid;
    // On the server the object is uid/room_drawing_id, in the data folder drawing_room_id.json:
    // orig9_drawing_d1 is stored as drawing_orig9_d1.json.
    const std::string storage = "/storage/asyncPlay/drawingJson/";
    // The first two rows have the same node and differ only in the switch: on, the storage of
    // orig9 is read and a file is kept; off, the strokes in the node are used without a request or
    // a file. A drawing id that the server reports for the own uid fills the reward slot instead
    // of the guessing slot.
    const std::vector<HandOverCase> cases = {
        {.name = "another room's storage while the switch is on",
         .askedUid = opp,
         .node = R"({"word":"CAT","drawingId":"d1","origRoomId":"orig9","drawing":)" + kDbDrawing + "}",
         .readFromOrigRoom = true,
         .storagePath = storage + opp + "/orig9_drawing_d1",
         .storageReply = document,
         .arrives = "guessing",
         .markers = {0, 1},
         .files = {"drawing_orig9_d1.json"},
         .storageGets = 1},
        {.name = "the database copy while the switch is off",
         .askedUid = opp,
         .node = R"({"word":"CAT","drawingId":"d1","origRoomId":"orig9","drawing":)" + kDbDrawing + "}",
         .arrives = "guessing",
         .markers = {0, 2, 10}},
        {.name = "plain keys are a bot's drawing",
         .askedUid = opp,
         .node = R"({"word":"CAT","drawing":{"1":)" + DbStroke(1) + R"(,"0":)" + DbStroke(0) + R"(,"2":)" +
                 DbStroke(2) + R"(,"_canvas":"#ffffff"}})",
         .arrives = "guessing",
         .markers = {0, 1, 2},
         .bot = true},
        {.name = "a key that is no stroke number is skipped",
         .askedUid = opp,
         .node = R"({"word":"CAT","drawing":{"_1":)" + DbStroke(1) + R"(,"_x":)" + DbStroke(9) + R"(,"_0":)" +
                 DbStroke(0) + "}}",
         .arrives = "guessing",
         .markers = {0, 1},
         .logged = "Skipping drawing key that is not a stroke number: _x"},
        {.name = "a stroke that is no stroke object spoils the drawing",
         .askedUid = opp,
         .node = R"({"word":"CAT","drawing":{"_0":)" + DbStroke(0) + R"(,"_1":12}})",
         .logged = "Drawing data in db could not be read for uid: " + opp},
        {.name = "a drawing id from the room's storage",
         .askedUid = opp,
         .node = R"({"word":"CAT","drawingId":"d2"})",
         .storagePath = storage + opp + "/room1_drawing_d2",
         .storageReply = document,
         .arrives = "guessing",
         .markers = {0, 1},
         .files = {"drawing_room1_d2.json"},
         .storageGets = 1},
        {.name = "no drawing id: the server's reply names the own uid",
         .askedUid = opp,
         .node = R"({"word":"CAT"})",
         .storagePath = storage + std::string(kOwnUid) + "/room1_drawing_d5",
         .storageReply = document,
         .latestReply = std::string(R"({"success":0,"data":{"uid":")") + kOwnUid +
                        R"(","word":"CAT","drawingId":"d5"}})",
         .arrives = "reward",
         .markers = {0, 1},
         .files = {"drawing_room1_d5.json"},
         .storageGets = 1},
        {.name = "no drawing id and the server has none",
         .askedUid = opp,
         .node = R"({"word":"CAT"})",
         .latestReply = R"({"success":2,"data":{"reason":"No drawing"}})",
         .logged = "Could not get the latest drawing id"},
        {.name = "storage answers 404",
         .askedUid = opp,
         .node = R"({"word":"CAT","drawingId":"d3"})",
         .storagePath = storage + opp + "/room1_drawing_d3",
         .storageReply = {404, "Not found", "text/plain", {}},
         .storageGets = 1,
         .logged = "Failed to download file: "},
        {.name = "storage answers a web page with 200",
         .askedUid = opp,
         .node = R"({"word":"CAT","drawingId":"d4"})",
         .storagePath = storage + opp + "/room1_drawing_d4",
         .storageReply = {200, "<html><body>Sign in</body></html>", "text/html", {}},
         .storageGets = 1,
         .logged = "Downloaded drawing is not a drawing document"},
        {.name = "a drawing id that leaves the folder",
         .askedUid = opp,
         .node = R"({"word":"CAT","drawingId":"../x"})",
         .logged = "not a single path-safe id"},
        {.name = "another room id with a separator",
         .askedUid = opp,
         .node = R"({"word":"CAT","drawingId":"d1","origRoomId":"a\\b"})",
         .readFromOrigRoom = true,
         .logged = "not a single path-safe id"},
        {.name = "a reply that names an unsafe uid",
         .askedUid = opp,
         .node = R"({"word":"CAT"})",
         .latestReply = R"({"success":0,"data":{"uid":"..","word":"CAT","drawingId":"d5"}})",
         .logged = "not a single path-safe id"},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a drawing from an earlier row would still be in place and be taken for this
        // row's result.
        Room().IsDrawingDataForGuessingAvailable = false;
        Room().IsDrawingDataForRewardAvailable = false;
        Room().DrawingDataForGuessing.reset();
        Room().DrawingDataForReward.reset();
        // The file list is compared as a whole, so drawing_orig9_d1.json from the first row would
        // fail the second, which expects none.
        for (const std::string& name : DrawingFiles())
            std::filesystem::remove(DataFile(name));
        const size_t getsBefore = StorageGets();
        // Written in every row, also when off, because the first row turns the switch on.
        SetMetadata(c.readFromOrigRoom ? R"({"featureControl":{"readDrawingFromOrigRoom":true}})" : "{}");
        Seed("/asyncPlay/rooms/room1/lastDrawingData/" + c.askedUid, c.node);
        // Scripted replies are not taken back after a row. The rows therefore use different
        // storage paths, and each row with neither a drawing nor a drawing id scripts its own
        // latest reply.
        if (!c.storagePath.empty())
            server.On(c.storagePath, c.storageReply);
        if (!c.latestReply.empty())
            Api("room1", "getLatestDrawingIdInRoom", c.latestReply);

        Cloud().GetDrawingData(c.askedUid);
        // The call only starts the work; the room, the files and the request count are final after
        // this.
        Settle();

        // Both flags are checked in every row, so a drawing that lands in the wrong slot fails as
        // well as one that is missing.
        EXPECT_EQ(Room().IsDrawingDataForGuessingAvailable, c.arrives == "guessing");
        EXPECT_EQ(Room().IsDrawingDataForRewardAvailable, c.arrives == "reward");
        if (!c.arrives.empty()) {
            const auto& drawing = c.arrives == "guessing" ? Room().DrawingDataForGuessing : Room().DrawingDataForReward;
            // Guards the dereferences below; a failure here ends the whole test, not just this
            // row.
            ASSERT_TRUE(drawing);
            EXPECT_EQ(Markers(*drawing), c.markers);
            EXPECT_EQ(drawing->IsBotDrawing, c.bot);
            // Skipped keys are not counted: with _0, _1 and _x the total is 2.
            EXPECT_EQ(drawing->TotalLines, static_cast<int>(c.markers.size()));
        }
        if (c.arrives == "reward") {
            EXPECT_EQ(Room().DrawingRewardForWord, "CAT");
        }
        // Rows that fail expect an empty list too, so a web page that came with status 200 must
        // not stay behind as a drawing file.
        EXPECT_EQ(DrawingFiles(), c.files);
        EXPECT_EQ(StorageGets() - getsBefore, c.storageGets);
        if (!c.logged.empty()) {
            EXPECT_TRUE(LogHas(c.logged)) << c.logged;
        }
    }
}

TEST_F(SoloHandOverTest, TheDatabaseCopyKeepsItsCanvasColoursAndStrokeDefaults)
{
    // The first stroke has no type, colour or seconds, so the values checked for Lines[0] are the
    // defaults; only its thickness of 0.3 comes from the node.
    Seed("/asyncPlay/rooms/room1/lastDrawingData/" + std::string(kOpponentUid),
         R"({"word":"CAT","drawing":{"_0":{"points":[[1,2]],"thickness":0.3},"_1":)" + DbStroke(1) +
             R"(,"_canvas":"#112233","_canvasImage":"#445566"}})");
    Cloud().GetDrawingData(kOpponentUid);
    Settle();
    ASSERT_TRUE(Room().IsDrawingDataForGuessingAvailable);
    const quillora::DrawingData& drawing = *Room().DrawingDataForGuessing;
    EXPECT_EQ(drawing.CanvasColorCode, "#112233");
    EXPECT_EQ(drawing.CanvasColorCodeImage, "#445566");
    ASSERT_EQ(drawing.Lines.size(), 2u);
    EXPECT_EQ(drawing.Lines[0].Type, "pencil");
    EXPECT_EQ(drawing.Lines[0].Duration, 0);
    EXPECT_EQ(drawing.Lines[0].ColorCode, "#000000");
    EXPECT_FLOAT_EQ(drawing.Lines[0].LineThickness, 0.3f);
    // The stroke without seconds adds 0 and the other one 2.
    EXPECT_FLOAT_EQ(drawing.TotalDrawingTime, 2);
    EXPECT_FALSE(drawing.IsBotDrawing);
}

// Covers two failures in turn: first the database read, then the download. The second half needs
// the read to succeed again, as it expects the log line of a failed download.
TEST_F(SoloHandOverTest, AFailedReadOrARefusedDownloadStoresNothing)
{
    Db().FailReads("/asyncPlay/rooms/room1/lastDrawingData", "Permission denied", 1);
    Cloud().GetDrawingData(kOpponentUid);
    Settle();
    EXPECT_TRUE(LogHas("GetDrawingData task is faulted"));

    // Only the storage address moves, to a port nobody listens on, so the connection is refused.
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete before Reload() reads it.
    std::ofstream(engine::Assets::Root() / "settings" / "deployment.json")
        << R"({"localCloudUrl": ")" << server.Url("/api") << R"(", "devStorageUrl": "http://127.0.0.1:)"
        << UnusedPort() << R"(/storage"})";
    quillora::DeploymentSettings::Reload();
    Seed("/asyncPlay/rooms/room1/lastDrawingData/" + std::string(kOpponentUid), R"({"word":"CAT","drawingId":"d7"})");
    Cloud().GetDrawingData(kOpponentUid);
    Settle();
    EXPECT_FALSE(Room().IsDrawingDataForGuessingAvailable);
    EXPECT_TRUE(LogHas("Failed to download file: " + DataFile("drawing_room1_d7.json").string()));
    EXPECT_TRUE(DrawingFiles().empty());
}

// The id "d 1?" has to travel as d%201%3F. A bare question mark would start the query and cut the
// path off at "d 1".
TEST_F(SoloHandOverTest, IdsGoIntoTheStorageAddressPercentEncoded)
{
    server.On("/storage/asyncPlay/drawingJson/" + std::string(kOpponentUid) + "/room1_drawing_d 1?",
              testsupport::Reply{200, DocumentWithStrokes(1), "application/json", {}});
    Seed("/asyncPlay/rooms/room1/lastDrawingData/" + std::string(kOpponentUid), R"({"word":"CAT","drawingId":"d 1?"})");
    Cloud().GetDrawingData(kOpponentUid);
    Settle();
    std::vector<std::string> targets;
    // The path is matched in decoded form, the target holds what was sent, so only the target can
    // show the encoding.
    for (auto& r : server.Requests())
        if (r.path.starts_with("/storage/"))
            targets.push_back(r.target);
    EXPECT_EQ(targets, std::vector<std::string>{"/storage/asyncPlay/drawingJson/" + std::string(kOpponentUid) +
                                                "/room1_drawing_d%201%3F"});
    EXPECT_TRUE(Room().IsDrawingDataForGuessingAvailable);
    // The local file name keeps the id as it is, without the encoding.
    EXPECT_EQ(DrawingFiles(), std::vector<std::string>{"drawing_room1_d 1?.json"});
}

TEST_F(SoloHandOverTest, ADrawingOfRoomAThatArrivesInRoomBIsDropped)
{
    const std::string path = "/storage/asyncPlay/drawingJson/" + std::string(kOpponentUid) + "/room1_drawing_d1";
    server.On(path, testsupport::Reply{200, DocumentWithStrokes(1), "application/json", {}});
    server.Hold(path);
    Seed("/asyncPlay/rooms/room1/lastDrawingData/" + std::string(kOpponentUid), R"({"word":"CAT","drawingId":"d1"})");
    Cloud().GetDrawingData(kOpponentUid);
    // Makes sure the request was sent for room1 before the room changes; otherwise the test might
    // not have a download under way at all.
    app->RunUntil([&] { return server.HeldCount() == 1; }, 5, "the download waiting on the server");

    Room().RoomId = "room2";
    server.Release(path);
    // The late reply is handled here, so the checks below see the room after the drawing was
    // turned away.
    Settle();
    EXPECT_FALSE(Room().IsDrawingDataForGuessingAvailable);
    EXPECT_FALSE(Room().DrawingDataForGuessing);
    EXPECT_TRUE(LogHas("is no longer wanted"));
}

TEST_F(SoloHandOverTest, OnlyTheLatestHandOverForAUidIsStored)
{
    const std::string path = "/storage/asyncPlay/drawingJson/" + std::string(kOpponentUid) + "/room1_drawing_d1";
    server.On(path, testsupport::Reply{200, DocumentWithStrokes(1), "application/json", {}});
    server.Hold(path);
    Seed("/asyncPlay/rooms/room1/lastDrawingData/" + std::string(kOpponentUid), R"({"word":"CAT","drawingId":"d1"})");
    Cloud().GetDrawingData(kOpponentUid);
    app->RunUntil([&] { return server.HeldCount() == 1; }, 5, "the first download waiting on the server");

    // Replaces the node while the first download hangs. The new one carries its stroke itself, so
    // it can finish without waiting for storage.
    Seed("/asyncPlay/rooms/room1/lastDrawingData/" + std::string(kOpponentUid),
         R"({"word":"DOG","drawing":{"_0":)" + DbStroke(3) + "}}");
    Cloud().GetDrawingData(kOpponentUid);
    Settle();
    // Checked before the release, which proves the second hand-over was stored first and the old
    // reply really comes late.
    ASSERT_TRUE(Room().IsDrawingDataForGuessingAvailable);
    server.Release(path);
    Settle();
    // The late document would have put marker 0 here.
    EXPECT_EQ(Markers(*Room().DrawingDataForGuessing), std::vector<int>{3});
}

} // namespace
} // namespace solotest
