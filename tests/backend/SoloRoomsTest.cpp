/*
 * Plays solo rooms through the HTTP API and checks what each request leaves behind in the room
 * record, both players' lobby entries, storage, coins and pushes. The tests set the server's clock
 * through nowMillis before a request, so sort keys and expiry times can be compared exactly. A
 * turn runs as selectWord, drawingDone, then guessDone or giveUpGuessing, after which the guesser
 * becomes the next drawer. Refused requests are checked by comparing a snapshot of the affected
 * trees before and after. The bot acts by itself on timers, so its test waits for the room to
 * reach the expected state.
 */
#include "tests/backend/SoloFixture.h"

#include <set>

namespace backendtest {
namespace {

using SoloRoomsTest = SoloFixture;

// The base time in milliseconds from which the tests count. Its value is large enough to need 64
// bits.
constexpr int64_t Start = 1'700'000'000'000;

// An offered word is a string of 3 to 8 capital letters. The type is checked first, so a missing
// node gives false and not a failed conversion.
bool IsOfferedWord(const Tree& word)
{
    if (!word.is_string())
        return false;
    const std::string text = word.get<std::string>();
    return text.size() >= 3 && text.size() <= 8 && text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
}

// Words come in groups of three. Zero is also a multiple of three, so the lower bound is needed to
// rule out an empty offer. The ASSERT leaves this helper alone, and the calling test goes on after
// it.
void ExpectWordsOffered(const Tree& words)
{
    ASSERT_TRUE(words.is_object()) << words;
    EXPECT_EQ(words.size() % 3, 0u) << words;
    EXPECT_GE(words.size(), 3u);
    for (const auto& [key, word] : words.items())
        EXPECT_TRUE(IsOfferedWord(word)) << word;
}

TEST_F(SoloRoomsTest, APublicGameStartsAgainstABotWhenNobodyWaits)
{
    Register("ann");
    // The clock must be set before the request, because the entry's sort key is computed from the
    // time at which the server handles it.
    nowMillis = Start;
    const Answer answer = Own("ann", "createPublic", PublicBody("ann"));
    ASSERT_EQ(answer.success(), 0) << answer.body;
    const std::string room = answer.data()["roomId"].get<std::string>();
    // Letters and digits alone can stand in a URL or a database path without escaping, and the
    // fixture pastes the room id straight into both.
    EXPECT_EQ(room.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);

    const Tree info = Info(room);
    // Slot 0 holds the player who asked for the room and slot 1 the opponent, so the bot's uid is
    // read from slot 1.
    const std::string bot = info["uids"]["1"].get<std::string>();
    EXPECT_EQ(bot.size(), 25u);
    EXPECT_EQ(info["uids"]["0"], "ann");
    EXPECT_EQ(info["roomType"], "public");
    EXPECT_EQ(info["currentPlayer"], "ann");
    EXPECT_EQ(info["playerAction"], "drawing");
    EXPECT_EQ(info["wordToGuess"], "");
    EXPECT_EQ(info["users"]["ann"], (Tree{{"displayName", "Player ann"}, {"avatarUrl", "10"}}));
    EXPECT_FALSE(info["users"][bot]["displayName"].get<std::string>().empty());
    EXPECT_EQ(info["streak"], (Tree{{"count", 0}, {"expiryTime", 0}}));
    // A state of "open" marks a private room that still lacks its second player. This room has
    // both players from the start, so the field is absent.
    EXPECT_FALSE(info.contains("state"));
    ExpectWordsOffered(info["words"]);
    // The reply carries the whole record, as the client fills the room from it.
    EXPECT_EQ(Tree(answer.data()["roomInfo"])["currentPlayer"], "ann");
    EXPECT_EQ(Tree(answer.data()["roomInfo"])["roomType"], "public");

    const Tree entry = Entry("ann", room);
    // The key is a fixed ceiling minus the time: 10,000,000,000,000 - 1,700,000,000,000 =
    // 8,300,000,000,000. A later turn gets a smaller key, so sorting upwards puts the newest
    // first.
    EXPECT_EQ(entry["sortingKeyMyTurn"], 10'000'000'000'000 - Start);
    // An entry carries one of the two sort keys, depending on whose turn it is. Both at once would
    // list the room under both headings.
    EXPECT_FALSE(entry.contains("sortingKeyOpponentsTurn"));
    EXPECT_EQ(entry["opponentId"], bot);
    // The entry repeats the opponent's name and picture from the room, so the two copies have to
    // agree.
    EXPECT_EQ(entry["opponentDisplayName"], info["users"][bot]["displayName"]);
    EXPECT_EQ(entry["opponentAvatarUrl"], info["users"][bot]["avatarUrl"]);
    EXPECT_EQ(entry["playerAction"], "drawing");
    EXPECT_EQ(entry["currentPlayer"], "ann");
    EXPECT_EQ(entry["streak"], (Tree{{"count", 0}, {"expiryTime", 0}}));
}

TEST_F(SoloRoomsTest, PublicMatchingPairsTwoWaitingPlayersAndNeverTwiceInOneRoom)
{
    Register("ann");
    Register("bob");
    Register("cat");
    // cat turns requests off and then asks before ann does. Matching that simply took the earliest
    // waiting player would give bob cat, so the pairing with ann below shows that the setting is
    // respected.
    Write("users/cat/isNewGameRequestsEnabled", false);
    ASSERT_EQ(Own("cat", "createPublic", PublicBody("cat")).success(), 0);
    ASSERT_EQ(Own("ann", "createPublic", PublicBody("ann")).success(), 0);
    // ann asked and allows requests; cat turned them off.
    const Answer bobs = Own("bob", "createPublic", PublicBody("bob"));
    ASSERT_EQ(bobs.success(), 0) << bobs.body;
    const std::string room = bobs.data()["roomId"].get<std::string>();
    // bob made the request that completed the pair, so he takes slot 0 and the first turn. ann
    // waits in the same room, with the key for the opponent's turn.
    EXPECT_EQ(Info(room, "uids"), (Tree{{"0", "bob"}, {"1", "ann"}}));
    EXPECT_EQ(Entry("ann", room)["sortingKeyOpponentsTurn"].is_number(), true);

    struct Case {
        const char* what;
        std::string uid, opponent;
        int code;
    };
    // Code 10 means the pair already has a room, and its reply names that room so the client can
    // open it. The last uid has 25 characters like a bot's, which shows that length alone does not
    // make a bot.
    const Case cases[] = {
        {"a recent player already played", "bob", "ann", 10},
        {"the caller's own uid", "bob", "bob", 1},
        {"a player who takes no new games", "bob", "cat", 1},
        {"an unknown player", "bob", "nobody", 1},
        {"a 25-character uid that is no bot", "bob", "QQQQQQQQQQQQQQQQQQQQQQQQQ", 1},
    };
    for (const auto& c : cases) {
        engine::Json body = PublicBody(c.uid);
        body["source"] = "recentUsers";
        body["opponentDetails"] = {{"uid", c.opponent}, {"displayName", "x"}, {"avatarUrl", "1"}};
        // The snapshot is taken anew for each case, so a change is pinned on the request that made
        // it.
        const Tree before = Everything();
        const Answer answer = Own(c.uid, "createPublic", body);
        EXPECT_EQ(answer.success(), c.code) << c.what << " " << answer.body;
        EXPECT_EQ(Everything(), before) << c.what;
        if (c.code == 10) {
            EXPECT_EQ(answer.data()["roomId"], room) << c.what;
        }
    }
}

TEST_F(SoloRoomsTest, PrivateRoomsOpenByCodeAndTheTurnWaitsForTheFriend)
{
    Register("ann");
    Register("bob");
    const std::string annPush = PushToken("ann");
    const Answer created = Own("ann", "createPrivate", {{"uid", "ann"}, {"displayName", "Ann"}, {"avatarUrl", "10"}});
    ASSERT_EQ(created.success(), 0) << created.body;
    const std::string room = created.data()["roomId"].get<std::string>();
    const std::string code = Info(room, "roomCode").get<std::string>();
    ASSERT_EQ(code.size(), 6u);
    // The first character is one of the digits 6 to 9, while the others may be any capital letter
    // or digit.
    EXPECT_NE(std::string("6789").find(code[0]), std::string::npos);
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos);
    const std::string url = Info(room, "roomUrl").get<std::string>();
    EXPECT_NE(url.find("async"), std::string::npos);
    EXPECT_NE(url.find("?roomCode=" + code), std::string::npos);
    EXPECT_EQ(Info(room, "state"), "open");
    EXPECT_EQ(Info(room, "uids"), (Tree{{"0", "ann"}}));
    // The code has its own record pointing to the room, which is how someone outside the room can
    // find it from the code alone.
    EXPECT_EQ(Read("server/roomCodes/" + code), (Tree{{"gameMode", "async"}, {"roomId", room}}));
    EXPECT_EQ(Call("bob", "getPrivateRoomGameMode", {{"roomCode", code}}, "helpers").data()["gameMode"], "async");
    // With the second seat empty, the creator's lobby entry has no opponent to name.
    EXPECT_FALSE(Entry("ann", room, "private").contains("opponentId"));

