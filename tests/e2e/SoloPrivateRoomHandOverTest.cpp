#include "tests/support/RoadTest.h"
#include "tests/support/ScriptedPeer.h"

#include "engine/core/Component.h"
#include "engine/gfx/Picture.h"
#include "engine/json/JsonView.h"
#include "game/account/FirebaseLogin.h"
#include "game/account/UserDetails.h"
#include "game/drawing/DrawingDocumentWriter.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsRest.h"
#include "game/modes/solo/SoloCloudApis.h"
#include "services/Services.h"
#include "services/auth/Auth.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Json;
using quillora::Config;
using quillora::Globals;
using quillora::LineData;
using testsupport::ScriptedPeer;

// What the drawer drew: a pencil line, a spray dab and a fill, each with its own colour and tool.
std::vector<LineData> KnownStrokes()
{
    LineData pencil;
    pencil.Points = {{100, 100}, {400, 420}, {700, 90}};
    pencil.Type = "pencil";
    pencil.ColorCode = "#ff0000";
    pencil.LineThickness = 0.074f;
    pencil.Duration = 2;
    LineData spray;
    spray.Points = {{512, 300}, {530, 310}};
    spray.Type = "spray";
    spray.ColorCode = "#00a0ff";
    spray.LineThickness = 0.1f;
    spray.Duration = 1.5f;
    LineData fill;
    fill.Points = {{50, 900}};
    fill.Type = "paintBucket";
    fill.ColorCode = "#ffee00";
    return {pencil, spray, fill};
}

// The document as the client writes it: stroke texts, then the canvas entry of a tinted canvas.
std::string DocumentOf(const std::vector<LineData>& strokes)
{
    using Writer = quillora::DrawingDocumentWriter;
    Json list = Json::array();
    for (const LineData& line : strokes)
        list.push_back(Writer::StrokeText(Writer::StrokeObject(line)));
    Writer::AppendCanvasEntry(list, "#dff0ff", "#DFF0FF");
    return Writer::DocumentText(list);
}

std::string SmallPng()
{
    auto bytes = engine::Picture::EncodePng(engine::Picture(2, 2, 4, {255, 255, 255, 255}), engine::Channels::RGBA);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A private room between two people: the creator is a scripted player, the joiner the solo client itself, which
// enters by the room code, takes the creator's drawing from storage by its hand-over, and hears of the room's end
// from the server's answer to its next turn.
class SoloPrivateRoomHandOverTest : public testsupport::RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        LoadStartScene("E2eSoloHandOver", [](engine::Scene& scene, engine::GameObject&) {
            scene.CreateRoot("Solo").AddComponent<quillora::SoloCloudApis>();
        });
        const std::string api = harness->Server().Urls().api;
        creator = std::make_unique<ScriptedPeer>(api.substr(0, api.size() - 4));
    }
    void TearDown() override
    {
        creator.reset();
        RoadTest::TearDown();
    }

    void SignInAndRegister() { ASSERT_FALSE(NewRegisteredGuest("Guest 7", "11").empty()); }

    static quillora::SoloCloudApis& Cloud() { return *quillora::SoloCloudApis::Instance(); }

    std::unique_ptr<ScriptedPeer> creator;
};

