/*
 * Follows the drawer's turn from the first stroke to the server's reply. The first stroke writes
 * the word to the database; submitting captures the picture, asks for confirmation, writes the
 * drawing document, copies the strokes to the database if the metadata says so, and then sends the
 * drawingDone request. Tests break one of these steps at a time and check that the later ones do
 * not happen. Replies and write failures have to be scripted before the step that meets them, and
 * strokes need a Settle so that the word write is confirmed before submitting.
 */
#include "tests/game/solo/SoloScreensFixture.h"

#include "game/modes/solo/SoloDrawingDetails.h"
#include "game/modes/solo/SoloDrawingPhaseHandler.h"
#include "game/foundation/UtilsSoloPrefs.h"

#include "engine/ui/Text.h"

namespace solotest {
namespace {

using quillora::Globals;
using quillora::SoloDrawingDetails;

class SoloDrawingTurnTest : public SoloScreensTest {
protected:
    void SetUp() override
    {
        SoloScreensTest::SetUp();
        // The word is stored in lower case, while the screen, the database and the preferences
        // show it as CAT.
        EnterRoom(RoomRecord(R"(,"wordToGuess":"cat")"));
        // The tests click controls of the drawing screen, so a room that opened on another screen
        // stops them here and not at a missing button.
        ASSERT_EQ(ShownContainer(), "ContainerDrawingPhase");
    }
    // The submit button, the confirmation's "Submit", and the reply.
    void Submit()
    {
        app->Click("BtnSubmitDrawing");
        // Gives the confirmation time to finish opening; its primary button takes no presses
        // before that.
        app->Advance(0.3);
        app->Click("BtnPrimary");
        app->Advance(0.2);
        Settle();
    }
    // The extra field is JSON text inside the request's JSON data, so it has to be parsed a second
    // time. It can be read once a drawingDone request has been sent.
    engine::Json Extra() { return engine::ParseJson(LastData("drawingDone")["extra"].get<std::string>()).value(); }
};

TEST_F(SoloDrawingTurnTest, TheWordIsWrittenAtTheFirstStrokeOnly)
{
    EXPECT_EQ(app->TextOf("TextMyWord"), "CAT");
    EXPECT_EQ(app->TextOf("TextName"), "Opal");
    Line(300);
    Settle();
    EXPECT_EQ(DbValue("/asyncPlay/rooms/room1/lastDrawingData/uid-7/word"), "CAT");
    EXPECT_TRUE(quillora::SoloDrawingPhaseHandler::Instance()->isWordWritten);
    // Two more strokes leave the log count at 1: after the first confirmed write, isWordWritten
    // keeps later strokes from writing the word again.
    Line(400);
    Line(500);
    Settle();
    EXPECT_EQ(LogCount("word written"), 1u);
}

TEST_F(SoloDrawingTurnTest, AWordWriteNotYetConfirmedStopsTheSubmissionAndWritesAgain)
{
    // The last argument limits the failure to one write. The stroke's write uses it up, so the
    // write that the stopped submission starts again succeeds and sets isWordWritten, although no
    // request goes out.
    Db().FailWrites("/asyncPlay/rooms/room1/lastDrawingData", "denied", 1);
    Line(300);
    Settle();
    EXPECT_TRUE(LogHas("Write word task is faulted"));
    Api("room1", "drawingDone", R"({"success":0,"data":{"drawingId":"55"}})");
    Submit();
    EXPECT_TRUE(Toasted("Something went wrong. Please try again."));
    EXPECT_TRUE(ApiRequests("room1", "drawingDone").empty());
    EXPECT_TRUE(quillora::SoloDrawingPhaseHandler::Instance()->isWordWritten);
}

TEST_F(SoloDrawingTurnTest, AnEmptyCanvasIsNotSubmitted)
{
    // Clicked directly instead of through Submit, because the empty canvas is refused before the
    // confirmation opens and there is no primary button to press.
    app->Click("BtnSubmitDrawing");
    app->Advance(0.3);
    EXPECT_TRUE(Toasted("Please draw before submitting"));
    EXPECT_FALSE(Shown("PopupQuestion"));
}

TEST_F(SoloDrawingTurnTest, ALocalFileThatCannotBeWrittenStopsTheSubmission)
{
    struct Case {
        const char* name;
        const char* blocked;
        bool asked;
    };
    // The two files are written at different moments, which is why asked differs: the picture is
    // captured before the question, the document after the player confirms. The inner folder x
    // keeps the blocking folder non-empty, so a plain file removal could not clear it away.
    for (const Case& c : {Case{"the picture", "drawing_room1.png", false}, Case{"the document", "drawing_room1.json", true}}) {
        SCOPED_TRACE(c.name);
        // A folder where the file should go: the write fails.
        std::filesystem::create_directories(DataFile(c.blocked) / "x");
        Line(300);
        Settle();
        Api("room1", "drawingDone", R"({"success":0,"data":{"drawingId":"55"}})");
        app->Click("BtnSubmitDrawing");
        app->Advance(0.3);
        EXPECT_EQ(Shown("PopupQuestion"), c.asked);
        if (c.asked) {
            app->Click("BtnPrimary");
            app->Advance(0.2);
            Settle();
        }
        EXPECT_TRUE(Toasted(quillora::Constants::Messages::TryAgain));
        EXPECT_TRUE(ApiRequests("room1", "drawingDone").empty());
        EXPECT_FALSE(SpinnerShown());
        // The second case needs the picture to be written before the question can appear, so the
        // folder that blocked it in the first case has to go, contents included.
        std::filesystem::remove_all(DataFile(c.blocked));
        app->Advance(2);
    }
}

TEST_F(SoloDrawingTurnTest, WithTheDatabaseCopyTheDrawingGoesToTheDatabaseAndTheDetailsHaveNoStrokeTypes)
{
    // This metadata flag switches on the database copy. It also changes the statistics sent with
    // the request, which then leave out strokeTypes.
    SetMetadata(R"({"featureControl":{"writeDrawingToFirebase":true}})");
    quillora::DrawingPad::Instance()->ChangeCanvasColor("#1d3557");
    for (float y : {200.f, 300.f, 400.f, 500.f})
        Line(y);
    Settle();
    Api("room1", "drawingDone", R"({"success":0,"data":{"drawingId":"55"}})");
    Submit();

    const engine::Json copy = DbValue("/asyncPlay/rooms/room1/lastDrawingData/uid-7/drawing");
    std::vector<std::string> keys;
    for (auto& [key, value] : copy.items())
        keys.push_back(key);
    // The keys are sorted so that the comparison does not depend on the order in which they were
    // written. Digits sort before letters, so _0 to _3 come ahead of _canvas, and _canvas comes
    // ahead of the longer _canvasImage.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"_0", "_1", "_2", "_3", "_canvas", "_canvasImage"}));
    EXPECT_EQ(copy["_canvas"], "#1d3557");
    EXPECT_EQ(copy["_0"]["type"], "pencil");
    const engine::Json extra = Extra();
    EXPECT_EQ(extra["numStrokes"], 4);
    EXPECT_EQ(extra["canvasColor"], "#1d3557");
    EXPECT_FALSE(extra.contains("strokeTypes"));
    EXPECT_TRUE(LogHas("writing canvas color: #1d3557"));
    EXPECT_TRUE(LogHas("SendDrawingData task completed"));
}

TEST_F(SoloDrawingTurnTest, AFailedDatabaseCopyBringsThePadBackAndSendsNothing)
{
    SetMetadata(R"({"featureControl":{"writeDrawingToFirebase":true}})");
    Line(300);
    Settle();
    // Set up after the word write has settled, and on the drawing child of the path, so that the
    // single failure is left for the copy of the strokes.
    Db().FailWrites("/asyncPlay/rooms/room1/lastDrawingData/uid-7/drawing", "denied", 1);
    Submit();
    EXPECT_TRUE(LogHas("SendDrawingData task is faulted."));
    EXPECT_TRUE(ApiRequests("room1", "drawingDone").empty());
    // The pad has to return with the spinner gone, or the player could not try again.
    EXPECT_TRUE(Shown("DrawingPadV2"));
    EXPECT_FALSE(SpinnerShown());
}

TEST_F(SoloDrawingTurnTest, WithoutTheDatabaseCopyTheDetailsCountStrokeTypes)
{
    Line(200);
    Line(300);
    quillora::DrawingPad::Instance()->BtnSprayBrushClicked();
    Line(400);
    Settle();
    Api("room1", "drawingDone", R"({"success":0,"data":{"drawingId":"55"}})");
    Submit();
    const engine::Json extra = Extra();
    // Two pencil lines and one spray line give the counts 2 and 1, which add up to numStrokes. The
    // canvas colour was not changed, so the default white is reported.
    EXPECT_EQ(extra["strokeTypes"], *engine::ParseJson(R"({"pencil":2,"spray":1})"));
    EXPECT_EQ(extra["numStrokes"], 3);
    EXPECT_EQ(extra["canvasColor"], "#ffffff");
    EXPECT_TRUE(DbValue("/asyncPlay/rooms/room1/lastDrawingData/uid-7/drawing").is_null());
}

TEST_F(SoloDrawingTurnTest, ASubmissionSendsBothFilesThenNumbersThemAndStartsTheNudgeClock)
{
    Line(300);
    Settle();
    Api("room1", "drawingDone", R"({"success":0,"data":{"drawingId":"55"}})");
    Submit();
    auto sent = ApiRequests("room1", "drawingDone");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].parts.size(), 3u);
    EXPECT_EQ(sent[0].parts[1].name, "drawingJson");
    EXPECT_NE(sent[0].parts[1].content.find("pencil"), std::string::npos);
    EXPECT_EQ(sent[0].parts[2].name, "drawingImage");
    // A PNG file begins with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(sent[0].parts[2].content.substr(1, 3), "PNG");
    // The drawingId 55 from the reply becomes part of the file names. The document exists both
    // with and without the number, while the picture is left under its numbered name alone.
    EXPECT_EQ(DrawingFiles(),
              (std::vector<std::string>{"drawing_room1.json", "drawing_room1_55.json", "drawing_room1_55.png"}));
    EXPECT_TRUE(Shown("PopupDrawingSubmitted"));
    EXPECT_FALSE(Shown("PopupInviteFriends"));
    // The nudge time is stored under a key made from the opponent's uid.
    EXPECT_TRUE(engine::Prefs::HasKey(quillora::Utils::GetNudgePrefKey(kOpponentUid)));
    EXPECT_EQ(engine::Prefs::GetString("room1_wordDrawn", ""), "CAT");