    // ann draws before anyone joined: nobody has the turn.
    const std::string word = DrawTurn("ann", room);
    // The action moves on to guessing although there is no one to guess, and the missing
    // currentPlayer is what marks the turn as waiting. joinPrivate fills it in below.
    EXPECT_FALSE(Info(room).contains("currentPlayer"));
    EXPECT_EQ(Info(room, "playerAction"), "guessing");
    EXPECT_EQ(Pushed(annPush), 0u);

    // The code is typed in lower case; bob joins and the drawing waits for him.
    std::string typed = code;
    // The cast to unsigned char is required because tolower is undefined for negative values,
    // which a plain char may hold.
    for (auto& c : typed)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Answer joined = Own("bob", "joinPrivate", {{"roomCode", typed}, {"displayName", "Bob"}, {"avatarUrl", "11"}});
    ASSERT_EQ(joined.success(), 0) << joined.body;
    EXPECT_EQ(Info(room, "uids"), (Tree{{"0", "ann"}, {"1", "bob"}}));
    // Taking the second seat removes the open state, and the turn that waited passes to the player
    // who joined.
    EXPECT_FALSE(Info(room).contains("state"));
    EXPECT_EQ(Info(room, "currentPlayer"), "bob");
    EXPECT_EQ(Info(room, "users")["bob"], (Tree{{"displayName", "Bob"}, {"avatarUrl", "11"}}));
    EXPECT_EQ(Entry("ann", room, "private")["opponentId"], "bob");
    EXPECT_EQ(Entry("ann", room, "private")["opponentDisplayName"], "Bob");
    EXPECT_TRUE(Entry("ann", room, "private").contains("sortingKeyOpponentsTurn"));
    EXPECT_TRUE(Entry("bob", room, "private").contains("sortingKeyMyTurn"));
    // The creator hears of the join. This is her first push, since her drawing had nobody to go to
    // and caused none.
    EXPECT_EQ(Pushed(annPush), 1u);
    // Accepting the guess proves that the drawing made before the join is a real turn for bob and
    // not just a changed field.
    EXPECT_EQ(RoomCall("bob", room, "guessDone", GuessBody("bob", word)).success(), 0);

