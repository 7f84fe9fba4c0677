/*
 * Checks how a room record or a join reply decides which screen, scene or toast the player gets,
 * and how the record fills the global room state. Record builds the JSON, and tests override
 * single members of it. EnterWithRecord seeds it and opens the scene as a re-entry, while the join
 * tests hand a reply to RoomJoined directly. The drawing tests then check which source a drawing
 * was loaded from, telling the local file from the cloud by the number of strokes.
 */
#include "tests/game/solo/SoloFixture.h"

#include "game/foundation/PopupActions.h"
#include "game/foundation/UtilsSoloPrefs.h"
#include "game/modes/solo/SoloUtils.h"

#include "engine/ui/Text.h"

namespace solotest {
namespace {

using quillora::Globals;

// A room record with the given members after the defaults (a later key replaces an earlier one).
std::string Record(const std::string& changes = "", const std::string& currentPlayer = kOwnUid)
{
    // The defaults describe the player's own turn to draw with no word chosen, which leads to the
    // choice of words. The changes must start with a comma, since they are appended right before
    // the closing brace.
    return std::string(R"({"currentPlayer":")") + currentPlayer +
           R"(","playerAction":"drawing","roomType":"public","roomCode":"7QWERT","roomUrl":"https://x/async?roomCode=7QWERT","uids":[")" +
           kOwnUid + R"(",")" + kOpponentUid + R"("],"users":{")" + kOpponentUid +
           R"(":{"displayName":"Opal","avatarUrl":"33"}},"wordToGuess":"","words":["CAT","DOG","OWL"])" + changes +
           "}";
}

// EnterWithRecord can be called repeatedly in one test, as the loops below do: it clears the room
// state, replaces the record of room3 and opens the scene again.
class SoloRoomTest : public SoloTest {
protected:
    // Enters room3 with this record the way the re-entry after a guess does, straight to its screen.
    void EnterWithRecord(const std::string& record)
    {
        // Cleared first, so that fields a record does not mention cannot keep values from the case
        // before. The id and the flag are set after this and before Open, because entering the
        // room depends on them.
        Globals::SoloRoomDetails = {};
        Seed("/asyncPlay/rooms/room3/roomInfo", record);
        Room().RoomId = "room3";
        Room().IsAutoJoiningAfterGuessing = true;
        Open();
    }
};

// What one reply should lead to. The container is compared when the solo scene stays open, the
// pending toast in every case, with nullopt for none, and an empty toast is not checked.
struct JoinCase {
    const char* name;
    quillora::Constants::SoloRoomType roomType;
    std::string reply;
    std::string shown;
    std::string scene;
    std::optional<std::string> pendingToast;
    std::string toast = {};
};

TEST_F(SoloRoomTest, AJoinReplyOpensTheRoomOrSaysWhyNot)
{
    using quillora::Constants::SoloRoomType;
    const std::string solo = quillora::Constants::SceneName::GamePlaySolo;
    const std::string menu = quillora::Constants::SceneName::MainMenu;
    // Wraps a record as the reply to a successful join, where a success value of 0 means the room
    // was entered.
    auto joined = [](const std::string& record) {
        return R"({"success":0,"data":{"roomId":"roomJ","roomInfo":)" + record + "}}";
    };
    // The first two cases have the same record and differ in the room type: a public join passes
    // through matchmaking, a newly created private room goes straight to the words. When it is the
    // opponent's turn, or the join failed, the player goes to the main menu, with the text left
    // pending for that scene. The open private room stays in the solo scene and toasts at once.
    const std::vector<JoinCase> cases = {
        {"the player's turn in a public game", SoloRoomType::PublicJoined, joined(Record()), "ContainerMatchMaking",
         solo, std::nullopt},
        {"the player's turn in a new private room", SoloRoomType::PrivateCreated, joined(Record()),
         "ContainerSelectWords", solo, std::nullopt},
        {"a private room that waits for a friend", SoloRoomType::PrivateCreated,
         joined(Record(R"(,"state":"open")", kOpponentUid)), "ContainerRoomJoinOptions", solo, std::nullopt,
         "Waiting for a friend to join in this room"},
        {"the opponent draws", SoloRoomType::PublicJoined, joined(Record("", kOpponentUid)), "", menu,
         "Waiting for opponent to draw"},
        {"the opponent guesses", SoloRoomType::PublicJoined,
         joined(Record(R"(,"playerAction":"guessing")", kOpponentUid)), "", menu, "Waiting for opponent to guess"},
        {"refused with a reason", SoloRoomType::PrivateJoined, R"({"success":4,"data":{"reason":"Room is full"}})", "",
         menu, "Room is full"},
        {"the client's failure", SoloRoomType::PrivateJoined,
         R"({"success":3000,"errorCode":0,"reason":"x","data":{"reason":"Something went wrong. Please try again"}})",
         "", menu, "Something went wrong. Please try again"},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both globals outlast a case; a toast still pending from one would be mistaken for the
        // result of the next.
        Globals::SoloRoomDetails = {};
        Globals::PendingToastMessage.reset();
        Open();
        int friendListCloses = 0;
        // The hook refers to this case's own counter, so it is set again for each one. The friends
        // list must close exactly once per reply, refused ones included.
        quillora::SoloHooks::CloseFriendsList = [&] { ++friendListCloses; };
        // The reply does not tell how the player came to join, so the type has to be set before it
        // is handled.
        Room().RoomType = c.roomType;
        Handler().RoomJoined(c.reply);
        app->RunFrames(2);
        EXPECT_EQ(friendListCloses, 1);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), c.scene);
        if (c.scene == solo) {
            EXPECT_EQ(ShownContainer(), c.shown);
        }
        EXPECT_EQ(Globals::PendingToastMessage, c.pendingToast);
        if (!c.toast.empty()) {
            EXPECT_TRUE(Toasted(c.toast));
        }
        EXPECT_TRUE(LogHas("room joined resp: " + c.reply));
    }
}

