/*
 * Plays solo games through REST, database and storage calls alone, with no game screens, and
 * checks the room's state after the turns. A drawing turn picks a word, writes the strokes and
 * uploads them; a guess or a give-up then makes the guesser the next drawer. Whose turn it is
 * stands in roomInfo as currentPlayer and playerAction, which the tests read afresh instead of
 * tracking it themselves. The restart tests stop or kill the backend and start another on the same
 * data folder; the base URL may change with it, so the peers have to be moved before their next
 * call.
 */
#include "tests/support/ScriptedPeer.h"
#include "tests/support/TempFolder.h"

#include "backend/Backend.h"

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::Json;
using testsupport::ScriptedPeer;

const std::string Png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8) +
                        std::string("\0\0\0\x02\0\0\0\x02\x08\x06\0\0\0\x72\xb6\x0d\x24", 17);
const std::string Stroke =
    R"({"points":[[100,100],[400,400],[700,100]],"type":"pencil","thickness":"0.074","color":"#000000","totalSeconds":2})";

// Serves both as the upload and as the expected text after a restart, so the stored file is
// compared character by character.
std::string Document() { return engine::Dump(Json::array({Stroke, {{"_canvas", "#ffffff"}, {"_canvasImage", "#FFFFFF"}}})); }

// Solo games played by scripted players against a whole backend over loopback, as the client plays them: the REST
// calls with real tokens, the room read from the database, the drawings fetched from storage.
class SoloScriptedGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A capture has to be closed by GetCapturedStderr before another can begin. TearDown does
        // that even when the ASSERT below fails.
        testing::internal::CaptureStderr();  // the backend's log
        ASSERT_TRUE(StartBackend(true));
    }
    void TearDown() override
    {
        // Stopped while the capture is still on, so what the backend logs on its way down is
        // swallowed as well.
        backend.Stop();
        testing::internal::GetCapturedStderr();
    }

    // Starts the backend on the fixture's folder and renews base. A second start finds the data of
    // the first; if starting fails, base keeps its old value.
    bool StartBackend(bool instantBots)
    {
        backend::Backend::Options options;
        options.dataDir = folder.path() / "data";
        // A fixed seed, the same at each start, keeps the bot's choices from depending on a fresh
        // random state.
        options.seed = 5;
        options.instantBots = instantBots;
        if (!backend.Start(options))
            return false;
        // Peers take the URL without the four-character ending of the api URL.
        base = backend.Urls().api.substr(0, backend.Urls().api.size() - 4);
        return true;
    }

    // Polls on the real clock, because the backend works on its own while the test waits. The
    // condition is tested before the deadline, so one that already holds returns at once and one
    // that comes true during the last sleep still counts.
    static bool WaitFor(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    static Json Info(ScriptedPeer& peer, const std::string& room)
    {
        // Fetches the whole node at each call, so two calls may see different moments of the game.
        return peer.DbGet("asyncPlay/rooms/" + room + "/roomInfo");
    }

    // The drawing turn as the client plays it: the word, the strokes written to the room, the upload.
    static std::string Draw(ScriptedPeer& peer, const std::string& room)
    {
        // The room offers new words for each turn, so they are read here and not passed in.
        const Json words = Info(peer, room)["words"];
        const std::string word = words.is_array() ? words[0].get<std::string>() : words["0"].get<std::string>();
        // EXPECT is used throughout this helper because ASSERT needs a function that returns void,
        // and this one returns the word.
        EXPECT_EQ(peer.Api("asyncRooms", room, "selectWord",
                           {{"wordToGuess", word}, {"isCustomWord", false}, {"selectedWordPos", 0}})
                      .success(),
                  0);
        // A player's drawing lies under the player's own uid; the rules refuse a word written
        // under the other's.
        const std::string own = "asyncPlay/rooms/" + room + "/lastDrawingData/" + peer.Uid();
        EXPECT_EQ(peer.DbPut(own + "/word", word), 200);
        // The room's copy is an object keyed by _0 for the stroke, with the canvas colours beside
        // it, while the upload is an array.
        EXPECT_EQ(peer.DbPut(own + "/drawing", {{"_0", Stroke}, {"_canvas", "#ffffff"}, {"_canvasImage", "#FFFFFF"}}), 200);
        // Ends the turn and hands the room to the other player. The private games of these tests
        // pass through here with the same fields.
        const ScriptedPeer::Reply done = peer.Api(
            "asyncRooms", room, "drawingDone",
            {{"publicGamesPlayed", 0}, {"roomType", "public"}, {"isFirstGame", true}, {"word", word}, {"extra", "{}"},
             {"displayName", peer.Name()}, {"avatarUrl", "10"}, {"isNewGameRequestsAllowed", true}, {"opponentId", nullptr}},
            {{"drawingJson", Document()}, {"drawingImage", Png}});
        EXPECT_EQ(done.success(), 0) << done.body;
        // Handed back so that the other player can guess it or name it when giving up.
        return word;
    }

    // Returns the reply unchecked, so the caller decides whether to look at the success code, the
    // reward or both.
    static ScriptedPeer::Reply Guess(ScriptedPeer& peer, const std::string& room, const std::string& word)
    {
        return peer.Api("asyncRooms", room, "guessDone",
                        {{"roomType", "public"}, {"opponentId", ""}, {"wordGuessed", word}, {"displayName", peer.Name()},
                         {"avatarUrl", "10"}, {"isNewGameRequestsAllowed", true}});
    }

    static ScriptedPeer::Reply NewPublicGame(ScriptedPeer& peer)
    {
        // There is no room yet, so the call is addressed to the player; the new room's id comes
        // back in the reply.
        return peer.Api("asyncRooms", peer.Uid(), "createPublic",
                        {{"source", "newGamePopup"}, {"displayName", peer.Name()}, {"avatarUrl", "10"},
                         {"publicGamesPlayed", 0}});
    }

    // Ann and Bob sign up, Ann opens a private game with Bob and draws its first turn.
    static void PrivateGameDrawn(ScriptedPeer& ann, ScriptedPeer& bob, std::string& room, std::string& word)
    {
        // Results go out through the references because ASSERT needs a void function. A failure
        // leaves only this helper, hence the ASSERT_NO_FATAL_FAILURE around its calls.
        ASSERT_TRUE(ann.SignUpAndRegister("Ann"));
        ASSERT_TRUE(bob.SignUpAndRegister("Bob"));
        // Naming the opponent at creation puts Bob in the room without a join by code.
        const ScriptedPeer::Reply created = ann.Api("asyncRooms", ann.Uid(), "createPrivate",
                                                    {{"uid", ann.Uid()}, {"displayName", "Ann"}, {"avatarUrl", "10"},
                                                     {"opponentId", bob.Uid()}});
        ASSERT_EQ(created.success(), 0) << created.body;
        room = created.data()["roomId"].get<std::string>();
        word = Draw(ann, room);
    }

    static bool MyTurnTo(ScriptedPeer& peer, const std::string& room, const char* action)
    {
        // Both fields come from one read, so they belong to the same moment. A missing field
        // becomes an empty string and gives false.
        const Json info = Info(peer, room);
        return info.value("currentPlayer", "") == peer.Uid() && info.value("playerAction", "") == action;
    }

    // Declared before the backend and so destroyed after it: the folder outlives the server that
    // writes into it.
    testsupport::TempFolder folder{"quillora-solo-e2e"};
    backend::Backend backend;
    std::string base;
};