    // Joining again answers the room; a third player finds it full; a bad code is refused.
    Register("cat");
    // Joining is repeatable for a player already seated: bob gets success again, while cat gets
    // code 1 for the same code because both seats are taken.
    EXPECT_EQ(Own("bob", "joinPrivate", {{"roomCode", code}, {"displayName", "Bob"}, {"avatarUrl", "11"}}).success(), 0);
    EXPECT_EQ(Own("cat", "joinPrivate", {{"roomCode", code}, {"displayName", "Cat"}, {"avatarUrl", "11"}}).success(), 1);
    EXPECT_EQ(Own("cat", "joinPrivate", {{"roomCode", "9ZZZZZ"}, {"displayName", "Cat"}, {"avatarUrl", "1"}}).success(), 1);
    // A friend's room seats both at once; a second one for the pair is refused with the first.
    const Answer friendRoom = Own("ann", "createPrivate",
                                  {{"uid", "ann"}, {"displayName", "Ann"}, {"avatarUrl", "10"}, {"opponentId", "cat"}});
    ASSERT_EQ(friendRoom.success(), 0) << friendRoom.body;
    const std::string second = friendRoom.data()["roomId"].get<std::string>();
    EXPECT_EQ(Info(second, "uids"), (Tree{{"0", "ann"}, {"1", "cat"}}));
    // Naming the opponent at creation skips the open stage, so cat is seated without entering a
    // code.
    EXPECT_FALSE(Info(second).contains("state"));
    const Answer again = Own("cat", "createPrivate",
                             {{"uid", "cat"}, {"displayName", "Cat"}, {"avatarUrl", "10"}, {"opponentId", "ann"}});
    // The second request comes from the other player, with the two uids swapped. The pair is
    // recognised in either order, and the reply leads to the existing room.
    EXPECT_EQ(again.success(), 10);
    EXPECT_EQ(again.data()["roomId"], second);