    const uint64_t loads = engine::SceneManager::LoadCount();
    app->Click("BtnCloseDrawingSubmitted");
    app->RunFrames(2);
    EXPECT_EQ(engine::SceneManager::LoadCount(), loads + 1);
}

// With code 20 the reply's own reason becomes the message and the pad stays hidden; pressing the
// button then leads to the join options.
TEST_F(SoloDrawingTurnTest, RepliesOtherThanSuccess)
{
    struct Case {
        const char* name;
        std::string reply;
        const char* message;
        bool padShown;
    };
    for (const Case& c : {Case{"the room is gone", R"({"success":20,"data":{"reason":"Room was deleted"}})",
                               "Room was deleted", false},
                          // The pad comes back with the drawing, so that the next submit captures it again.
                          Case{"refused", R"({"success":4,"data":{"reason":"busy"}})",
                               "Something went wrong. Please try again", true}}) {
        SCOPED_TRACE(c.name);
        Line(300);
        Settle();
        Api("room1", "drawingDone", c.reply);
        Submit();
        app->Advance(0.3);
        EXPECT_EQ(app->TextOf("TextMessage"), c.message);
        EXPECT_EQ(Shown("DrawingPadV2"), c.padShown);
        EXPECT_FALSE(Shown("PopupDrawingSubmitted"));
        app->Click("BtnPrimary");
        app->RunFrames(2);
        if (!c.padShown) {
            EXPECT_EQ(ShownContainer(), "ContainerRoomJoinOptions");
            return;
        }
        EXPECT_EQ(ShownContainer(), "ContainerDrawingPhase");
        app->Advance(2);
    }
}