TEST_F(SoloScriptedGameTest, APlayerPlaysAWholePublicGameAgainstTheBot)
{
    ScriptedPeer ann(base);
    ASSERT_TRUE(ann.SignUpAndRegister("Ann"));
    const ScriptedPeer::Reply created = NewPublicGame(ann);
    ASSERT_EQ(created.success(), 0) << created.body;
    const std::string room = created.data()["roomId"].get<std::string>();
    const Json uids = created.data()["roomInfo"]["uids"];
    // The creator stands first in the list, the bot second.
    const std::string bot = uids[1].get<std::string>();
    ASSERT_EQ(bot.size(), 25u);

    const std::string word = Draw(ann, room);
    // The bot guesses and draws back; the lobby card shows ann's turn.
    ASSERT_TRUE(WaitFor([&] { return MyTurnTo(ann, room, "guessing"); })) << Info(ann, room);
    // The lobby has its own entry for the room under each player, apart from roomInfo, so the turn
    // has to show up there too.
    const Json entry = ann.DbGet("asyncPlay/activeRooms/" + ann.Uid() + "/publicRooms/" + room);
    EXPECT_TRUE(entry.contains("sortingKeyMyTurn")) << entry;
    EXPECT_EQ(entry["currentPlayer"], ann.Uid());

    // The reward of a guessed drawing, when the bot guessed (its seed decides).
    const Json pending = Info(ann, room)["pendingDrawRewardV2"];
    // Read before the reward is claimed, as the base of the check: 50 coins before must be 60
    // after.
    const int64_t coins = ann.DbGet("users/" + ann.Uid() + "/coins").get<int64_t>();
    // A reward waits under the drawer's uid only when the drawing was guessed; otherwise
    // guessFailed has to name the bot.
    if (pending.is_object() && pending.contains(ann.Uid())) {
        EXPECT_EQ(pending[ann.Uid()]["word"], word);
        ASSERT_EQ(ann.Api("asyncRooms", room, "processDrawReward", {{"isRewardFromAd", false}}).success(), 0);
        EXPECT_EQ(ann.DbGet("users/" + ann.Uid() + "/coins"), coins + 10);
    } else {
        EXPECT_EQ(Info(ann, room)["guessFailed"]["uid"], bot);
    }

    // The bot's drawing replays from storage, fetched without a token, and is guessed.
    const Json drawn = ann.DbGet("asyncPlay/rooms/" + room + "/lastDrawingData/" + bot);
    // The file name is built from the node's origRoomId, not from this room's id. Bot B,
    // origRoomId R and drawingId 7 give asyncPlay/drawingJson/B/R_drawing_7.
    const auto [status, document] = ann.StorageGet("asyncPlay/drawingJson/" + bot + "/" + drawn["origRoomId"].get<std::string>() +
                                                   "_drawing_" + drawn["drawingId"].get<std::string>());
    ASSERT_EQ(status, 200);
    const auto parsed = engine::ParseJson(document);
    // The parse result is tested first, since a document that cannot be parsed leaves nothing to
    // look into.
    ASSERT_TRUE(parsed && parsed->is_array() && !parsed->empty());
    const std::string botWord = Info(ann, room)["wordToGuess"].get<std::string>();
    // The word the room expects and the word stored with the drawing have to agree, or the right
    // guess would not fit the picture.
    EXPECT_EQ(drawn["word"], botWord);
    const ScriptedPeer::Reply guessed = Guess(ann, room, botWord);
    ASSERT_EQ(guessed.success(), 0) << guessed.body;
    EXPECT_EQ(guessed.data()["reward"]["coins"], 10);
    // Who guesses draws next, so the turn stays with ann and only the action changes.
    EXPECT_TRUE(MyTurnTo(ann, room, "drawing"));
}