    // An own word in a private room arrives upper-cased; the drawing names it as it was typed.
    ASSERT_EQ(RoomCall("ann", second, "selectWord", {{"wordToGuess", "KOALA"}, {"isCustomWord", true}, {"selectedWordPos", -1}})
                  .success(),
              0);
    EXPECT_EQ(Info(second, "wordToGuess"), "KOALA");
    // The drawing is accepted with "Koala" although the room holds "KOALA", so the two words are
    // compared without regard to letter case.
    EXPECT_EQ(SubmitDrawing("ann", second, "Koala").success(), 0);
    EXPECT_EQ(Info(second, "currentPlayer"), "cat");
}

// One room between two people, turn by turn: what each request writes, the lobby's sort keys, the pushes.
TEST_F(SoloRoomsTest, TurnsWriteTheRoomBothLobbiesAndPushTheNextPlayer)
{
    Register("ann");
    Register("bob");
    const std::string annPush = PushToken("ann");
    const std::string bobPush = PushToken("bob");
    nowMillis = Start;
    const std::string room = PrivateRoom("ann", "bob");
    EXPECT_EQ(Pushed(annPush), 1u);  // bob joined

    // Every step below gets its own time, so a sort key or drawing id shows which request wrote
    // it.
    nowMillis = Start + 1000;
    const std::string word = SelectFirstWord("ann", room);
    EXPECT_EQ(Info(room, "wordToGuess"), word);
    // Choosing a word alone writes no drawing data, so nothing can be looked up before the drawing
    // is submitted.
    EXPECT_TRUE(Read("asyncPlay/rooms/" + room + "/lastDrawingData/ann").is_null());

    nowMillis = Start + 5000;
    const Answer drawn = SubmitDrawing("ann", room, word);
    ASSERT_EQ(drawn.success(), 0) << drawn.body;
    const std::string drawingId = drawn.data()["drawingId"].get<std::string>();
    // The drawing id is the submission time in milliseconds as text, here "1700000005000". The
    // storage names and the art book key are built from the same id.
    EXPECT_EQ(drawingId, std::to_string(Start + 5000));
    // The storage objects, served without a token, before the turn record that names them.
    EXPECT_EQ(Download("asyncPlay/drawingJson/ann/" + room + "_drawing_" + drawingId),
              std::make_pair(200, OneStrokeDocument()));
    EXPECT_EQ(Download("asyncPlay/drawingImage/ann/" + room + "_drawing_" + drawingId), std::make_pair(200, TinyPng()));
    // An id that was never submitted gives 404, so the two downloads above did find stored
    // objects.
    EXPECT_EQ(Download("asyncPlay/drawingJson/ann/" + room + "_drawing_1").first, 404);
    EXPECT_EQ(Read("asyncPlay/rooms/" + room + "/lastDrawingData/ann/drawingId"), drawingId);
    EXPECT_EQ(Info(room, "currentPlayer"), "bob");
    EXPECT_EQ(Info(room, "playerAction"), "guessing");
    EXPECT_EQ(Info(room, "wordToGuess"), word);
    // The offer is removed once the drawing is in, and new words appear when the next drawer's
    // turn begins.
    EXPECT_FALSE(Info(room).contains("words"));
    EXPECT_EQ(Read("artBook/ann/" + drawingId),
              (Tree{{"sortingKey", 10'000'000'000'000 - (Start + 5000)}, {"roomId", room}, {"word", word}}));
    // The whole entry is compared, so a sortingKeyMyTurn left over from ann's own turn would fail
    // here.
    EXPECT_EQ(Entry("ann", room, "private"),
              (Tree{{"sortingKeyOpponentsTurn", 10'000'000'000'000 - (Start + 5000)},
                    {"opponentId", "bob"},
                    {"opponentDisplayName", "Player bob"},
                    {"opponentAvatarUrl", "11"},
                    {"playerAction", "guessing"},
                    {"currentPlayer", "bob"},
                    {"streak", {{"count", 0}, {"expiryTime", 0}}}}));
    EXPECT_EQ(Entry("bob", room, "private")["sortingKeyMyTurn"], 10'000'000'000'000 - (Start + 5000));
    EXPECT_FALSE(Entry("bob", room, "private").contains("sortingKeyOpponentsTurn"));
    EXPECT_EQ(Pushed(bobPush), 1u);
    // The count still stands at the one push from bob's join: a player is not notified of her own
    // drawing.
    EXPECT_EQ(Pushed(annPush), 1u);

    nowMillis = Start + 9000;
    // The balance is read just before the guess, so the check depends on the reward and not on the
    // coins a new account starts with.
    const int64_t bobCoins = UserAt("bob", "coins").get<int64_t>();
    const Answer guessed = RoomCall("bob", room, "guessDone", GuessBody("bob", word));
    ASSERT_EQ(guessed.success(), 0) << guessed.body;
    EXPECT_EQ(guessed.data()["reward"]["coins"], 10);
    EXPECT_EQ(UserAt("bob", "coins"), bobCoins + 10);
    // The guesser is paid at once, but the drawer's reward waits in the room until she claims it.
    // It is stored with both amounts because the choice between 20 with an ad and 10 without comes
    // with the claim.
    EXPECT_EQ(Info(room, "pendingDrawRewardV2"),
              (Tree{{"ann", {{"coinsWithAd", 20}, {"coinsWithoutAd", 10}, {"word", word}}}}));
    // The expiry is in seconds while the clock is in milliseconds: 1,700,000,009,000 / 1000 +
    // 86,400 = 1,700,086,409, which is 24 hours after the guess.
    const Tree streak = {{"count", 1}, {"expiryTime", (Start + 9000) / 1000 + 24 * 3600}};
    EXPECT_EQ(Info(room, "streak"), streak);
    EXPECT_EQ(Entry("ann", room, "private")["streak"], streak);
    EXPECT_EQ(Entry("bob", room, "private")["streak"], streak);
    // The turn stays with bob and only the action changes, because the player who guessed draws
    // next.
    EXPECT_EQ(Info(room, "currentPlayer"), "bob");
    EXPECT_EQ(Info(room, "playerAction"), "drawing");
    EXPECT_EQ(Info(room, "wordToGuess"), "");
    ExpectWordsOffered(Info(room, "words"));
    EXPECT_EQ(Entry("bob", room, "private")["sortingKeyMyTurn"], 10'000'000'000'000 - (Start + 9000));
    EXPECT_EQ(Entry("ann", room, "private")["sortingKeyOpponentsTurn"], 10'000'000'000'000 - (Start + 9000));
    EXPECT_EQ(Pushed(annPush), 2u);

    // The drawer claims the reward once.
    const int64_t annCoins = UserAt("ann", "coins").get<int64_t>();
    const Answer claimed = RoomCall("ann", room, "processDrawReward", {{"isRewardFromAd", true}});
    ASSERT_EQ(claimed.success(), 0) << claimed.body;
    EXPECT_EQ(UserAt("ann", "coins"), annCoins + 20);
    // Claiming removes the pending reward, and that removal is what makes a second claim fail,
    // whichever way it asks to be paid.
    EXPECT_TRUE(Info(room, "pendingDrawRewardV2").is_null());
    EXPECT_EQ(RoomCall("ann", room, "processDrawReward", {{"isRewardFromAd", false}}).success(), 1);
    EXPECT_EQ(UserAt("ann", "coins"), annCoins + 20);

    // bob draws, ann gives up: the streak ends and ann draws next.
    nowMillis = Start + 20000;
    const std::string second = DrawTurn("bob", room);
    EXPECT_EQ(Pushed(annPush), 3u);
    nowMillis = Start + 30000;
    const Answer gaveUp = RoomCall("ann", room, "giveUpGuessing",
                                   {{"roomType", "private"}, {"opponentId", "bob"}, {"displayName", "Ann"},
                                    {"avatarUrl", "10"}, {"word", second}});
    ASSERT_EQ(gaveUp.success(), 0) << gaveUp.body;
    // guessFailed keeps the word and who failed, since giving up clears the way for a new turn in
    // the same request.
    EXPECT_EQ(Info(room, "guessFailed"), (Tree{{"word", second}, {"uid", "ann"}}));
    EXPECT_EQ(Info(room, "streak"), (Tree{{"count", 0}, {"expiryTime", 0}}));
    EXPECT_EQ(Info(room, "currentPlayer"), "ann");
    EXPECT_EQ(Info(room, "playerAction"), "drawing");
    // A drawing that was not guessed earns its drawer nothing, so no reward is left pending.
    EXPECT_TRUE(Info(room, "pendingDrawRewardV2").is_null());
    EXPECT_EQ(Pushed(bobPush), 2u);  // ann's drawing and her give-up
    EXPECT_EQ(Entry("ann", room, "private")["sortingKeyMyTurn"], 10'000'000'000'000 - (Start + 30000));

    // Each push opens the room it names.
    const auto messages = Messages(bobPush, 2);
    // This has to stop the test on a mismatch, because the loop indexes a fixed array of two texts
    // by message number.
    ASSERT_EQ(messages.size(), 2u);
    // The name in each text is the displayName sent with that request: the drawing helper sends
    // "Player ann", the give-up above sends "Ann".
    const char* bodies[] = {"Player ann sent you a drawing!", "Ann could not guess your drawing"};
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(Tree(messages[i]["data"]), (Tree{{"action", "enterRoom"}, {"roomType", "async"}, {"roomId", room}}));
        EXPECT_EQ(messages[i]["notification"]["body"], bodies[i]);
    }
}

