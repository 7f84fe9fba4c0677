/*
 * Checks how VipUsers decides whether a player holds a VIP pass, by three routes: bots are judged
 * from their uid and the current room, the own uid from the live user record, and other players
 * from a database read that is cached on success. Each test sets the scene, record or server node
 * first, then asks, then runs frames where a read has to finish. GetPassDetails delivers through a
 * callback, while GetCachedDetails reports what can be told without a read.
 */
#include "VipFixture.h"

#include <optional>

using namespace quillora;
using menustest::VipTest;

namespace {

// The uids differ in the first character alone, so when '3' and 'F' get different verdicts nothing
// else can be the cause.
std::string Bot(char first) { return first + std::string(24, 'x'); }

// What GetPassDetails answered: none while nothing came back, else the details and the extras.
struct Answer {
    std::optional<VipPassDetails> details;
    engine::Json extras;
    // Tells no answer, one answer and a repeated answer apart, which details alone cannot do.
    int count = 0;
};

// The callback holds a reference, so the Answer passed in must outlive any read still pending for
// it.
VipUsers::PassCallback Into(Answer& answer)
{
    return [&answer](const VipPassDetails& details, const engine::Json& extras) {
        answer.details = details;
        answer.extras = extras;
        ++answer.count;
    };
}

class VipUsersTest : public VipTest {
protected:
    // In that scene (and multiplayer room type).
    void Enter(const std::string& scene, Constants::RoomType roomType = Constants::RoomType::Public)
    {
        app->LoadScene(scene);
        // Set after the scene load so that this value is the one in force when the test asks.
        Globals::RoomDetails.RoomType = roomType;
    }
    // Asks for uid and reports the answer, if any, after the frames a read takes.
    Answer Ask(const std::string& uid, engine::Json extras = {})
    {
        Answer answer;
        VipUsers::GetPassDetails(uid, Into(answer), std::move(extras));
        app->RunFrames(3);
        return answer;
    }
    bool LogHas(const std::string& part) const { return RestTest::LogHas(part); }
};

TEST_F(VipUsersTest, BotsAreVipByTheFirstCharacterOfTheirUidExceptInPrivateMultiplayerRooms)
{
    // Party and solo are paired with private room types on purpose: the room type may only count
    // in the GamePlay scene, so a '3' bot stays VIP in both.
    const struct {
        const char* what;
        std::string scene;
        Constants::RoomType roomType;
    } places[] = {
        {"party", Constants::SceneName::GamePlayParty, Constants::RoomType::PrivateCreated},
        {"solo", Constants::SceneName::GamePlaySolo, Constants::RoomType::PrivateJoined},
        {"public multiplayer", Constants::SceneName::GamePlay, Constants::RoomType::Public},
        {"private multiplayer", Constants::SceneName::GamePlay, Constants::RoomType::PrivateCreated},
        {"joined private multiplayer", Constants::SceneName::GamePlay, Constants::RoomType::PrivateJoined},
    };
    const struct {
        char first;
        bool vipOutsidePrivateRooms;
    } bots[] = {{'3', true}, {'E', true}, {'F', false}, {'k', false}};
    for (const auto& place : places) {
        Enter(place.scene, place.roomType);
        // Restates the rule under test: GamePlaySolo with PrivateJoined gives false here, GamePlay
        // with PrivateJoined gives true.
        const bool privateRoom = place.scene == Constants::SceneName::GamePlay &&
                                 place.roomType != Constants::RoomType::Public;
        for (const auto& bot : bots) {
            SCOPED_TRACE(std::string(place.what) + ", bot " + bot.first);
            const bool vip = bot.vipOutsidePrivateRooms && !privateRoom;
            EXPECT_EQ(VipUsers::IsBotVip(Bot(bot.first)), vip);
            Answer answer;
            // Called directly rather than through Ask, because Ask runs frames and would hide an
            // answer that came late.
            VipUsers::GetPassDetails(Bot(bot.first), Into(answer));
            ASSERT_TRUE(answer.details) << "a bot is answered at once";
            EXPECT_EQ(answer.details->IsActive, vip);
            EXPECT_EQ(answer.details->Expiry, 0);
            EXPECT_EQ(VipUsers::GetCachedDetails(Bot(bot.first))->IsActive, vip);
        }
    }
}

// Walks one bot through party, private and public rooms. The verdict has to turn from true to
// false and back, which a result remembered from the first ask would break.
TEST_F(VipUsersTest, ABotSeenAsVipInPartyIsNotVipInAPrivateRoomLater)
{
    Enter(Constants::SceneName::GamePlayParty);
    EXPECT_TRUE(Ask(Bot('3')).details->IsActive);
    Enter(Constants::SceneName::GamePlay, Constants::RoomType::PrivateCreated);
    EXPECT_FALSE(Ask(Bot('3')).details->IsActive);
    EXPECT_FALSE(VipUsers::GetCachedDetails(Bot('3'))->IsActive);
    Enter(Constants::SceneName::GamePlay, Constants::RoomType::Public);
    EXPECT_TRUE(Ask(Bot('3')).details->IsActive);
    EXPECT_TRUE(VipUsers::UserVipDetails.empty()) << "bots are judged, never stored";
}

TEST_F(VipUsersTest, APassNodeIsReadOnceAndKeptWithItsExtrasAndA64BitExpiry)
{
    // This expiry is above 2147483647, the largest signed 32-bit value, so narrowing it anywhere
    // on the way would change the number compared below.
    ServerSet("/users/player-2/vipPass", R"({"expiry": 4102444800, "frameId": 3})");
    Answer first;
    VipUsers::GetPassDetails("player-2", Into(first), engine::Json{{"row", 4}});
    EXPECT_EQ(first.count, 0) << "a real player is read from the database first";
    app->RunFrames(3);
    ASSERT_TRUE(first.details);
    EXPECT_TRUE(first.details->IsActive);
    EXPECT_EQ(first.details->Expiry, 4102444800);
    EXPECT_EQ(first.extras, (engine::Json{{"row", 4}}));

    // Cached: answered at once, without reading (a read would fail now), even after the node went away.
    DbClient().FailReads("/users/player-2", "offline");
    ServerSet("/users/player-2/vipPass", "null");
    Answer second;
    VipUsers::GetPassDetails("player-2", Into(second), engine::Json("again"));
    // No frame has run since the second ask, so a count of 1 means the callback ran inside the
    // call. The extras are those of this ask, not the ones passed with the first.
    ASSERT_EQ(second.count, 1);
    EXPECT_TRUE(second.details->IsActive);
    EXPECT_EQ(second.extras, engine::Json("again"));
    EXPECT_FALSE(LogHas("GetVipPassDetails task is faulted. Ignoring."));
    // The failure was set without a count, unlike the single one in the failed-read test, so it is
    // taken away explicitly.
    DbClient().ClearFailures();
}

TEST_F(VipUsersTest, APlayerWithoutAPassIsReadAtEveryAskAndNeverAnswered)
{
    // Finding no pass leaves no cache entry. If it were stored as inactive, the pass added below
    // would stay unseen.
    EXPECT_EQ(Ask("player-3").count, 0);
    EXPECT_EQ(VipUsers::GetCachedDetails("player-3"), std::nullopt);
    EXPECT_EQ(Ask("player-3").count, 0);

    // The next ask reads again, and finds the pass that started meanwhile.
    ServerSet("/users/player-3/vipPass", R"({"expiry": 1767400000})");
    Answer answer = Ask("player-3");
    ASSERT_EQ(answer.count, 1);
    EXPECT_EQ(answer.details->Expiry, 1767400000);
    EXPECT_EQ(VipUsers::GetCachedDetails("player-3")->Expiry, 1767400000);
}

TEST_F(VipUsersTest, AFailedReadIsLoggedAndNotAnsweredAndTheNextAskReadsAgain)
{
    ServerSet("/users/player-4/vipPass", R"({"expiry": 1767400000})");
    // The last argument limits the failure to one read, so the second ask reaches the node and
    // gets its answer.
    DbClient().FailReads("/users/player-4", "permission denied", 1);
    EXPECT_EQ(Ask("player-4").count, 0);
    EXPECT_TRUE(LogHas("GetVipPassDetails task is faulted. Ignoring."));
    EXPECT_EQ(Ask("player-4").count, 1);
}

TEST_F(VipUsersTest, AnAnswerForAnAskerThatIsGoneIsDropped)
{
    ServerSet("/users/player-5/vipPass", R"({"expiry": 1767400000})");
    Answer gone, kept;
    {
        // The asker ends with this block, before any frame has run, so its read is still open when
        // the owner disappears.
        engine::Lifetime asker;
        VipUsers::GetPassDetails("player-5", Into(gone), {}, engine::Owner(asker));
    }
    engine::Lifetime stays;
    // Same uid, but an owner that lives on: dropping the first answer must not cost the second
    // asker its own.
    VipUsers::GetPassDetails("player-5", Into(kept), {}, engine::Owner(stays));
    app->RunFrames(3);
    EXPECT_EQ(gone.count, 0);
    EXPECT_EQ(kept.count, 1);
}

TEST_F(VipUsersTest, UidsThatAreNotOneUserNodeAreNeitherReadNorAnswered)
{
    // A slash would make the uid address a node further down the path, so such a uid has to be
    // refused before a path is built from it.
    for (const char* uid : {"", "player-6/vipPass", "a.b", "#x"}) {
        SCOPED_TRACE(uid);
        EXPECT_EQ(Ask(uid).count, 0);
        EXPECT_EQ(VipUsers::GetCachedDetails(uid), std::nullopt);
    }
    EXPECT_TRUE(LogHas("GetVipPassDetails: not a user id: player-6/vipPass"));
}

TEST_F(VipUsersTest, TheOwnUidAlwaysAnswersTheLiveUserRecord)
{
    SetRecord(R"({"coins": 10})");
    // Without a pass the own uid is still answered, with inactive details, whereas another player
    // without a pass gets no callback.
    EXPECT_FALSE(Ask("uid-7").details->IsActive);
    SetRecord(R"({"coins": 10, "vipPass": {"expiry": 1767500000, "avatarBorderId": 2, "frameId": 5}})");
    Answer answer = Ask("uid-7");
    ASSERT_EQ(answer.count, 1);
    EXPECT_TRUE(answer.details->IsActive);
    EXPECT_EQ(answer.details->Expiry, 1767500000);
    EXPECT_EQ(answer.details->FrameId, 5);
    SetRecord(R"({"coins": 10})");
    EXPECT_FALSE(VipUsers::GetCachedDetails("uid-7")->IsActive) << "the pass ended on the server";

    // An entry stored for the own uid does not hide the record.
    VipUsers::CachePassData("uid-7", engine::Json{{"expiry", 5}});
    EXPECT_FALSE(VipUsers::GetCachedDetails("uid-7")->IsActive);
    VipUsers::ClearCache();
    EXPECT_EQ(VipUsers::UserVipDetails.count("uid-7"), 1u) << "nothing is cleared";
}

TEST_F(VipUsersTest, CachedPassDataReplacesAnEntry)
{
    // Given pass data makes an active entry even with an expiry as low as 77. Passing none
    // overwrites it with an inactive entry whose expiry is 0, rather than removing it.
    EXPECT_TRUE(VipUsers::CachePassData("player-8", engine::Json{{"expiry", 77}}).IsActive);
    EXPECT_EQ(VipUsers::GetCachedDetails("player-8")->Expiry, 77);
    EXPECT_FALSE(VipUsers::CachePassData("player-8", std::nullopt).IsActive);
    EXPECT_EQ(VipUsers::GetCachedDetails("player-8")->Expiry, 0);
    // Bot data uses the capitalised keys IsActive and Expiry, not the lower-case expiry of a pass
    // node. A bot that is not VIP yields none instead of an inactive object.
    EXPECT_EQ(VipUsers::GetBotPassData(Bot('3')), (engine::Json{{"IsActive", true}, {"Expiry", 0}}));
    EXPECT_EQ(VipUsers::GetBotPassData(Bot('k')), std::nullopt);
}

} // namespace