TEST_F(SoloScriptedGameTest, TwoPlayersPlayAPrivateGameByRoomCode)
{
    ScriptedPeer ann(base), bob(base);
    ASSERT_TRUE(ann.SignUpAndRegister("Ann"));
    ASSERT_TRUE(bob.SignUpAndRegister("Bob"));
    // No opponent is named, so the room stays open for whoever brings its code.
    const ScriptedPeer::Reply created =
        ann.Api("asyncRooms", ann.Uid(), "createPrivate", {{"uid", ann.Uid()}, {"displayName", "Ann"}, {"avatarUrl", "10"}});
    ASSERT_EQ(created.success(), 0) << created.body;
    const std::string room = created.data()["roomId"].get<std::string>();
    const std::string code = created.data()["roomInfo"]["roomCode"].get<std::string>();
    const ScriptedPeer::Reply joined =
        bob.Api("asyncRooms", bob.Uid(), "joinPrivate", {{"roomCode", code}, {"displayName", "Bob"}, {"avatarUrl", "11"}});
    ASSERT_EQ(joined.success(), 0) << joined.body;
    const std::string word = Draw(ann, room);
    EXPECT_TRUE(MyTurnTo(bob, room, "guessing"));
    // Bob sends an emoji on ann's drawing and guesses it; ann may not write bob's drawing.
    EXPECT_EQ(bob.DbPut("asyncPlay/rooms/" + room + "/lastDrawingData/" + ann.Uid() + "/emoji", 101), 200);
    EXPECT_EQ(ann.DbPut("asyncPlay/rooms/" + room + "/lastDrawingData/" + bob.Uid() + "/word", "CAT"), 403);
    ASSERT_EQ(Guess(bob, room, word).success(), 0);
    // Bob has guessed and is now the drawer; his word is kept for ann's give-up.
    const std::string second = Draw(bob, room);
    EXPECT_TRUE(MyTurnTo(ann, room, "guessing"));
    ASSERT_EQ(ann.Api("asyncRooms", room, "giveUpGuessing",
                      {{"roomType", "private"}, {"opponentId", bob.Uid()}, {"displayName", "Ann"}, {"avatarUrl", "10"},
                       {"word", second}})
                  .success(),
              0);
    // The mark names the player who gave up, not the one who drew.
    EXPECT_EQ(Info(bob, room)["guessFailed"]["uid"], ann.Uid());
    // bob's "Continue" clears it; ann draws on.
    EXPECT_EQ(bob.DbDelete("asyncPlay/rooms/" + room + "/roomInfo/guessFailed"), 200);
    EXPECT_TRUE(Info(bob, room)["guessFailed"].is_null());
    // Giving up passes the pencil just as a right guess does: ann, who failed, draws next.
    EXPECT_TRUE(MyTurnTo(ann, room, "drawing"));
}

