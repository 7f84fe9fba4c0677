/*
 * Runs the coin, power-up, ad, turn and VIP operations through the API and checks each reply
 * together with the stored player record. A test registers its players, writes the balances it
 * needs straight into the tree, sends the request with Call and reads the result back with UserAt
 * or Read. A success value of 0 means done; in the refusal tables 1 mostly marks a request the
 * rules turn down and 2 one whose fields are missing, mistyped or unknown. Refusals are also
 * checked against a snapshot of the whole tree, because they must write nothing. The fixture's
 * clock stands still until a test moves it.
 */
#include "tests/backend/ApiFixture.h"

namespace backendtest {
namespace {

using UserEconomyTest = ApiFixture;

// Prices and counts come from assets/backend/metadata.json, the seeded document.
TEST_F(UserEconomyTest, PurchasesDebitTheMetadataPriceAndAddTheItem)
{
    struct Case {
        const char* what;
        engine::Json body;
        const char* key;
        // Lists read back from the tree are keyed by position, so a list of one colour is expected
        // as {{"0", "#3949AB"}}, although the tests write such lists as plain arrays.
        Tree after;
        int64_t cost;
    };
    // Expected counts include what registration gives: a new player holds 1 bomb, so 4 after pack2
    // means that the pack added 3. An emoji number may arrive as a number or as text, and a custom
    // colour sent in lower case must be stored in upper case.
    const Case cases[] = {
        {"a bomb pack", {{"item", "bombs"}, {"pack", "pack2"}, {"extra", "sync: 0, async: 1"}}, "bombs", 4, 120},
        {"a multiplier pack", {{"item", "2xMultipliers"}, {"pack", "pack1"}, {"extra", ""}}, "2xMultipliers", 2, 60},
        {"a guess pack", {{"item", "changeGuesses"}, {"pack", "pack4"}, {"extra", ""}}, "changeGuesses", 11, 270},
        {"a colour pack", {{"item", "colors"}, {"pack", "pack7"}, {"extra", ""}}, "colors", {{"0", "#3949AB"}}, 50},
        {"a custom colour", {{"item", "customColor"}, {"code", "#a1b2c3"}, {"extra", ""}}, "colors", {{"0", "#A1B2C3"}}, 200},
        {"an emoji by number", {{"item", "emojis"}, {"pack", 202}, {"extra", ""}}, "emojis",
         {{"0", 1}, {"1", 2}, {"2", 3}, {"3", 202}}, 30},
        {"an emoji by text", {{"item", "emojis"}, {"pack", "301"}, {"extra", ""}}, "emojis",
         {{"0", 1}, {"1", 2}, {"2", 3}, {"3", 301}}, 50},
        {"an avatar", {{"item", "avatars"}, {"pack", "205"}, {"extra", ""}}, "avatars", {{"0", 205}}, 300},
    };
    for (const auto& c : cases) {
        // The loop variable is a reference into the array, so the pointer difference is the row
        // index; iterating by value would break it. A separate player for each row keeps earlier
        // purchases out of later balances.
        const std::string uid = "u" + std::to_string(&c - cases);
        Register(uid);
        // Covers the dearest row, the avatar at 300, so the remainder shows the price charged:
        // 1000 - 120 = 880 for the bomb pack.
        Write("users/" + uid + "/coins", 1000);
        const Answer answer = Call(uid, "itemPurchased", c.body);
        EXPECT_EQ(answer.success(), 0) << c.what << " " << answer.body;
        EXPECT_EQ(UserAt(uid, c.key), c.after) << c.what;
        EXPECT_EQ(UserAt(uid, "coins"), 1000 - c.cost) << c.what;
    }
}

// An emoji list that lost the free ones gets them back with the purchase.
TEST_F(UserEconomyTest, EmojiPurchaseKeepsTheFreeEmojis)
{
    Register("ann");
    Write("users/ann/coins", 100);
    // Replaces the list from registration with one that lacks 1, 2 and 3.
    Write("users/ann/emojis", engine::Json::array({101}));
    ASSERT_EQ(Call("ann", "itemPurchased", {{"item", "emojis"}, {"pack", "102"}, {"extra", ""}}).success(), 0);
    // The position is the key, so this fixes the order too: the free emojis first, then the owned
    // 101, then the new 102.
    EXPECT_EQ(UserAt("ann", "emojis"), (Tree{{"0", 1}, {"1", 2}, {"2", 3}, {"3", 101}, {"4", 102}}));
}

// The rows share one player and must leave her unchanged, otherwise a later row would be refused
// for another reason than the one it names.
TEST_F(UserEconomyTest, PurchaseRefusals)
{
    Register("ann");
    Write("users/ann/coins", 100);
    // This is the colour pack7 sells. The pack costs 50 and ann has 100 coins, so ownership has to
    // be what refuses it.
    Write("users/ann/colors", engine::Json::array({"#3949AB"}));
    Write("users/ann/avatars", engine::Json::array({100}));
    struct Case {
        const char* what;
        engine::Json body;
        int code;
    };
    // The negative emoji checks that the sign is not dropped on the way to a lookup. The huge
    // avatar number does not fit in 64 bits, so it must fail as a number and not wrap round to
    // some other one.
    const Case cases[] = {
        {"not enough coins", {{"item", "bombs"}, {"pack", "pack4"}}, 1},
        {"an owned colour", {{"item", "colors"}, {"pack", "pack7"}}, 1},
        {"a free colour", {{"item", "customColor"}, {"code", "#e53935"}}, 1},
        {"a free colour's pack", {{"item", "colors"}, {"pack", "pack8"}}, 1},
        {"a free emoji", {{"item", "emojis"}, {"pack", 2}}, 1},
        {"an owned avatar", {{"item", "avatars"}, {"pack", "100"}}, 1},
        {"a basic avatar", {{"item", "avatars"}, {"pack", "12"}}, 1},
        {"an unknown item", {{"item", "hats"}, {"pack", "pack1"}}, 2},
        {"an unknown pack", {{"item", "bombs"}, {"pack", "pack9"}}, 2},
        {"an unknown emoji", {{"item", "emojis"}, {"pack", "999"}}, 2},
        {"a negative emoji", {{"item", "emojis"}, {"pack", -101}}, 2},
        {"a huge avatar number", {{"item", "avatars"}, {"pack", "99999999999999999999"}}, 2},
        {"a malformed colour", {{"item", "customColor"}, {"code", "red"}}, 2},
        {"a colour without its code", {{"item", "customColor"}}, 2},
        {"an item that is not text", {{"item", 4}, {"pack", "pack1"}}, 2},
        {"no pack", {{"item", "bombs"}}, 2},
        {"no body", nullptr, 2},
    };
    const Tree before = Read("");
    for (const auto& c : cases) {
        const Answer answer = Call("ann", "itemPurchased", c.body);
        EXPECT_EQ(answer.success(), c.code) << c.what;
        EXPECT_TRUE(answer.data()["reason"].is_string()) << c.what;
    }
    // One comparison after the loop covers all the rows: no coins taken, no item added and no
    // stray record anywhere in the tree.
    EXPECT_EQ(Read(""), before);
}

TEST_F(UserEconomyTest, CoinActionAndPowerUps)
{
    Register("ann");
    Write("users/ann/coins", 30);
    const engine::Json reveal = {{"action", "revealLetter"}, {"gameMode", "async"}, {"roomId", nullptr}};
    EXPECT_EQ(Call("ann", "coinAction", reveal).success(), 0);
    // The letter costs 25, so 30 becomes 5. That remainder is what makes the same request fail in
    // the first row of the table below.
    EXPECT_EQ(UserAt("ann", "coins"), 5);
    // Spends the single bomb a new player has, which sets up the row with no power-up left.
    EXPECT_EQ(Call("ann", "powerUpUsed", {{"powerUp", "bombs"}, {"roomId", "r1"}, {"gameMode", "async"}}).success(), 0);
    EXPECT_EQ(UserAt("ann", "bombs"), 0);

    struct Case {
        const char* what;
        const char* operation;
        engine::Json body;
        int code;
    };
    // These rows depend on the state left above, 5 coins and no bombs. Naming coins as a power-up
    // must fail even though the record holds a positive balance under that key.
    const Case cases[] = {
        {"coins below the price", "coinAction", reveal, 1},
        {"an action without a price", "coinAction", {{"action", "revealWord"}}, 2},
        {"an action that is not text", "coinAction", {{"action", 1}}, 2},
        {"no power-up left", "powerUpUsed", {{"powerUp", "bombs"}}, 1},
        {"an unknown power-up", "powerUpUsed", {{"powerUp", "coins"}}, 1},
        {"no power-up named", "powerUpUsed", engine::Json::object(), 2},
    };
    const Tree before = Read("");
    for (const auto& c : cases)
        EXPECT_EQ(Call("ann", c.operation, c.body).success(), c.code) << c.what;
    // This player was never registered; the comparison that follows also proves that the request
    // did not create a record.
    EXPECT_EQ(Call("nobody", "coinAction", reveal).success(), 1) << "no record";
    EXPECT_EQ(Read(""), before);
}

// The grant is exactly the offer the record showed; the next offer has one key, in the record and the reply.
TEST_F(UserEconomyTest, AdWatchedGrantsTheShownOffer)
{
    Register("ann");
    // A known offer replaces whatever registration left, so the grant can be computed: 1 bomb plus
    // 2 gives 3.
    Write("users/ann/nextAdReward", {{"bombs", 2}});
    Answer answer = Call("ann", "adWatched");
    ASSERT_EQ(answer.success(), 0);
    EXPECT_EQ(UserAt("ann", "bombs"), 3);
    const engine::Json next = answer.data()["nextAdReward"];
    ASSERT_TRUE(next.is_object());
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(UserAt("ann", "nextAdReward"), Tree(next));
    // The offer's key is also the name of the balance it pays into, so it serves as the path for
    // the reads below. The test does not assume which of the four kinds comes up.
    const std::string kind = next.begin().key();
    EXPECT_TRUE(kind == "coins" || kind == "bombs" || kind == "2xMultipliers" || kind == "changeGuesses") << kind;
    // Read before the second ad, because the balance depends on the kind drawn. The second grant
    // must equal the amount the first reply announced.
    const int64_t before = UserAt("ann", kind).get<int64_t>();
    ASSERT_EQ(Call("ann", "adWatched").success(), 0);
    EXPECT_EQ(UserAt("ann", kind).get<int64_t>(), before + next.begin().value().get<int64_t>());

    // No offer in the record: nothing granted, a first offer written.
    Write("users/ann/nextAdReward", nullptr);
    const Tree balances = Read("users/ann");
    answer = Call("ann", "adWatched");
    ASSERT_EQ(answer.success(), 0);
    // All four kinds are compared, since a wrong grant could land in any of them.
    for (const char* key : {"coins", "bombs", "2xMultipliers", "changeGuesses"})
        EXPECT_EQ(UserAt("ann", key), balances[key]) << key;
    EXPECT_EQ(UserAt("ann", "nextAdReward"), Tree(answer.data()["nextAdReward"]));
}

TEST_F(UserEconomyTest, InterstitialPaysTheMetadataRewardNotTheClaim)
{
    Register("ann");
    struct Case {
        int64_t adCount;
        int64_t claimed;
        int64_t granted;
    };
    // The rows follow 5 coins for each ad counted, up to 25: an adCount of 3 gives 15, while 40
    // with a claim of 999 still gives 25.
    const Case cases[] = {{1, 5, 5}, {3, 15, 15}, {5, 25, 25}, {40, 999, 25}};
    // One player goes through all the rows, so the expected balance accumulates: 5, 20, 45, 70.
    int64_t coins = 0;
    for (const auto& c : cases) {
        const Answer answer = Call("ann", "interstitialAdWatched",
                                   {{"coins", c.claimed}, {"gameMode", "async"}, {"adCount", c.adCount},
                                    {"extra", "sync: 0, async: 2"}});
        EXPECT_EQ(answer.success(), 0) << c.adCount;
        coins += c.granted;
        EXPECT_EQ(UserAt("ann", "coins"), coins) << c.adCount;
    }
    const Tree before = Read("");
    EXPECT_EQ(Call("ann", "interstitialAdWatched", {{"coins", 5}, {"gameMode", "async"}, {"adCount", 0}}).success(), 1);
    EXPECT_EQ(Call("ann", "interstitialAdWatched", {{"coins", 5}, {"adCount", "1"}}).success(), 2);
    // The claim does not set the payment, yet a negative one still makes the request malformed.
    // The 1e30 below is a valid JSON number that no 64-bit count can hold.
    EXPECT_EQ(Call("ann", "interstitialAdWatched", {{"coins", -5}, {"adCount", 1}}).success(), 2);
    EXPECT_EQ(Call("ann", "interstitialAdWatched", {{"coins", 5}, {"adCount", 1e30}}).success(), 2);
    EXPECT_EQ(Read(""), before);
}

TEST_F(UserEconomyTest, BuyTurnPacks)
{
    struct Case {
        const char* what;
        engine::Json body;
        int64_t countBefore;
        Tree turnsAfter;
        int64_t coinsAfter;
    };
    // Must equal the fixture's starting clock in seconds, because the expected refill times are
    // built from it.
    const int64_t now = 1'700'000'000;
    // The ad pack leaves 3 turns, below the maximum of 5, so a refill is due in 1800 seconds. The
    // coin packs may go past the maximum (4 + 3 = 7) and then no refill time is kept. The
    // unlimited pack sets the flag and leaves the count at 1.
    const Case cases[] = {
        {"the ad pack", {{"paymentMode", "ad"}, {"pack", "pack0"}, {"extra", ""}, {"gameMode", "unknown"}}, 2,
         {{"count", 3}, {"nextRefillTime", now + 1800}, {"isInfinite", false}}, 1000},
        {"three turns", {{"paymentMode", "coins"}, {"pack", "pack1"}, {"extra", ""}, {"gameMode", "unknown"}}, 4,
         {{"count", 7}, {"nextRefillTime", 0}, {"isInfinite", false}}, 900},
        {"ten turns", {{"paymentMode", "coins"}, {"pack", "pack2"}, {"extra", ""}, {"gameMode", "unknown"}}, 0,
         {{"count", 10}, {"nextRefillTime", 0}, {"isInfinite", false}}, 750},
        {"unlimited turns", {{"paymentMode", "coins"}, {"pack", "pack3"}, {"extra", ""}, {"gameMode", "unknown"}}, 1,
         {{"count", 1}, {"nextRefillTime", 0}, {"isInfinite", true}}, 400},
    };
    for (const auto& c : cases) {
        const std::string uid = "t" + std::to_string(&c - cases);
        Register(uid);
        Write("users/" + uid + "/coins", 1000);
        Write("users/" + uid + "/turns/count", c.countBefore);
        const Answer answer = Call(uid, "buyTurn", c.body);
        EXPECT_EQ(answer.success(), 0) << c.what << " " << answer.body;
        EXPECT_EQ(UserAt(uid, "turns"), c.turnsAfter) << c.what;
        EXPECT_EQ(UserAt(uid, "coins"), c.coinsAfter) << c.what;
    }
    // The row index makes t3 the buyer of the unlimited pack, so moving that row means changing
    // this path. The end of the seven days is stored outside the player's record.
    EXPECT_EQ(Read("server/turnPasses/t3"), now + 7 * 24 * 3600);
}

TEST_F(UserEconomyTest, BuyTurnRefusals)
{
    Register("ann");
    // Enough for pack1 at 100 but not for pack2 at 250, so the rows that pair a pack with the
    // wrong payment are not refused for lack of coins.
    Write("users/ann/coins", 150);
    Write("users/ann/turns/count", 1);
    // Gets no turns written, because registration already leaves a player at the maximum.
    Register("full");
    Write("users/full/coins", 1000);
    Register("inf");
    Write("users/inf/coins", 1000);
    // The count is 0 on purpose: the flag alone must make the purchase pointless.
    Write("users/inf/turns", {{"count", 0}, {"nextRefillTime", 0}, {"isInfinite", true}});
    struct Case {
        const char* what;
        std::string uid;
        engine::Json body;
        int code;
        const char* reason;  // null: any
    };
    const Case cases[] = {
        {"at the maximum", "full", {{"paymentMode", "coins"}, {"pack", "pack1"}}, 1, "Already at max"},
        {"unlimited", "inf", {{"paymentMode", "coins"}, {"pack", "pack1"}}, 1, "Already at max"},
        {"not enough coins", "ann", {{"paymentMode", "coins"}, {"pack", "pack2"}}, 1, "Not enough coins"},
        {"the ad pack for coins", "ann", {{"paymentMode", "coins"}, {"pack", "pack0"}}, 1, nullptr},
        {"a coin pack for an ad", "ann", {{"paymentMode", "ad"}, {"pack", "pack1"}}, 1, nullptr},
        {"an unknown pack", "ann", {{"paymentMode", "coins"}, {"pack", "pack7"}}, 2, nullptr},
        {"an unknown payment", "ann", {{"paymentMode", "card"}, {"pack", "pack1"}}, 2, nullptr},
        {"a numeric pack", "ann", {{"paymentMode", "coins"}, {"pack", 1}}, 2, nullptr},
        {"no body", "ann", nullptr, 2, nullptr},
    };
    const Tree before = Read("");
    for (const auto& c : cases) {
        const Answer answer = Call(c.uid, "buyTurn", c.body);
        EXPECT_EQ(answer.success(), c.code) << c.what;
        ASSERT_TRUE(answer.data()["reason"].is_string()) << c.what;
        if (c.reason) {
            EXPECT_EQ(answer.data()["reason"], c.reason) << c.what;
        }
    }
    EXPECT_EQ(Read(""), before);

    // An ad cannot be verified: back-to-back ad packs are refused until a little time has passed.
    const engine::Json ad = {{"paymentMode", "ad"}, {"pack", "pack0"}};
    EXPECT_EQ(Call("ann", "buyTurn", ad).success(), 0);
    EXPECT_EQ(Call("ann", "buyTurn", ad).success(), 1);
    // Only the first ad counted, 1 to 2; the refused one left the turns alone.
    EXPECT_EQ(UserAt("ann", "turns/count"), 2);
    nowMillis += 10'000;
    EXPECT_EQ(Call("ann", "buyTurn", ad).success(), 0);
    EXPECT_EQ(UserAt("ann", "turns/count"), 3);
}

TEST_F(UserEconomyTest, ActivateVipPass)
{
    Register("ann");
    const int64_t now = nowMillis / 1000;
    const int64_t days30 = 30 * 24 * 3600;
    const Tree before = Read("");
    Answer answer = Call("ann", "activateVipPass");
    EXPECT_EQ(answer.success(), 1);
    EXPECT_EQ(answer.data()["reason"], "No VIP pass to activate");
    EXPECT_EQ(Read(""), before);

    Write("users/ann/inactiveVipPasses", 2);
    ASSERT_EQ(Call("ann", "activateVipPass").success(), 0);
    EXPECT_EQ(UserAt("ann", "inactiveVipPasses"), 1);
    EXPECT_EQ(UserAt("ann", "vipPass"),
              (Tree{{"expiry", now + days30}, {"avatarBorderId", 0}, {"frameId", 0}, {"nameAnimationId", 0}}));
    // A second pass while one runs extends it.
    ASSERT_EQ(Call("ann", "activateVipPass").success(), 0);
    EXPECT_EQ(UserAt("ann", "inactiveVipPasses"), 0);
    // Nothing has moved the clock, so extending gives 60 days from now; starting afresh would give
    // 30.
    EXPECT_EQ(UserAt("ann", "vipPass/expiry"), now + 2 * days30);
}

} // namespace
} // namespace backendtest