TEST_F(SoloRoomTest, PlayersWhoShareARoomAreAskedWhetherToGoThere)
{
    // The old room needs a record, because the accepting case really enters it.
    Seed("/asyncPlay/rooms/roomOld/roomInfo", Record(R"(,"wordToGuess":"owl")"));
    for (const bool join : {true, false}) {
        SCOPED_TRACE(join);
        Open();
        // A success value of 10 comes with the id of the room the two players already share; this
        // leads to a question and not to an error toast.
        Handler().RoomJoined(R"({"success":10,"data":{"roomId":"roomOld"}})");
        app->Advance(0.3);
        ASSERT_TRUE(Shown("PopupQuestion"));
        EXPECT_EQ(app->TextOf("TextTitle"), "Error!");
        EXPECT_EQ(app->TextOf("TextMessage"), quillora::Constants::Messages::AlreadyPlayingTogether);
        EXPECT_TRUE(Shown("BtnClose"));
        EXPECT_TRUE(LogHas("Got old roomId: roomOld"));
        // Accepting takes over the old room's id and goes through matchmaking; declining returns
        // to the main menu.
        app->Click(join ? "BtnPrimary" : "BtnSecondary");
        Settle();

        if (join) {
            EXPECT_EQ(Room().RoomId, "roomOld");
            EXPECT_EQ(ShownContainer(), "ContainerMatchMaking");
        } else {
            EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), quillora::Constants::SceneName::MainMenu);
        }
    }
}

// An empty shown means that no container is expected at all.
struct ScreenCase {
    const char* name;
    std::string changes;
    std::string shown;
};