// The backend stops in the middle of a game and starts again on its data folder: every turn it acknowledged is
// there, the stored drawing too, the players' tokens still hold, and the game goes on.
TEST_F(SoloScriptedGameTest, AGameGoesOnAfterTheBackendRestarts)
{
    ScriptedPeer ann(base), bob(base);
    std::string room, word;
    ASSERT_NO_FATAL_FAILURE(PrivateGameDrawn(ann, bob, room, word));
    // It is Bob's turn and no bot takes part, so nothing changes the room between this snapshot
    // and the stop.
    const Json before = Info(ann, room);
    // Fetched before the stop, because it is part of the stored file's name looked up afterwards.
    const std::string drawingId =
        ann.DbGet("asyncPlay/rooms/" + room + "/lastDrawingData/" + ann.Uid() + "/drawingId").get<std::string>();

    backend.Stop();
    ASSERT_TRUE(StartBackend(true));
    // Peers keep their accounts and tokens and change only the address, so the reads below also
    // prove the old tokens.
    ann.MoveTo(base);
    bob.MoveTo(base);
    EXPECT_EQ(Info(bob, room), before);
    EXPECT_EQ(bob.StorageGet("asyncPlay/drawingJson/" + ann.Uid() + "/" + room + "_drawing_" + drawingId).second, Document());
    ASSERT_EQ(Guess(bob, room, word).success(), 0);
    EXPECT_TRUE(MyTurnTo(bob, room, "drawing"));
}

