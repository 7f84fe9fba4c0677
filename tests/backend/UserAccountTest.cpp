/*
 * Sends account requests to the backend under test and checks both the reply code and what the
 * stored tree holds afterwards. A player's record lies under users/<uid>, while server/ holds
 * private data and lookups from invite ids, provider accounts and friends back to a uid, so many
 * tests check both sides. In the replies, 0 means accepted, 1 means a well-formed request that was
 * turned down, and 2 means a body that can't be used. Refusal tests take a snapshot of the whole
 * tree with Read("") and compare it at the end, so a stray write anywhere fails them.
 */
#include "tests/backend/ApiFixture.h"

#include <algorithm>

namespace backendtest {
namespace {

using UserAccountTest = ApiFixture;

// A complete guest registration that the server accepts. Tests copy it and change or erase single
// keys, so a refusal can be traced to the changed key.
engine::Json RegisterBody(const std::string& uid)
{
    return {{"uid", uid},          {"displayName", "Ann"}, {"avatarUrl", "10"},
            {"signInMode", "guest"}, {"socialLoginId", ""}, {"deviceId", TestDeviceId}};
}


// The tree is read right after the reply with no wait between, so a record written later than the
// answer would fail here.
TEST_F(UserAccountTest, RegisterWritesTheFirstRecordBeforeReplying)
{
    const Answer answer = Send(MakeRequest("/user/register", "ann", RegisterBody("ann")));
    ASSERT_EQ(answer.success(), 0) << answer.body;
    const Tree user = Read("users/ann");
    EXPECT_EQ(user["displayName"], "Ann");
    EXPECT_EQ(user["avatarUrl"], "10");
    EXPECT_EQ(user["deviceId"], DeviceId);
    for (const char* zero : {"coins", "trophies", "streakDayCount"})
        EXPECT_EQ(user[zero], 0) << zero;
    for (const char* one : {"bombs", "2xMultipliers", "changeGuesses"})
        EXPECT_EQ(user[one], 1) << one;
    EXPECT_EQ(user["isStreakBroken"], false);
    EXPECT_EQ(user["turns"], (Tree{{"count", 5}, {"nextRefillTime", 0}, {"isInfinite", false}}));
    // Lists are held in the tree as maps keyed by index, so the starting emojis 1, 2, 3 read back
    // under "0", "1" and "2".
    EXPECT_EQ(user["emojis"], (Tree{{"0", 1}, {"1", 2}, {"2", 3}}));
    // The key itself must be absent from a new record; an empty map stored under it would fail.
    EXPECT_FALSE(user.contains("colors"));
    EXPECT_FALSE(user.contains("avatars"));
    EXPECT_FALSE(user.contains("vipPass"));
    ASSERT_TRUE(user["nextAdReward"].is_object());
    EXPECT_EQ(user["nextAdReward"].size(), 1u);
    EXPECT_EQ(user["inviteLink"], "https://quillora.example.com/invite?type=invite&uid=ann");
    // The invite id is not known in advance, so the test checks its length and that the lookup
    // entry leads back to the uid.
    const std::string inviteId = user["inviteId"].get<std::string>();
    EXPECT_EQ(inviteId.size(), 8u);
    EXPECT_EQ(Read("server/inviteIds/" + inviteId), "ann");
    EXPECT_EQ(Read("server/users/ann/signInMode"), "guest");
    // An exact match works because the server takes its time from the fixture's nowMillis, not
    // from the system clock.
    EXPECT_EQ(Read("server/users/ann/createdAt"), nowMillis.load());
}

// A repeated registration must not reset progress: it answers 1, and the 77 coins and the old
// display name both stay.
TEST_F(UserAccountTest, RegisterKeepsAnExistingRecordAndAnswersOne)
{
    Register("ann");
    Write("users/ann/coins", 77);
    const Tree before = Read("");
    engine::Json body = RegisterBody("ann");
    body["displayName"] = "Someone else";
    const Answer answer = Send(MakeRequest("/user/register", "ann", body));
    EXPECT_EQ(answer.success(), 1);
    EXPECT_EQ(Read(""), before);
}

TEST_F(UserAccountTest, RegisterStoresTheProviderAndTheInstallSource)
{
    engine::Json body = RegisterBody("ann");
    body["signInMode"] = "google";
    body["socialLoginId"] = "g-123.45@x";
    body["source"] = "friendInvite";
    ASSERT_EQ(Send(MakeRequest("/user/register", "ann", body)).success(), 0);
    EXPECT_EQ(Read("server/users/ann/socialLoginId"), "g-123.45@x");
    EXPECT_EQ(Read("server/users/ann/source"), "friendInvite");
    // The account id becomes a key here, so characters other than letters and digits are written
    // as an underscore and their hex code: '-' is _2d, '.' is _2e and '@' is _40. The copy under
    // server/users is a value and keeps the raw text.
    EXPECT_EQ(Read("server/socialLogins/google/g_2d123_2e45_40x"), "ann");
}

TEST_F(UserAccountTest, RegisterRefusesMalformedBodiesWithoutChange)
{
    struct Case {
        const char* what;
        const char* key;
        engine::Json value;  // null: the key is left out
    };
    // Each row spoils one key of a valid body. The row that sets only the sign-in mode to a
    // provider relies on RegisterBody leaving socialLoginId empty.
    const Case cases[] = {
        {"no uid", "uid", nullptr},
        {"a numeric display name", "displayName", 5},
        {"a huge display name", "displayName", std::string(5000, 'a')},
        {"no avatar", "avatarUrl", nullptr},
        {"an unknown sign-in mode", "signInMode", "twitter"},
        {"a provider without its account id", "signInMode", "google"},
        {"a device id that is not text", "deviceId", engine::Json::array()},
        {"an old uid that is not text", "oldUid", 12},
    };
    const Tree before = Read("");
    for (const auto& c : cases) {
        engine::Json body = RegisterBody("ann");
        if (c.value.is_null())
            body.erase(c.key);
        else
            body[c.key] = c.value;
        const Answer answer = Send(MakeRequest("/user/register", "ann", body));
        EXPECT_EQ(answer.success(), 2) << c.what;
        EXPECT_TRUE(answer.data()["reason"].is_string()) << c.what;
    }
    EXPECT_EQ(Send(MakeRequest("/user/register", "ann")).success(), 2) << "an empty POST";
    // One comparison covers all the cases: a failure shows that some request wrote to the tree,
    // but not which one.
    EXPECT_EQ(Read(""), before);
}

// A forced fresh login names the lost uid: its balances come along to the device that held it, and only there.
TEST_F(UserAccountTest, RegisterWithAnOldUidMovesItsBalancesFromTheSameDeviceOnly)
{
    Register("old1");
    Write("users/old1/coins", 300);
    Write("users/old1/avatars", engine::Json::array({100}));
    Register("old2");
    Write("users/old2/coins", 500);
    // Changing the stored device id is what sets old2 apart from old1; both registration requests
    // below come from the test's own device.
    Write("users/old2/deviceId", "another-device");

    engine::Json body = RegisterBody("new1");
    body["oldUid"] = "old1";
    ASSERT_EQ(Send(MakeRequest("/user/register", "new1", body)).success(), 0);
    EXPECT_EQ(UserAt("new1", "coins"), 300);
    EXPECT_EQ(UserAt("new1", "avatars"), (Tree{{"0", 100}}));
    EXPECT_TRUE(Read("users/old1").is_null());

    // A foreign device does not make the registration fail. It still answers 0, but new2 starts
    // with 0 coins and old2 keeps its 500.
    body = RegisterBody("new2");
    body["oldUid"] = "old2";
    ASSERT_EQ(Send(MakeRequest("/user/register", "new2", body)).success(), 0);
    EXPECT_EQ(UserAt("new2", "coins"), 0);
    EXPECT_EQ(UserAt("old2", "coins"), 500);
}

// The caller is the new uid and the body names the old one. Besides the record, everything that
// points at the old uid has to follow: the invite id lookup, the friend entries and the private
// user data.
TEST_F(UserAccountTest, RestoreAccountMovesTheRecordToTheNewUid)
{
    Register("old");
    Write("users/old/coins", 120);
    // Read before the move, because users/old is gone afterwards.
    const std::string inviteId = UserAt("old", "inviteId").get<std::string>();
    Register("pal");
    ASSERT_EQ(Call("pal", "addFriend", {{"friendId", "old"}, {"friendInviteId", ""}, {"source", "inviteLink"}}).success(), 0);

    const Answer answer = Call("new", "restoreAccount", {{"oldUid", "old"}});
    ASSERT_EQ(answer.success(), 0) << answer.body;
    EXPECT_TRUE(Read("users/old").is_null());
    EXPECT_EQ(UserAt("new", "coins"), 120);
    // The invite id survives the move, but the link contains the uid and so has to be rebuilt for
    // the new one.
    EXPECT_EQ(UserAt("new", "inviteId"), inviteId);
    EXPECT_EQ(UserAt("new", "inviteLink"), "https://quillora.example.com/invite?type=invite&uid=new");
    EXPECT_EQ(Read("server/inviteIds/" + inviteId), "new");
    // Friendship is stored once under each player, so the uid must be replaced as a key in pal's
    // list and as the owner of the moved list.
    EXPECT_EQ(Read("server/friends/pal"), (Tree{{"new", true}}));
    EXPECT_EQ(Read("server/friends/new"), (Tree{{"pal", true}}));
    EXPECT_EQ(Read("server/users/new/signInMode"), "guest");
}

TEST_F(UserAccountTest, RestoreAccountRefusals)
{
    Register("old");
    Register("taken");
    Register("faraway");
    Write("users/faraway/deviceId", "another-device");
    struct Case {
        const char* what;
        std::string newUid;
        engine::Json body;
        int code;
    };
    // The slash is refused because a uid is one segment of a tree path. In the last row the old
    // account would qualify, so the refusal comes from the record that "taken" already has.
    const Case cases[] = {
        {"no body", "new", nullptr, 2},
        {"a numeric old uid", "new", {{"oldUid", 5}}, 2},
        {"an old uid with a slash", "new", {{"oldUid", "a/b"}}, 2},
        {"the caller's own uid", "old", {{"oldUid", "old"}}, 2},
        {"an old uid without a record", "new", {{"oldUid", "ghost"}}, 1},
        {"an account of another device", "new", {{"oldUid", "faraway"}}, 1},
        {"a new uid that already plays", "taken", {{"oldUid", "old"}}, 1},
    };
    const Tree before = Read("");
    for (const auto& c : cases) {
        const Answer answer = Call(c.newUid, "restoreAccount", c.body);
        EXPECT_EQ(answer.success(), c.code) << c.what;
        EXPECT_TRUE(answer.data()["reason"].is_string()) << c.what;
    }
    EXPECT_EQ(Read(""), before);
}

// The first link pays 100 coins, the same link again still answers 0 but pays nothing, and a
// second provider adds 400, which makes 500. The display name sent along does not replace the
// stored one.
TEST_F(UserAccountTest, AccountLinkedPaysOncePerProvider)
{
    Register("ann");
    const engine::Json link = {{"displayName", "Ann G"}, {"avatarUrl", "http://pic"}, {"signInMode", "google"},
                               {"socialLoginId", "g1"}};
    EXPECT_EQ(Call("ann", "accountLinked", link).success(), 0);
    EXPECT_EQ(UserAt("ann", "coins"), 100);
    EXPECT_EQ(Call("ann", "accountLinked", link).success(), 0);
    EXPECT_EQ(UserAt("ann", "coins"), 100);
    EXPECT_EQ(UserAt("ann", "displayName"), "Player ann");
    EXPECT_EQ(Read("server/users/ann/signInMode"), "google");

    engine::Json facebook = link;
    facebook["signInMode"] = "facebook";
    facebook["socialLoginId"] = "f1";
    EXPECT_EQ(Call("ann", "accountLinked", facebook).success(), 0);
    EXPECT_EQ(UserAt("ann", "coins"), 500);
    EXPECT_EQ(Read("server/socialLogins/facebook/f1"), "ann");
}

TEST_F(UserAccountTest, AccountLinkedRefusals)
{
    Register("ann");
    Register("bob");
    // Gives bob the identity that ann tries to claim below; without it that row would be an
    // ordinary first link.
    ASSERT_EQ(Call("bob", "accountLinked", {{"signInMode", "apple"}, {"socialLoginId", "a1"}}).success(), 0);
    struct Case {
        const char* what;
        std::string uid;
        engine::Json body;
        int code;
    };
    // "cid" is never registered, so its valid body fails with 1 for want of a record.
    const Case cases[] = {
        {"guest is no provider", "ann", {{"signInMode", "guest"}, {"socialLoginId", "x"}}, 2},
        {"no account id", "ann", {{"signInMode", "google"}, {"socialLoginId", ""}}, 2},
        {"a numeric account id", "ann", {{"signInMode", "google"}, {"socialLoginId", 9}}, 2},
        {"an identity another player holds", "ann", {{"signInMode", "apple"}, {"socialLoginId", "a1"}}, 1},
        {"no record", "cid", {{"signInMode", "google"}, {"socialLoginId", "c1"}}, 1},
    };
    const Tree before = Read("");
    for (const auto& c : cases)
        EXPECT_EQ(Call(c.uid, "accountLinked", c.body).success(), c.code) << c.what;
    EXPECT_EQ(Read(""), before);
}

TEST_F(UserAccountTest, PushTokenAndDeviceId)
{
    Register("ann");
    const std::string token = PostJson("/push/v1/register", engine::Json::object())["token"].get<std::string>();
    EXPECT_EQ(Call("ann", "updateFCMRegToken", {{"token", token}, {"deviceId", DeviceId}}).success(), 0);
    // The device now receives the uid's messages: one sent while its stream is closed is held for it.
    OnStrand([&] { push->SendToUid("ann", {{"action", "showInbox"}}, {{"title", "t"}, {"body", "b"}}); });
    // One held message shows that updateFCMRegToken tied this token to the uid, since the message
    // was addressed to the uid alone. The count is read on the strand because the push state
    // belongs to the server.
    EXPECT_EQ(OnStrand([&] { return push->HeldFor(token); }), 1u);
    for (const engine::Json& bad : {engine::Json(nullptr), engine::Json{{"token", ""}}, engine::Json{{"token", 5}}})
        EXPECT_EQ(Call("ann", "updateFCMRegToken", bad).success(), 2) << bad;

    // Puts a different id in the record first, so the update has an old value to move into the
    // history, keyed by the current time in milliseconds.
    Write("users/ann/deviceId", "old-device");
    EXPECT_EQ(Call("ann", "updateDeviceId", {{"newDeviceId", DeviceId}, {"oldDeviceId", "old-device"}}).success(), 0);
    EXPECT_EQ(UserAt("ann", "deviceId"), DeviceId);
    EXPECT_EQ(Read("server/users/ann/deviceHistory/" + std::to_string(nowMillis.load())), "old-device");

    const Tree before = Read("");
    // The new id has to be the calling device's own: DeviceId was accepted above, while another id
    // or none answers 2. An unregistered uid answers 1.
    EXPECT_EQ(Call("ann", "updateDeviceId", {{"newDeviceId", "not-this-device"}, {"oldDeviceId", ""}}).success(), 2);
    EXPECT_EQ(Call("ann", "updateDeviceId", {{"oldDeviceId", ""}}).success(), 2);
    EXPECT_EQ(Call("nobody", "updateDeviceId", {{"newDeviceId", DeviceId}, {"oldDeviceId", ""}}).success(), 1);
    EXPECT_EQ(Read(""), before);
}

TEST_F(UserAccountTest, InviteLinkIsWrittenOnlyWhenMissing)
{
    Register("ann");
    const Tree before = Read("");
    EXPECT_EQ(Call("ann", "getInviteLink").success(), 0);
    EXPECT_EQ(Read(""), before);

    // With both values cleared, the call has to supply an id and a link again, and the id must be
    // found in the lookup too.
    Write("users/ann/inviteLink", nullptr);
    Write("users/ann/inviteId", nullptr);
    EXPECT_EQ(Call("ann", "getInviteLink").success(), 0);
    const std::string link = UserAt("ann", "inviteLink").get<std::string>();
    const std::string id = UserAt("ann", "inviteId").get<std::string>();
    // The link parser picks the mode from the whole text: an invitation names none.
    EXPECT_NE(link.find("type=invite"), std::string::npos);
    EXPECT_NE(link.find("uid=ann"), std::string::npos);
    for (const char* word : {"roomCode", "async", "party"})
        EXPECT_EQ(link.find(word), std::string::npos) << word;
    EXPECT_EQ(Read("server/inviteIds/" + id), "ann");
    EXPECT_EQ(Call("nobody", "getInviteLink").success(), 1);
}

TEST_F(UserAccountTest, FriendsByUidAndByInviteId)
{
    Register("ann");
    Register("bob");
    Register("cid");
    // The names sort opposite to both the uids and the order of adding: bob is added first but is
    // Zed, cid second but is Amy. The list below can therefore match only if it is sorted by
    // display name.
    Write("users/bob/displayName", "Zed");
    Write("users/cid/displayName", "Amy");
    const std::string cidInvite = UserAt("cid", "inviteId").get<std::string>();

    EXPECT_EQ(Call("ann", "getAllFriends").data()["friends"], engine::Json::array());
    Answer added = Call("ann", "addFriend", {{"friendId", "bob"}, {"friendInviteId", ""}, {"source", "inviteLink"}});
    ASSERT_EQ(added.success(), 0);
    EXPECT_EQ(added.data()["profileData"], (engine::Json{{"displayName", "Zed"}, {"avatarUrl", "10"}}));
    // Invite ids are matched without regard to case, so one typed in lower case still finds its
    // player.
    std::string lower = cidInvite;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    added = Call("ann", "addFriend", {{"friendId", ""}, {"friendInviteId", lower}, {"source", "inviteLink"}});
    ASSERT_EQ(added.success(), 0) << added.body;
    // Adding the same friend again answers 0 and leaves no duplicate, as the two-entry list below
    // shows.
    EXPECT_EQ(Call("ann", "addFriend", {{"friendId", "bob"}, {"friendInviteId", ""}}).success(), 0) << "again";

    const engine::Json friends = Call("ann", "getAllFriends").data()["friends"];
    EXPECT_EQ(friends, (engine::Json::array({{{"uid", "cid"}, {"displayName", "Amy"}, {"avatarUrl", "10"}},
                                             {{"uid", "bob"}, {"displayName", "Zed"}, {"avatarUrl", "10"}}})));
    EXPECT_EQ(Call("bob", "getAllFriends").data()["friends"].size(), 1u);

    const std::string bot(25, 'B');
    // The bot gets a record so that its refusal differs from the unknown uid case.
    Write("users/" + bot, {{"displayName", "Bot"}});
    struct Case {
        const char* what;
        engine::Json body;
        int code;
    };
    // Naming oneself answers 1 here, whereas restoreAccount answers 2 for the caller's own uid.
    const Case cases[] = {
        {"neither id", {{"friendId", ""}, {"friendInviteId", ""}}, 2},
        {"a numeric id", {{"friendId", 7}}, 2},
        {"oneself", {{"friendId", "ann"}, {"friendInviteId", ""}}, 1},
        {"an unknown uid", {{"friendId", "ghost"}, {"friendInviteId", ""}}, 1},
        {"an unknown invite id", {{"friendId", ""}, {"friendInviteId", "NOPE1234"}}, 1},
        {"a bot", {{"friendId", bot}, {"friendInviteId", ""}}, 1},
    };
    const Tree before = Read("");
    for (const auto& c : cases) {
        const Answer answer = Call("ann", "addFriend", c.body);
        EXPECT_EQ(answer.success(), c.code) << c.what;
        EXPECT_TRUE(answer.data()["reason"].is_string()) << c.what;
    }
    EXPECT_EQ(Read(""), before);
}

TEST_F(UserAccountTest, ContentRating)
{
    Register("ann");
    for (const char* rating : {"NotSelected", "skipped", "G", "PG", "T", "MA"}) {
        EXPECT_EQ(Call("ann", "updateContentRating", {{"rating", rating}}).success(), 0) << rating;
        EXPECT_EQ(UserAt("ann", "contentRating"), rating);
    }
    const Tree before = Read("");
    // "R" is text but not one of the accepted ratings, so it answers 1; a number or a missing body
    // answers 2. The stored rating stays at "MA", the last one set by the loop.
    EXPECT_EQ(Call("ann", "updateContentRating", {{"rating", "R"}}).success(), 1);
    EXPECT_EQ(Call("ann", "updateContentRating", {{"rating", 3}}).success(), 2);
    EXPECT_EQ(Call("ann", "updateContentRating").success(), 2);
    EXPECT_EQ(Read(""), before);
}

} // namespace
} // namespace backendtest