TEST_F(SoloRoomsTest, StreaksGrowBeforeTheirEndAndTheTimerEndsThem)
{
    Register("ann");
    Register("bob");
    nowMillis = Start;
    const std::string room = PrivateRoom("ann", "bob");
    struct Step {
        const char* what;
        // Counted from the start of the test and not from the step before, so the steps must be
        // listed in rising order.
        int64_t atSeconds;  // after the start
        int64_t count;
    };
    // Each step: whoever has the turn draws, the other guesses right at the given time.
    const Step steps[] = {
        {"the first correct guess", 10, 1},
        {"before the end", 20 * 3600, 2},
        {"after the end: a new streak", 20 * 3600 + 25 * 3600, 1},
    };
    for (const auto& step : steps) {
        nowMillis = Start + step.atSeconds * 1000;
        // The sweep is called by hand once the clock has moved, so the test does not depend on
        // when the server's own timer fires.
        OnStrand([&] { soloApi->Rules().Sweep(); });
        // The drawer is read from the room because the roles swap after each correct guess: ann
        // draws first, then bob, then ann again.
        const std::string drawer = Info(room, "currentPlayer").get<std::string>();
        const std::string guesser = drawer == "ann" ? "bob" : "ann";
        const std::string word = DrawTurn(drawer, room);
        ASSERT_EQ(RoomCall(guesser, room, "guessDone", GuessBody(guesser, word)).success(), 0) << step.what;
        EXPECT_EQ(Info(room, "streak")["count"], step.count) << step.what;
    }
    // A streak whose end passed is ended by the timer in the room and both lobby entries.
    nowMillis = nowMillis.load() + 25 * 3600 * 1000LL;
    OnStrand([&] { soloApi->Rules().Sweep(); });
    const Tree ended = {{"count", 0}, {"expiryTime", 0}};
    EXPECT_EQ(Info(room, "streak"), ended);
    EXPECT_EQ(Entry("ann", room, "private")["streak"], ended);
    EXPECT_EQ(Entry("bob", room, "private")["streak"], ended);
}