// The backend process dies without warning (SIGKILL) in the middle of a game: started again on its data folder it
// holds every turn it acknowledged, and the game goes on.
TEST_F(SoloScriptedGameTest, AGameGoesOnAfterTheBackendProcessIsKilled)
{
    // The fixture's backend has to be down first: the child opens the same data folder, and a fork
    // carries only the calling thread into the new process.
    backend.Stop();
    int ports[2];
    ASSERT_EQ(pipe(ports), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child runs a backend and nothing else. It does not come back to the test framework, so
    // the checks below run in the parent alone.
    if (child == 0) {
        close(ports[0]);
        backend::Backend killed;
        backend::Backend::Options options;
        options.dataDir = folder.path() / "data";
        options.seed = 5;
        options.instantBots = true;
        // Port 0 tells the parent that the start failed.
        uint16_t port = 0;
        // The number after the last colon is the port; stoi stops at the first character that is
        // no digit, so 8080 followed by a path gives 8080.
        if (killed.Start(options))
            port = static_cast<uint16_t>(std::stoi(killed.Urls().api.substr(killed.Urls().api.rfind(':') + 1)));
        (void)!write(ports[1], &port, sizeof port);
        // Keeps the process alive for its server until the signal ends it.
        for (;;)
            pause();
    }
    // With its own write end closed, the parent's read ends with 0 bytes if the child dies early,
    // instead of blocking for good.
    close(ports[1]);
    uint16_t port = 0;
    ASSERT_EQ(read(ports[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    close(ports[0]);
    ASSERT_NE(port, 0);
    // The fixture's base still belongs to the stopped backend, so the peers get the child's
    // address.
    const std::string childBase = "http://127.0.0.1:" + std::to_string(port);

    ScriptedPeer ann(childBase), bob(childBase);
    std::string room, word;
    ASSERT_NO_FATAL_FAILURE(PrivateGameDrawn(ann, bob, room, word));
    const Json before = Info(ann, room);

    // SIGKILL cannot be caught: no Stop, destructor or last flush runs, and only what was already
    // handed to the system can survive.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the process is really gone, so that two backends do not hold the data folder at
    // once.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));

    ASSERT_TRUE(StartBackend(true));
    ann.MoveTo(base);
    bob.MoveTo(base);
    // Compares the whole roomInfo, so a lost or half-written field would show.
    EXPECT_EQ(Info(bob, room), before);
    ASSERT_EQ(Guess(bob, room, word).success(), 0);
    EXPECT_TRUE(MyTurnTo(bob, room, "drawing"));
}

// A bot whose turn was pending when the backend stopped takes it once the backend is back.
TEST_F(SoloScriptedGameTest, TheBotTakesItsPendingTurnAfterARestart)
{
    backend.Stop();
    // The backend from SetUp plays bots at once and could finish the turn before the stop, so it
    // is replaced first.
    ASSERT_TRUE(StartBackend(false));  // the bot waits 20 s or more: the stop comes first
    ScriptedPeer ann(base);
    ASSERT_TRUE(ann.SignUpAndRegister("Ann"));
    const ScriptedPeer::Reply created = NewPublicGame(ann);
    ASSERT_EQ(created.success(), 0) << created.body;
    const std::string room = created.data()["roomId"].get<std::string>();
    Draw(ann, room);
    // Together these two checks show that the bot's guess is still pending when the backend goes
    // down.
    EXPECT_EQ(Info(ann, room)["playerAction"], "guessing");
    EXPECT_NE(Info(ann, room)["currentPlayer"], ann.Uid());

    backend.Stop();
    // Instant bots this time: the normal delay of 20 s or more would outlast the 10 s of WaitFor.
    ASSERT_TRUE(StartBackend(true));
    ann.MoveTo(base);
    // The turn comes back to ann only after the bot has both guessed and drawn, so the resumed
    // game ran through two steps.
    EXPECT_TRUE(WaitFor([&] { return MyTurnTo(ann, room, "guessing"); })) << Info(ann, room);
}

} // namespace