// The order of precedence is what counts here: the opponent's giving up comes before a reward, and
// a reward before the player action. A mark left by the player's own giving up is skipped, so that
// case ends at the words like a plain drawing turn.
TEST_F(SoloRoomTest, TheRoomStateChoosesTheScreen)
{
    const std::string opp = kOpponentUid, own = kOwnUid;
    const std::string reward = R"(,"pendingDrawRewardV2":{")" + own + R"(":{"coinsWithAd":20,"coinsWithoutAd":10,"word":"CAT"}})";
    const std::vector<ScreenCase> cases = {
        {"given up by the opponent, with a reward too",
         R"(,"guessFailed":{"word":"CAT","uid":")" + opp + R"("})" + reward, "ContainerDrawingNotGuessed"},
        {"given up by the player", R"(,"guessFailed":{"word":"CAT","uid":")" + own + R"("})", "ContainerSelectWords"},
        {"a reward", reward, "ContainerClaimDrawReward"},
        {"drawing with a word", R"(,"wordToGuess":"cat")", "ContainerDrawingPhase"},
        {"drawing without a word", "", "ContainerSelectWords"},
        {"guessing", R"(,"playerAction":"guessing","wordToGuess":"cat")", "ContainerGuessingPhase"},
        {"an action no screen knows", R"(,"playerAction":"sleeping")", ""},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        EnterWithRecord(Record(c.changes));
        EXPECT_EQ(ShownContainer(), c.shown);
    }
    // Belongs to the last case, whose unknown action leaves no screen but must be logged.
    EXPECT_TRUE(LogHas("Invalid player action: sleeping"));
}

TEST_F(SoloRoomTest, TheRecordFillsTheRoomStateOnThePlayersTurn)
{
    Seed("/asyncPlay/rooms/room3/lastDrawingData/" + std::string(kOwnUid) + "/emoji", "4");
    // The words come as an object with index keys here, not as an array, and must give the same
    // list in the same order.
    EnterWithRecord(Record(R"(,"roomType":"private","wordToGuess":"cat","words":{"0":"CAT","1":"DOG","2":"OWL"})"));
    EXPECT_EQ(Room().CurrentPlayerUid, kOwnUid);
    EXPECT_EQ(Room().CurrentPlayerAction, "drawing");
    EXPECT_EQ(Room().RoomPath, "/asyncPlay/rooms/room3");
    EXPECT_EQ(Room().PrivateRoomCode, "7QWERT");
    EXPECT_EQ(Room().DeepLinkShareUrl, "https://x/async?roomCode=7QWERT");
    EXPECT_EQ(Room().RoomTypeCloudData, "private");
    EXPECT_EQ(Room().OpponentUid, kOpponentUid);
    EXPECT_EQ(Room().OpponentName, "Opal");
    EXPECT_EQ(Room().OpponentAvatarUrl, "33");
    // The record has the word in lower case; the room state holds it in capitals.
    EXPECT_EQ(Room().WordToGuess, "CAT");
    EXPECT_EQ(Room().WordsList, (std::vector<std::string>{"CAT", "DOG", "OWL"}));
    EXPECT_FALSE(Room().IsDrawRewardPending);
    EXPECT_FALSE(Room().GuessFailedForWord);
    // Read from the last drawing data under the player's own uid, not from the room info.
    EXPECT_EQ(Room().SentEmojiId, 4);
}