TEST_F(SoloPrivateRoomHandOverTest, TheCreatorsDrawingReachesTheJoinerAndTheDeletedRoomAnswersItsTurns)
{
    ASSERT_TRUE(creator->SignUpAndRegister("Ann"));
    SignInAndRegister();
    const std::string joiner = Config::Uid();

    const ScriptedPeer::Reply created =
        creator->Api("asyncRooms", creator->Uid(), "createPrivate",
                     {{"uid", creator->Uid()}, {"displayName", "Ann"}, {"avatarUrl", "10"}});
    ASSERT_EQ(created.success(), 0) << created.body;
    const std::string room = created.data()["roomId"].get<std::string>();
    const std::string code = created.data()["roomInfo"]["roomCode"].get<std::string>();

    const Json joined = Await([&](quillora::ApiCallback done) { Cloud().JoinRoomWithCode(code, std::move(done)); },
                              "the join by code");
    ASSERT_EQ(joined.value("success", -1), 0) << joined;
    ASSERT_EQ(joined["data"]["roomId"], room) << joined;

    // The creator picks the first offered word and submits the drawing; nothing goes to the room's database copy,
    // so the joiner's only source is storage.
    const Json words = creator->DbGet("asyncPlay/rooms/" + room + "/roomInfo/words");
    const std::string word = words.is_array() ? words[0].get<std::string>() : words["0"].get<std::string>();
    ASSERT_EQ(creator->Api("asyncRooms", room, "selectWord",
                           {{"wordToGuess", word}, {"isCustomWord", false}, {"selectedWordPos", 0}})
                  .success(),
              0);
    const std::vector<LineData> drawn = KnownStrokes();
    const ScriptedPeer::Reply submitted = creator->Api(
        "asyncRooms", room, "drawingDone",
        {{"publicGamesPlayed", 0}, {"roomType", "private"}, {"isFirstGame", false}, {"word", word}, {"extra", "{}"},
         {"displayName", "Ann"}, {"avatarUrl", "10"}, {"isNewGameRequestsAllowed", true}, {"opponentId", joiner}},
        {{"drawingJson", DocumentOf(drawn)}, {"drawingImage", SmallPng()}});
    ASSERT_EQ(submitted.success(), 0) << submitted.body;
    const Json info = creator->DbGet("asyncPlay/rooms/" + room + "/roomInfo");
    EXPECT_EQ(info.value("currentPlayer", ""), joiner) << info;
    EXPECT_EQ(info.value("playerAction", ""), "guessing") << info;

    // The joiner's hand-over: the node names the drawing id and holds no copy, so the document comes from storage.
    const Json node = creator->DbGet("asyncPlay/rooms/" + room + "/lastDrawingData/" + creator->Uid());
    ASSERT_EQ(node.value("drawingId", ""), submitted.data()["drawingId"].get<std::string>()) << node;
    ASSERT_FALSE(node.contains("drawing")) << node;
    auto& details = Globals::SoloRoomDetails;
    details.RoomId = room;
    details.RoomTypeCloudData = "private";
    details.OpponentUid = creator->Uid();
    details.WordToGuess = word;
    Cloud().GetDrawingData(creator->Uid());
    ASSERT_TRUE(harness->RunUntil([&] { return details.IsDrawingDataForGuessingAvailable; }, 10, "the hand-over"));
    ASSERT_NE(details.DrawingDataForGuessing, nullptr);
    EXPECT_FALSE(details.IsDrawingDataForRewardAvailable);
    const quillora::DrawingData& got = *details.DrawingDataForGuessing;
    ASSERT_EQ(got.Lines.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE("stroke " + std::to_string(i));
        EXPECT_EQ(got.Lines[i].Points, drawn[i].Points);
        EXPECT_EQ(got.Lines[i].Type, drawn[i].Type);
        EXPECT_EQ(got.Lines[i].ColorCode, drawn[i].ColorCode);
        if (drawn[i].Type != "paintBucket") {
            EXPECT_FLOAT_EQ(got.Lines[i].LineThickness, drawn[i].LineThickness);
            EXPECT_FLOAT_EQ(got.Lines[i].Duration, drawn[i].Duration);
        }
    }
    EXPECT_EQ(got.CanvasColorCode, "#dff0ff");
    EXPECT_EQ(got.CanvasColorCodeImage, "#DFF0FF");

    // The creator deletes the room; each of the joiner's turn requests then answers "room deleted".
    ASSERT_EQ(creator->Api("asyncRooms", room, "deleteRoom").success(), 0);
    const struct {
        const char* turn;
        std::function<void(quillora::ApiCallback)> send;
    } turns[] = {
        {"guessDone", [](quillora::ApiCallback done) { Cloud().SubmitGuess(std::move(done)); }},
        {"giveUpGuessing", [](quillora::ApiCallback done) { Cloud().GiveUpGuessing(std::move(done)); }},
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.turn);
        const Json answer = Await(turn.send, turn.turn);
        EXPECT_EQ(answer.value("success", -1), 20) << answer;
        EXPECT_EQ(engine::JsonView(answer)["data"]["reason"].Text(), "Room was deleted by your opponent") << answer;
    }
    EXPECT_TRUE(creator->DbGet("asyncPlay/rooms/" + room).is_null());
}

} // namespace