TEST_F(SoloDrawingTurnTest, InARoomNobodyHasJoinedTheInvitePopupFollowsAndNoNudgeTimeIsStored)
{
    // Clearing the uid in the shared room state after the room has opened makes the submission see
    // a room without an opponent. The invitation then takes the place of the popup that confirms
    // the submission.
    Room().OpponentUid.reset();
    Room().PrivateRoomCode = "7QWERT";
    Room().DeepLinkShareUrl = "https://x/j?c=7QWERT";
    Line(300);
    Settle();
    Api("room1", "drawingDone", R"({"success":0,"data":{"drawingId":"55"}})");
    Submit();
    EXPECT_TRUE(Shown("PopupInviteFriends"));
    EXPECT_FALSE(Shown("PopupDrawingSubmitted"));
    EXPECT_TRUE(Globals::InviteFriendPopupDetails.IsShowingAfterSubmittingDrawing);
    EXPECT_FALSE(engine::Prefs::HasKey(quillora::Utils::GetNudgePrefKey(kOpponentUid)));
}

// The two builders of the drawing's statistics, on strokes that lack keys.
TEST(SoloDrawingDetailsTest, BothBuildersExactly)
{
    // The strokes are pushed as strings, so the array holds JSON texts, the form in which the
    // canvas writes them. Between them they lack a colour, a type or a duration, so the builders
    // have to cope with each of those keys missing.
    engine::Json strokes = engine::Json::array();
    for (const char* stroke : {R"({"color":"#000000","type":"pencil","totalSeconds":1.5})",
                               R"({"color":"#ff0000","type":"spray"})", R"({"type":"pencil","totalSeconds":0.5})",
                               R"({"color":"#000000","totalSeconds":1})", R"({"totalSeconds":1})"})
        strokes.push_back(stroke);
    const SoloDrawingDetails::Canvas plain{std::nullopt, "#ffffff", "#FFFFFF"};
    const SoloDrawingDetails::Canvas blue{*engine::ParseJson(R"({"_canvas":"#0000ff","_canvasImage":"#0000FF"})"),
                                          "#0000ff", "#0000FF"};
    struct Case {
        const char* name;
        const SoloDrawingDetails::Canvas& canvas;
        bool withCopy;
        const char* details;
    };
    // A missing totalSeconds counts as 0, so the duration is 1.5 + 0 + 0.5 + 1 + 1 = 4.0. Without
    // the copy, strokes lacking a colour are skipped and two colours remain; with it, they add a
    // single null and make three. Strokes without a type are not counted, which leaves two pencils
    // and one spray.
    for (const Case& c : {Case{"without the copy", plain, false,
                               R"({"numStrokes":5,"colors":["#000000","#ff0000"],"canvasColor":"#ffffff",)"
                               R"("isVip":true,"strokeTypes":{"pencil":2,"spray":1},"numColors":2,"duration":4.0})"},
                          Case{"with the copy", blue, true,
                               R"({"numStrokes":5,"colors":["#000000","#ff0000",null],"canvasColor":"#0000ff",)"
                               R"("isVip":true,"numColors":3,"duration":4.0})"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::Dump(SoloDrawingDetails::Build(strokes, c.canvas, true, c.withCopy)),
                  engine::Dump(*engine::ParseJson(c.details)));
    }
    const engine::Json copy = SoloDrawingDetails::DatabaseCopy(strokes, blue);
    // Five strokes plus _canvas and _canvasImage make seven entries. Stroke keys start at _0, so
    // _1 is the second stroke, the spray.
    EXPECT_EQ(copy.size(), 7u);
    EXPECT_EQ(copy["_1"]["type"], "spray");
    EXPECT_EQ(copy["_canvasImage"], "#0000FF");
    // The plain canvas was built with std::nullopt as its entry, so there is nothing to add
    // besides the strokes.
    EXPECT_FALSE(SoloDrawingDetails::DatabaseCopy(strokes, plain).contains("_canvas"));
}

} // namespace
} // namespace solotest