TEST_F(SoloRoomTest, AnyOtherNumberOfPlayersMakesTheOpponentTheFriendPlaceholder)
{
    // One list is too long and one too short: an opponent is taken from the list when it has
    // exactly two players. The record still names Opal among its users, but without an opponent
    // uid the placeholder is used.
    for (const std::string& uids : {std::string(R"(["a","b","c"])"), std::string(R"([")") + kOwnUid + R"("])"}) {
        SCOPED_TRACE(uids);
        EnterWithRecord(Record(R"(,"uids":)" + uids));
        EXPECT_FALSE(Room().OpponentUid);
        EXPECT_EQ(Room().OpponentName, "Friend");
        EXPECT_EQ(Room().OpponentAvatarUrl, "200");
    }
}

TEST_F(SoloRoomTest, SomeoneElsesTurnFoundOnEntryToastsAndShowsTheLobby)
{
    // Unlike a join reply in the same situation, which leads to the main menu, entering the room
    // toasts right away and stays in the solo scene.
    EnterWithRecord(Record(R"(,"playerAction":"guessing")", kOpponentUid));
    EXPECT_TRUE(Toasted("Waiting for opponent to guess"));
    EXPECT_EQ(ShownContainer(), "ContainerRoomJoinOptions");
}

TEST_F(SoloRoomTest, ThePlayersOwnDrawingComesFromTheLocalFileOnlyWhenItsWordMatches)
{
    const std::string reward = R"(,"pendingDrawRewardV2":{")" + std::string(kOwnUid) +
                               R"(":{"coinsWithAd":20,"coinsWithoutAd":10,"word":"CAT"}})";
    // The cloud copy has one stroke and the local file three, so the stroke count tells which of
    // them was used.
    Seed("/asyncPlay/rooms/room3/lastDrawingData/" + std::string(kOwnUid),
         R"({"word":"CAT","drawing":{"_0":{"points":[[9,9]],"type":"pencil"}}})");
    struct Case {
        const char* name;
        const char* savedWord;
        bool file;
        int strokes;
        std::string word;
    };
    // The words are compared without regard to case, and a match keeps the local spelling, Cat.
    // With another word or no file, the cloud drawing and its word CAT are used.
    for (const Case& c : {Case{"a word saved in another case", "Cat", true, 3, "Cat"},
                          Case{"another word", "Dog", true, 1, "CAT"}, Case{"no file", "CAT", false, 1, "CAT"}}) {
        SCOPED_TRACE(c.name);
        // Removed every time, since the file of the case before would otherwise still be found.
        std::filesystem::remove(DataFile("drawing_room3.json"));
        if (c.file)
            WriteDataFile("drawing_room3.json", DocumentWithStrokes(3));
        engine::Prefs::SetString("room3_wordDrawn", c.savedWord);
        EnterWithRecord(Record(reward));
        EXPECT_EQ(Room().IsDrawRewardPending, true);
        // The plain reward is 10 and the one with an ad 20; swapped fields would show up here.
        EXPECT_EQ(Room().PendingDrawReward, 10);
        EXPECT_EQ(Room().PendingDrawRewardWithAd, 20);
        // ASSERT, because the next line dereferences the drawing.
        ASSERT_TRUE(Room().IsDrawingDataForRewardAvailable);
        EXPECT_EQ(Room().DrawingDataForReward->TotalLines, c.strokes);
        EXPECT_EQ(Room().DrawingRewardForWord, c.word);
    }
    EXPECT_TRUE(LogHas("WARN: Word for reward is different from the one stored for previos drawing locally."));
    EXPECT_TRUE(LogHas("stored word: Dog, reward is for word: CAT"));
    EXPECT_TRUE(LogHas("Local drawing data not available. Fetching from cloud."));
}

TEST_F(SoloRoomTest, AMalformedLocalFileIsNoDrawing)
{
    Open();
    Room().RoomId = "room3";
    // The saved word matches the one asked for apart from case, so the content of the file is the
    // reason for getting no drawing.
    engine::Prefs::SetString("room3_wordDrawn", "CAT");
    WriteDataFile("drawing_room3.json", "[\"{not json\"]");
    EXPECT_FALSE(quillora::SoloUtils::Instance()->GetLocalDrawingDataForRoom("cat"));
    EXPECT_FALSE(Room().IsDrawingDataForRewardAvailable);
}

TEST_F(SoloRoomTest, AGuessingTurnFetchesTheOpponentsDrawing)
{
    // Stored under the opponent's uid, because the guesser needs the other player's drawing; its
    // two strokes are counted below.
    Seed("/asyncPlay/rooms/room3/lastDrawingData/" + std::string(kOpponentUid),
         R"({"word":"CAT","drawing":{"_0":{"points":[[1,1]]},"_1":{"points":[[2,2]]}}})");
    EnterWithRecord(Record(R"(,"playerAction":"guessing","wordToGuess":"cat")"));
    ASSERT_TRUE(Room().IsDrawingDataForGuessingAvailable);
    EXPECT_EQ(Room().DrawingDataForGuessing->TotalLines, 2);
    // A guessing turn without a pending reward must leave the drawing for the reward screen unset.
    EXPECT_FALSE(Room().IsDrawingDataForRewardAvailable);
}

} // namespace
} // namespace solotest
