#include "tests/backend/ApiFixture.h"

#include "backend/game/UserRules.h"

#include <chrono>
#include <thread>

namespace backendtest {
namespace {

using UserRulesTest = ApiFixture;

constexpr int64_t Interval = 30 * 60;

Tree Turns(int64_t count, int64_t next, bool infinite)
{
    return {{"count", count}, {"nextRefillTime", next}, {"isInfinite", infinite}};
}

// Each row: the stored turns, the clock, and the turns after the rules ran. Deadlines come from the stored
// times, so a backend that was down catches up on every refill it missed.
TEST_F(UserRulesTest, RefillsTurnsFromTheStoredTimes)
{
    const int64_t now = nowMillis.load() / 1000;
    struct Case {
        const char* what;
        engine::Json before;
        Tree after;
    };
    const Case cases[] = {
        {"below the maximum without a time: the first refill is set", Turns(2, 0, false),
         Turns(2, now + Interval, false)},
        {"not yet due", Turns(2, now + 5, false), Turns(2, now + 5, false)},
        {"due now", Turns(2, now, false), Turns(3, now + Interval, false)},
        {"two missed", Turns(1, now - Interval - 1, false), Turns(3, now + Interval - 1, false)},
        {"the last one reaches the maximum", Turns(4, now - 1, false), Turns(5, 0, false)},
        {"many missed stop at the maximum", Turns(0, now - 100 * Interval, false), Turns(5, 0, false)},
        {"at the maximum a stale time is cleared", Turns(5, now - 10, false), Turns(5, 0, false)},
        {"above the maximum is kept", Turns(9, 0, false), Turns(9, 0, false)},
    };
    for (const auto& c : cases) {
        const std::string uid = "r" + std::to_string(&c - cases);
        Register(uid);
        Write("users/" + uid + "/turns", c.before);
    }
    SweepTimers();
    for (const auto& c : cases)
        EXPECT_EQ(UserAt("r" + std::to_string(&c - cases), "turns"), c.after) << c.what;
}

TEST_F(UserRulesTest, UnlimitedTurnsAndVipPassesEndAtTheirTime)
{
    Register("ann");
    Write("users/ann/coins", 600);
    Write("users/ann/turns/count", 2);
    ASSERT_EQ(Call("ann", "buyTurn", {{"paymentMode", "coins"}, {"pack", "pack3"}}).success(), 0);
    Write("users/ann/inactiveVipPasses", 1);
    ASSERT_EQ(Call("ann", "activateVipPass").success(), 0);
    const int64_t start = nowMillis.load();

    nowMillis = start + (7 * 24 * 3600 - 1) * 1000;
    SweepTimers();
    EXPECT_EQ(UserAt("ann", "turns/isInfinite"), true);
    nowMillis = start + 7 * 24 * 3600 * 1000LL;
    SweepTimers();
    EXPECT_EQ(UserAt("ann", "turns"), Turns(2, nowMillis / 1000 + Interval, false));
    EXPECT_TRUE(Read("server/turnPasses/ann").is_null());
    EXPECT_TRUE(UserAt("ann", "vipPass").is_object());

    nowMillis = start + backend::UserRules::VipPassSeconds * 1000;
    SweepTimers();
    EXPECT_TRUE(UserAt("ann", "vipPass").is_null());
    EXPECT_TRUE(Read("users/ann").is_object());
}

// A pass that ended while the backend was down is removed by the first run of a new backend on the same data.
TEST_F(UserRulesTest, ANewRulesObjectGoesOnFromTheStoredTimes)
{
    Register("ann");
    Write("users/ann/vipPass", {{"expiry", nowMillis / 1000 - 1}, {"avatarBorderId", 0}, {"frameId", 0},
                                {"nameAnimationId", 0}});
    Write("users/ann/turns", Turns(3, nowMillis / 1000 - 1, false));
    OnStrand([&] {
        backend::UserRules restarted(*context);
        restarted.Sweep();
    });
    EXPECT_TRUE(UserAt("ann", "vipPass").is_null());
    EXPECT_EQ(UserAt("ann", "turns/count"), 4);
}

// The strand's timer runs the rules by itself once the earliest stored deadline comes.
TEST_F(UserRulesTest, TheTimerRefillsWithoutARequest)
{
    Register("ann");
    Write("users/ann/turns", Turns(3, nowMillis / 1000 + 1, false));
    SweepTimers();  // as after a request that moved the deadline
    nowMillis += 2000;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (UserAt("ann", "turns/count") != 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(UserAt("ann", "turns/count"), 4);
}

} // namespace
} // namespace backendtest