// Every refusal answers a code and a reason and changes no node.
TEST_F(SoloRoomsTest, RefusalsChangeNothing)
{
    Register("ann");
    Register("bob");
    Register("eve");
    // The two rooms rest at different stages. In the public one ann still has to choose a word,
    // while in the private one bob chooses his just below and owes a drawing. Each case relies on
    // its room staying at that stage.
    const std::string pub = PublicRoom("ann", Bot);
    const std::string priv = PrivateRoom("bob", "eve");
    // The word at place 1 is taken so that the same word sent with place 0 tests the position and
    // not the word.
    const std::string offered = Info(pub, "words")["1"].get<std::string>();
    // This has the shape of a valid word, so it can be refused only for not being among those
    // offered.
    const std::string notOffered = "ZZZZ";
    const std::string privWord = SelectFirstWord("bob", priv);
    auto select = [](const std::string& word, bool custom, int pos) {
        return engine::Json{{"wordToGuess", word}, {"isCustomWord", custom}, {"selectedWordPos", pos}};
    };
    std::string big = TinyPng();
    // Padding the small picture leaves its signature and header intact, so going one byte over the
    // limit is the only thing wrong with it.
    big.resize(backend::SoloRules::PictureBytes + 1, 'x');
    struct Case {
        const char* what;
        std::string uid, room, operation;
        engine::Json body;
        std::map<std::string, std::string> files;
        // In this table 2 goes with missing, malformed or oversized fields and files, and 1 with
        // requests that are readable but break a rule of the game or do not fit the room.
        int code;
    };
    const std::map<std::string, std::string> good = {{"drawingJson", OneStrokeDocument()}, {"drawingImage", TinyPng()}};
    // Copies the valid pair of files and replaces one of them, so each case has a single fault.
    // The copy keeps the shared set unchanged for later cases.
    auto with = [&](const char* name, std::string bytes) {
        auto files = good;
        files[name] = std::move(bytes);
        return files;
    };
    const Case cases[] = {
        {"an unknown room", "ann", "NoSuchRoom", "selectWord", select(offered, false, 1), {}, 1},
        {"a player not in the room", "eve", pub, "selectWord", select(offered, false, 1), {}, 1},
        {"the wrong player's turn", "eve", priv, "drawingDone", DrawingBody("eve", privWord), good, 1},
        {"a word not offered", "ann", pub, "selectWord", select(notOffered, false, 1), {}, 1},
        {"a word at another place", "ann", pub, "selectWord", select(offered, false, 0), {}, 1},
        {"a custom word in a public room", "ann", pub, "selectWord", select("CAT", true, -1), {}, 1},
        {"a custom word too long", "bob", priv, "selectWord", select("ELEPHANTS", true, -1), {}, 1},
        {"a second word", "bob", priv, "selectWord", select(privWord, false, 0), {}, 1},
        {"a drawing before a word", "ann", pub, "drawingDone", DrawingBody("ann", offered), good, 1},
        {"a drawing of another word", "bob", priv, "drawingDone", DrawingBody("bob", "OTHER"), good, 1},
        {"no picture", "bob", priv, "drawingDone", DrawingBody("bob", privWord), {{"drawingJson", OneStrokeDocument()}}, 2},
        {"a drawing that is no JSON", "bob", priv, "drawingDone", DrawingBody("bob", privWord), with("drawingJson", "[{"), 2},
        {"a drawing that is no list", "bob", priv, "drawingDone", DrawingBody("bob", privWord),
         with("drawingJson", R"({"a":1})"), 2},
        {"a drawing without strokes", "bob", priv, "drawingDone", DrawingBody("bob", privWord),
         with("drawingJson", R"([{"_canvas":"#000000"}])"), 2},
        {"a drawing nested too deeply", "bob", priv, "drawingDone", DrawingBody("bob", privWord),
         with("drawingJson", "[{\"points\":" + std::string(100, '[') + std::string(100, ']') + "}]"), 2},
        {"a stroke that is no object", "bob", priv, "drawingDone", DrawingBody("bob", privWord),
         with("drawingJson", R"(["[1,2]"])"), 2},
        {"a picture that is no PNG", "bob", priv, "drawingDone", DrawingBody("bob", privWord),
         with("drawingImage", "GIF89a............................"), 2},
        {"a picture over the bound", "bob", priv, "drawingDone", DrawingBody("bob", privWord), with("drawingImage", big), 2},
        {"a body without the word", "bob", priv, "drawingDone", {{"displayName", "B"}, {"avatarUrl", "1"}}, good, 2},
        {"a guess out of turn", "ann", pub, "guessDone", GuessBody("ann", offered), {}, 1},
        {"a give-up out of turn", "eve", priv, "giveUpGuessing", {{"displayName", "E"}, {"avatarUrl", "1"}}, {}, 1},
        {"a reward never earned", "ann", pub, "processDrawReward", {{"isRewardFromAd", true}}, {}, 1},
        {"a reward flag that is no bool", "ann", pub, "processDrawReward", {{"isRewardFromAd", "yes"}}, {}, 2},
        {"a nudge to a bot", "ann", pub, "nudgeUser",
         {{"selfDisplayName", "A"}, {"opponentId", Bot}, {"roomId", pub}, {"playerAction", "drawing"}}, {}, 1},
        {"a nudge on one's own turn", "bob", priv, "nudgeUser",
         {{"selfDisplayName", "B"}, {"opponentId", "eve"}, {"roomId", priv}, {"playerAction", "drawing"}}, {}, 1},
        {"a nudge to a stranger", "eve", priv, "nudgeUser",
         {{"selfDisplayName", "E"}, {"opponentId", "ann"}, {"roomId", priv}, {"playerAction", "drawing"}}, {}, 1},
        {"a deletion by an outsider", "ann", priv, "deleteRoom", nullptr, {}, 1},
        {"a drawing lookup for an outsider", "bob", priv, "getLatestDrawingIdInRoom", {{"uid", "ann"}, {"word", ""}}, {}, 1},
        {"a drawing lookup without drawings", "bob", priv, "getLatestDrawingIdInRoom", {{"uid", "eve"}, {"word", ""}}, {}, 1},
    };
    for (const auto& c : cases) {
        // The cases share the two rooms, so a refusal that changed something would also spoil the
        // cases after it. Comparing after every request shows which one did.
        const Tree before = Everything();
        const Answer answer = RoomCall(c.uid, c.room, c.operation, c.body, c.files);
        // A refusal is still an HTTP 200. The outcome is in the body, as a code and a reason for
        // the client to read.
        EXPECT_EQ(answer.status, 200) << c.what;
        EXPECT_EQ(answer.success(), c.code) << c.what << " " << answer.body;
        EXPECT_TRUE(answer.body["data"]["reason"].is_string()) << c.what;
        EXPECT_EQ(Everything(), before) << c.what;
    }
    // After the drawing, the same submission again is refused: nothing to draw.
    ASSERT_EQ(SubmitDrawing("bob", priv, privWord).success(), 0);
    // The first submission above succeeded, which also shows that the refused ones left bob's turn
    // usable. The snapshot is retaken here because that submission changed the trees.
    const Tree before = Everything();
    EXPECT_EQ(SubmitDrawing("bob", priv, privWord).success(), 1);
    // It is eve's turn now, so this is refused for the wrong word. The unchanged trees show that a
    // wrong guess does not cost her the turn.
    EXPECT_EQ(RoomCall("eve", priv, "guessDone", GuessBody("eve", "WRONG")).success(), 1);
    EXPECT_EQ(Everything(), before);
}

TEST_F(SoloRoomsTest, ADeletedRoomAnswersTwentyToItsPlayers)
{
    Register("ann");
    Register("bob");
    const std::string room = PrivateRoom("ann", "bob");
    // The code has to be read now, because deleting the room removes the record that holds it.
    const std::string code = Info(room, "roomCode").get<std::string>();
    // bob joined by code and did not create the room, so deletion is open to either player.
    ASSERT_EQ(RoomCall("bob", room, "deleteRoom").success(), 0);
    EXPECT_TRUE(Read("asyncPlay/rooms/" + room).is_null());
    EXPECT_TRUE(Entry("ann", room, "private").is_null());
    EXPECT_TRUE(Entry("bob", room, "private").is_null());
    // The code's own record goes with the room, so the code no longer leads anywhere.
    EXPECT_TRUE(Read("server/roomCodes/" + code).is_null());
    const Answer next = RoomCall("ann", room, "selectWord", {{"wordToGuess", "CAT"}, {"isCustomWord", true}, {"selectedWordPos", -1}});
    // ann was a player of the room, so she gets code 20 and learns that it was deleted. eve, who
    // never was, gets the same code 1 as for a room that does not exist.
    EXPECT_EQ(next.success(), 20);
    EXPECT_EQ(next.data()["reason"], "Room was deleted by your opponent");
    Register("eve");
    EXPECT_EQ(RoomCall("eve", room, "selectWord", {{"wordToGuess", "CAT"}, {"isCustomWord", true}, {"selectedWordPos", -1}}).success(), 1);
    // The pair may start again.
    EXPECT_EQ(PublicRoom("ann", "bob").empty(), false);
}

TEST_F(SoloRoomsTest, SortKeysStayDistinctWithinAList)
{
    Register("ann");
    // The clock stands still while three rooms are created, so keys computed from the time alone
    // would all be equal.
    nowMillis = Start;
    std::set<int64_t> keys;
    for (const auto& bot : {"AbotQuill0000000000000001", "CbotQuill0000000000000002", "EbotQuill0000000000000003"}) {
        const std::string room = PublicRoom("ann", bot);
        keys.insert(Entry("ann", room)["sortingKeyMyTurn"].get<int64_t>());
    }
    // The set drops duplicates, so three entries mean three different keys.
    EXPECT_EQ(keys.size(), 3u);
    // The largest key is the plain ceiling minus the time, so the server made the others distinct
    // by going down from it.
    EXPECT_EQ(*keys.rbegin(), 10'000'000'000'000 - Start);
}

TEST_F(SoloRoomsTest, TheBotGuessesAndDrawsBackThroughTheRules)
{
    Register("ann");
    const std::string annPush = PushToken("ann");
    struct Case {
        const char* what;
        double chance;
        bool right;
    };
    // Chances of 1 and 0 take the luck out of the bot's guess, so each branch below is certain to
    // be the one that happens.
    const Case cases[] = {{"a right guess", 1.0, true}, {"a give-up", 0.0, false}};
    for (const auto& c : cases) {
        OnStrand([&] { soloApi->Bot().SetGuessRightChance(c.chance); });
        // Each round uses a different bot, so PublicRoom opens a new room instead of meeting the
        // one left from the round before.
        const std::string bot = c.right ? "AbotQuill0000000000000001" : "ZbotQuill0000000000000006";
        const std::string room = PublicRoom("ann", bot);
        // Counted before ann draws, so the difference later covers just what the bot's own turn
        // sent.
        const size_t pushed = Pushed(annPush);
        const std::string word = DrawTurn("ann", room);
        // The bot takes two steps, answering and then drawing. Waiting for ann to have the turn
        // with guessing as the action means that both are done; checking the player alone could
        // stop too early.
        ASSERT_TRUE(WaitFor([&] { return Info(room, "currentPlayer") == "ann" && Info(room, "playerAction") == "guessing"; }))
            << c.what << " " << Info(room);
        if (c.right) {
            EXPECT_EQ(Info(room, "pendingDrawRewardV2")["ann"]["word"], word) << c.what;
            EXPECT_EQ(Info(room, "streak")["count"], 1) << c.what;
            // Besides its guess, the bot leaves a reaction on ann's drawing, stored as a whole
            // number.
            EXPECT_TRUE(Read("asyncPlay/rooms/" + room + "/lastDrawingData/ann/emoji").is_number_integer()) << c.what;
        } else {
            EXPECT_TRUE(Info(room, "pendingDrawRewardV2").is_null()) << c.what;
        }
        // Its drawing, in both forms the client reads.
        const Tree drawn = Read("asyncPlay/rooms/" + room + "/lastDrawingData/" + bot);
        const std::string botWord = drawn["word"].get<std::string>();
        EXPECT_EQ(Info(room, "wordToGuess"), botWord) << c.what;
        EXPECT_TRUE(soloApi->Rules().Roster().drawings.count(botWord)) << c.what;
        EXPECT_TRUE(drawn["drawing"].contains("0")) << c.what;
        EXPECT_TRUE(drawn["drawing"].contains("_canvas")) << c.what;
        EXPECT_EQ(drawn["origRoomId"], "botLibrary") << c.what;
        EXPECT_EQ(Download("asyncPlay/drawingJson/" + bot + "/botLibrary_drawing_" + drawn["drawingId"].get<std::string>()),
                  std::make_pair(200, soloApi->Rules().Roster().drawings.at(botWord)))
            << c.what;
        EXPECT_TRUE(Entry("ann", room).contains("sortingKeyMyTurn")) << c.what;
        // Its answer and its drawing each reach ann.
        EXPECT_EQ(Pushed(annPush), pushed + 2) << c.what;
        if (!c.right) {
            // The bot's give-up is recorded like a person's, with ann's word and the bot's uid. It
            // is still there after the bot has gone on to draw.
            EXPECT_EQ(Info(room, "guessFailed"), (Tree{{"word", word}, {"uid", bot}})) << c.what;
            // ann gives up too; the bot's next guess turn removes her guessFailed as its "Continue".
            ASSERT_EQ(RoomCall("ann", room, "giveUpGuessing", {{"displayName", "A"}, {"avatarUrl", "1"}}).success(), 0);
            EXPECT_EQ(Info(room, "guessFailed")["uid"], "ann");
            // ann can draw at once because giving up made her the next drawer.
            DrawTurn("ann", room);
            // Right after ann's drawing the turn is the bot's, so this cannot be satisfied by the
            // state left from before.
            ASSERT_TRUE(WaitFor([&] { return Info(room, "currentPlayer") == "ann" && Info(room, "playerAction") == "guessing"; }));
            // The chance is still 0, so the bot gives up again and its own uid stands where ann's
            // was.
            EXPECT_EQ(Info(room, "guessFailed")["uid"], bot);
        } else {
            EXPECT_EQ(RoomCall("ann", room, "guessDone", GuessBody("ann", botWord)).success(), 0) << c.what;
            // ann's reward from the bot's guess is still unclaimed and must survive her own guess.
            // A person whose drawing was guessed would get an entry beside it, but the bot gets
            // none.
            EXPECT_TRUE(Info(room, "pendingDrawRewardV2").contains("ann"));
            EXPECT_FALSE(Info(room, "pendingDrawRewardV2").contains(bot)) << "bots never claim";
        }
    }
}

TEST_F(SoloRoomsTest, DrawingLookupNudgesAndTheRecentPlayersRow)
{
    Register("ann");
    Register("bob");
    const std::string bobPush = PushToken("bob");
    nowMillis = Start;
    const std::string room = PrivateRoom("ann", "bob");
    const std::string first = DrawTurn("ann", room);
    const std::string id = Read("asyncPlay/rooms/" + room + "/lastDrawingData/ann/drawingId").get<std::string>();
    const Answer found = RoomCall("bob", room, "getLatestDrawingIdInRoom", {{"uid", "ann"}, {"word", first}});
    ASSERT_EQ(found.success(), 0) << found.body;
    // The reply is compared whole: it repeats the uid and word asked for and adds the id that was
    // read from the database above.
    EXPECT_EQ(found.data(), (engine::Json{{"uid", "ann"}, {"word", first}, {"drawingId", id}}));
    // Another word: the last drawing.
    EXPECT_EQ(RoomCall("bob", room, "getLatestDrawingIdInRoom", {{"uid", "ann"}, {"word", "NOPE"}}).data()["drawingId"], id);

    // ann waits for bob's guess: one nudge per 360 minutes.
    const engine::Json nudge = {{"selfDisplayName", "Ann"}, {"opponentId", "bob"}, {"roomId", room}, {"playerAction", "guessing"}};
    // bob already holds a push for ann's drawing, so the nudges are counted from here.
    const size_t before = Pushed(bobPush);
    EXPECT_EQ(RoomCall("ann", room, "nudgeUser", nudge).success(), 0);
    EXPECT_EQ(Pushed(bobPush), before + 1);
    // One minute short of the 360 counted from the first nudge, so this one is refused.
    nowMillis = Start + 359 * 60 * 1000;
    EXPECT_EQ(RoomCall("ann", room, "nudgeUser", nudge).success(), 1);
    // 361 minutes after the first nudge but just two after the refused one. Success shows that a
    // refused nudge does not start the wait again.
    nowMillis = Start + 361 * 60 * 1000;
    EXPECT_EQ(RoomCall("ann", room, "nudgeUser", nudge).success(), 0);
    EXPECT_EQ(Pushed(bobPush), before + 2);

    // ann's drawing listed her once among the recent players; bob's guess with requests off does not list him.
    int annSlots = 0;
    const Tree listed = Read("asyncPlay/recentUsers/users");
    // Each comparison adds 0 or 1, so the sum is the number of slots holding ann. One slot is
    // expected, and a duplicate would give 2.
    for (const auto& [key, slot] : listed.items())
        annSlots += slot["uid"] == "ann";
    EXPECT_EQ(annSlots, 1);
    engine::Json guess = GuessBody("bob", first);
    // The helper's body allows requests by default, so the flag is switched off here to make bob's
    // absence below mean something.
    guess["isNewGameRequestsAllowed"] = false;
    ASSERT_EQ(RoomCall("bob", room, "guessDone", guess).success(), 0);
    const Tree after = Read("asyncPlay/recentUsers/users");
    for (const auto& [key, slot] : after.items())
        EXPECT_NE(slot["uid"], "bob");
}

} // namespace
} // namespace backendtest
