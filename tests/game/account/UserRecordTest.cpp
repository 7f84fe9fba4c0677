/*
 * Checks how the player's record on the server becomes the client's copy in Globals and Config,
 * and when the listeners that feed it attach, fail and detach. Fields turns each copied value into
 * text, and Mirror takes a snapshot of them by name, so that tables of expected texts can cover
 * values of quite different types. The ServerSet helpers run two frames after the write, so the
 * copy is up to date when they return. AdminSet and AdminUpdate run none, so they serve before the
 * listeners exist or with the frames run by hand.
 */
#include "UserFixture.h"

#include <functional>
#include <string>
#include <vector>

using namespace quillora;
using accounttest::UserTest;

namespace {

// An absent text becomes "none", which keeps it apart from a text that is there but has no
// characters.
std::string Text(const std::optional<std::string>& text) { return text ? *text : "none"; }

template<class T>
std::string Join(const std::vector<T>& items)
{
    std::string out;
    for (const T& item : items) {
        if (!out.empty())
            out += ",";
        // The choice has to be made at compile time: std::to_string takes no string, so with a
        // plain if the version for colours would not compile.
        if constexpr (std::is_same_v<T, std::string>)
            out += item;
        else
            out += std::to_string(item);
    }
    return out;
}

std::string Flag(bool on) { return on ? "true" : "false"; }

// Every value of the mirror, and the settings the copy writes, as text.
struct Field {
    const char* name;
    std::function<std::string()> read;
};

// The table is built once, but its lambdas read the globals when they are called, so each snapshot
// is current. A new entry also needs a row in EveryFieldIsCopiedAndAbsentKeysFollowTheirRules,
// which compares the two sizes.
const std::vector<Field>& Fields()
{
    static const std::vector<Field> fields{
        {"DisplayName", [] { return Text(Globals::MyUser.DisplayName); }},
        {"AvatarUrl", [] { return Text(Globals::MyUser.AvatarUrl); }},
        {"SocialAccountAvatarUrl", [] { return Text(Globals::MyUser.SocialAccountAvatarUrl); }},
        {"Coins", [] { return std::to_string(Globals::MyUser.Coins); }},
        {"Trophies", [] { return std::to_string(Globals::MyUser.Trophies); }},
        {"Bombs", [] { return std::to_string(Globals::MyUser.Bombs); }},
        {"ScoreMultipliers", [] { return std::to_string(Globals::MyUser.ScoreMultipliers); }},
        {"ChangeGuesses", [] { return std::to_string(Globals::MyUser.ChangeGuesses); }},
        {"StreakDayCount", [] { return std::to_string(Globals::MyUser.StreakDayCount); }},
        {"IsStreakBroken", [] { return Flag(Globals::MyUser.IsStreakBroken); }},
        {"InviteLink", [] { return Text(Globals::MyUser.InviteLink); }},
        {"InviteId", [] { return Text(Globals::MyUser.InviteId); }},
        {"VipPass",
         [] {
             // The order is active, expiry, avatar border, frame, name animation, so "true
             // 1893456000 3 7 2" is an active pass with border 3, frame 7 and animation 2.
             const auto& p = Globals::MyUser.VipPass;
             return Flag(p.IsActive) + " " + std::to_string(p.Expiry) + " " + std::to_string(p.AvatarBorderId) + " " +
                    std::to_string(p.FrameId) + " " + std::to_string(p.NameAnimationId);
         }},
        {"AdContentRating", [] { return Config::AdContentRating(); }},
        {"Turns",
         [] {
             // The order is count, next refill time, infinite: "5 0 false" means five turns, no
             // refill time and not infinite.
             const auto& t = Globals::MyUser.Turns;
             return std::to_string(t.Count) + " " + std::to_string(t.NextRefillTime) + " " + Flag(t.IsInfinite);
         }},
        {"Colors", [] { return Join(Globals::MyUser.Colors); }},
        {"Emojis", [] { return Join(Globals::MyUser.Emojis); }},
        {"InactiveVipPassesCount", [] { return std::to_string(Globals::MyUser.InactiveVipPassesCount); }},
        {"Avatars", [] { return Join(Globals::MyUser.Avatars); }},
        {"NextAdReward",
         [] { return Text(Globals::MyUser.NextAdRewardItemType) + " " + std::to_string(Globals::MyUser.NextAdRewardItemCount); }},
        {"PrevAdReward",
         [] { return Text(Globals::MyUser.PrevAdRewardItemType) + " " + std::to_string(Globals::MyUser.PrevAdRewardItemCount); }},
        {"RegisteredUserGuid", [] { return Config::RegisteredUserGuid(); }},
        {"AdDebug", [] { return Text(Globals::MyUser.AdDebugDeviceId) + " " + Flag(Globals::MyUser.IsAdDebuggingEnabled); }},
        {"IsBannedDevice", [] { return Flag(Globals::MyUser.IsBannedDevice); }},
    };
    return fields;
}

// Looking up a name that is not in Fields with operator[] yields an empty text instead of an
// error, so the names in the tables must match exactly.
std::map<std::string, std::string> Mirror()
{
    std::map<std::string, std::string> out;
    for (const Field& f : Fields())
        out[f.name] = f.read();
    return out;
}

// A record with every key the client copies, and one the client writes itself.
engine::Json FullRecord(const std::string& deviceId)
{
    engine::Json record = engine::Json::parse(R"({
        "displayName": "Ada Lovelace", "avatarUrl": "https://pics.test/ada.png",
        "coins": 1250, "trophies": 37, "bombs": 4, "2xMultipliers": 2, "changeGuesses": 6,
        "streakDayCount": 5, "isStreakBroken": true,
        "inviteLink": "https://invite.test/i/ada", "inviteId": "inv-ada",
        "vipPass": {"expiry": 1893456000, "avatarBorderId": 3, "frameId": 7, "nameAnimationId": 2},
        "contentRating": "PG",
        "turns": {"count": 2, "nextRefillTime": 1767229200, "isInfinite": false},
        "colors": ["#e53935", "#1E88E5"],
        "emojis": [4, 9, 12],
        "inactiveVipPasses": 1,
        "avatars": [101, 102, 250],
        "nextAdReward": {"bombs": 2},
        "adDebugDeviceId": "ad-device-1", "isAdDebuggingEnabled": true,
        "isNotificationEnabled": true
    })");
    // The device's own id goes in here, because any other would count as a change of device and be
    // sent to the server.
    record["deviceId"] = deviceId;
    return record;
}

class UserRecordTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // Set by the sign-in flow and the ads code, never by the copy.
        Me().SocialAccountAvatarUrl = "https://social.test/me.png";
        Me().PrevAdRewardItemType = "coins";
        Me().PrevAdRewardItemCount = 30;
    }
    engine::Json Full() const { return FullRecord(Utils::GetDeviceIdentifier()); }
};

TEST_F(UserRecordTest, EveryFieldIsCopiedAndAbsentKeysFollowTheirRules)
{
    struct Row {
        const char* field;
        const char* afterFull;
        const char* afterBare;  // a later record without any copied key
    };
    // Absent keys do not all fall back alike. Texts become none and counts 0, but turns become the
    // maximum of 5, colours the three free ones and emojis 1,2,3. The content rating, the next ad
    // reward and the ad debug values keep what the earlier record gave. For colours the owned
    // codes come first and the missing free ones follow: "#e53935" is both owned and free, so it
    // appears once and only "#000000" and "#FFFFFF" are added.
    const Row rows[] = {
        {"DisplayName", "Ada Lovelace", "none"},
        {"AvatarUrl", "https://pics.test/ada.png", "none"},
        {"SocialAccountAvatarUrl", "https://social.test/me.png", "https://social.test/me.png"},
        {"Coins", "1250", "0"},
        {"Trophies", "37", "0"},
        {"Bombs", "4", "0"},
        {"ScoreMultipliers", "2", "0"},
        {"ChangeGuesses", "6", "0"},
        {"StreakDayCount", "5", "0"},
        {"IsStreakBroken", "true", "false"},
        {"InviteLink", "https://invite.test/i/ada", "none"},
        {"InviteId", "inv-ada", "none"},
        {"VipPass", "true 1893456000 3 7 2", "false 0 0 0 0"},
        {"AdContentRating", "PG", "PG"},
        {"Turns", "2 1767229200 false", "5 0 false"},
        {"Colors", "#e53935,#1E88E5,#000000,#FFFFFF", "#000000,#e53935,#FFFFFF"},
        {"Emojis", "4,9,12", "1,2,3"},
        {"InactiveVipPassesCount", "1", "0"},
        {"Avatars", "101,102,250", ""},
        {"NextAdReward", "bombs 2", "bombs 2"},
        {"PrevAdReward", "coins 30", "coins 30"},
        {"RegisteredUserGuid", "uid-7", "uid-7"},
        {"AdDebug", "ad-device-1 true", "ad-device-1 true"},
        {"IsBannedDevice", "false", "false"},
    };
    // A field without a row would otherwise go untested without anyone noticing. Only the numbers
    // are compared here, not the names.
    ASSERT_EQ(std::size(rows), Fields().size()) << "every field has a row";
    ASSERT_TRUE(Core().AdminSet(kRecordPath, Full()).ok());
    SignInAndListen();
    // Stops here if no record arrived, since the rows below would then compare against mere
    // defaults.
    ASSERT_TRUE(Globals::IsUserInfoAvailable);
    auto mirror = Mirror();
    for (const Row& row : rows)
        EXPECT_EQ(mirror[row.field], row.afterFull) << row.field << " after the full record";
    EXPECT_TRUE(AppLogHas(": INFO: setting up for: uid-7"));
    EXPECT_TRUE(AppLogHas(": INFO: Found vip pass details"));

    // The record is still there but holds only a key that the client writes itself. This is the
    // case of missing keys, as opposed to a missing record, which leaves the copy as it was.
    ServerSetRecord(R"({"isNotificationEnabled": false})");
    mirror = Mirror();
    for (const Row& row : rows)
        EXPECT_EQ(mirror[row.field], row.afterBare) << row.field << " after a record without it";
    EXPECT_TRUE(AppLogHas(": ERROR: Next ad reward item not found in user data."));
}

TEST_F(UserRecordTest, ChangesOnTheServerAreCopiedAtOnceAndAnnounced)
{
    int announced = 0;
    auto sub = Globals::UserDetailsUpdatedEvent.Add([&] { ++announced; });
    ASSERT_TRUE(Core().AdminSet(kRecordPath, Full()).ok());
    SignInAndListen();
    // The value delivered when the listener attaches already counts as one announcement.
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(Me().Coins, 1250);

    // The daily reward panel looks at the flag and clears it; each record sets it again.
    Globals::IsNewUserDataAvailable = false;
    // One update with four paths reaches the listener as one record, so the count rises by one and
    // not by four. The nested paths change a single value each: "emojis/3" appends 15 to 4,9,12,
    // and "turns/count" leaves the rest of the turns alone.
    ASSERT_TRUE(Core().AdminUpdate(kRecordPath, engine::Json::parse(R"({"coins": 1300, "colors": ["#1E88E5"],
        "turns/count": 1, "emojis/3": 15})")).ok());
    app->RunFrames(2);
    EXPECT_EQ(announced, 2);
    EXPECT_TRUE(Globals::IsNewUserDataAvailable);
    EXPECT_EQ(Me().Coins, 1300);
    // "#e53935" is no longer owned, so it moves from the front to its place among the free
    // colours.
    EXPECT_EQ(Join(Me().Colors), "#1E88E5,#000000,#e53935,#FFFFFF") << "the list is rebuilt, not appended to";
    EXPECT_EQ(Me().Turns.Count, 1);
    EXPECT_EQ(Join(Me().Emojis), "4,9,12,15");
    EXPECT_EQ(Text(Me().DisplayName), "Ada Lovelace");

    // A deleted record changes nothing and does not count as new data.
    Globals::IsNewUserDataAvailable = false;
    ServerRemove(kRecordPath);
    EXPECT_EQ(announced, 2);
    EXPECT_FALSE(Globals::IsNewUserDataAvailable);
    EXPECT_EQ(Me().Coins, 1300);
    EXPECT_TRUE(AppLogHas(": INFO: Got null value in UserDataUpdated. Assuming user was deleted."));

    // After a deletion the listener is still attached, so the next record is copied and announced
    // as usual.
    ServerSetRecord(R"({"coins": 7})");
    EXPECT_TRUE(Globals::IsNewUserDataAvailable);
    EXPECT_EQ(announced, 3);
}

TEST_F(UserRecordTest, ValuesAreReadLenientlyByType)
{
    struct Case {
        const char* record;
        const char* field;
        const char* expected;
    };
    // Numbers are cut and not rounded, so 12.9 gives 12; a text that is no number gives 0, and so
    // does a boolean. In a list an unreadable item becomes 0 and keeps its place, as in "7,8,0".
    // Turns that are present without a count give 0, not the maximum that a missing key gives. A
    // VIP pass is active as soon as its key holds something, even a bare true without an expiry.
    // The refill time 1767229200123 does not fit into 32 bits.
    const Case cases[] = {
        {R"({"coins": "12"})", "Coins", "12"},
        {R"({"coins": 12.9})", "Coins", "12"},
        {R"({"coins": "lots"})", "Coins", "0"},
        {R"({"coins": true})", "Coins", "0"},
        {R"({"displayName": 42})", "DisplayName", "42"},
        {R"({"displayName": ""})", "DisplayName", ""},
        {R"({"isStreakBroken": "true"})", "IsStreakBroken", "true"},
        {R"({"isStreakBroken": 1})", "IsStreakBroken", "true"},
        {R"({"isStreakBroken": "no"})", "IsStreakBroken", "false"},
        {R"({"emojis": ["7", 8.0, "x"]})", "Emojis", "7,8,0"},
        // A key that holds no list gives an empty list, not the free emojis.
        {R"({"emojis": "none"})", "Emojis", ""},
        {R"({"emojis": [20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9]})", "Emojis", "20,19,18,17,16,15,14,13,12,11,10,9"},
        // Codes compare as texts: a lower-case white is not the free "#FFFFFF".
        {R"({"colors": ["#ffffff", "#e53935"]})", "Colors", "#ffffff,#e53935,#000000,#FFFFFF"},
        {R"({"colors": ["#e53935"]})", "Colors", "#e53935,#000000,#FFFFFF"},
        {R"({"avatars": ["105", 300]})", "Avatars", "105,300"},
        {R"({"vipPass": {"expiry": "1893456000"}})", "VipPass", "true 1893456000 0 0 0"},
        {R"({"vipPass": true})", "VipPass", "true 0 0 0 0"},
        {R"({"turns": {"isInfinite": true}})", "Turns", "0 0 true"},
        {R"({"turns": {"count": "3", "nextRefillTime": 1767229200123}})", "Turns", "3 1767229200123 false"},
        {R"({"contentRating": "T"})", "AdContentRating", "T"},
        {R"({"adDebugDeviceId": "dev-2"})", "AdDebug", "dev-2 false"},
        {R"({"adDebugDeviceId": "dev-3", "isAdDebuggingEnabled": true})", "AdDebug", "dev-3 true"},
    };
    ServerSetRecord(R"({"coins": 1})");
    SignInAndListen();
    for (const Case& c : cases) {
        // Each write replaces the whole record, so no key of the previous case is left on the
        // server.
        ServerSetRecord(c.record);
        EXPECT_EQ(Mirror()[c.field], c.expected) << c.record;
    }
}

TEST_F(UserRecordTest, TheNextAdRewardTakesTheFirstKnownKeyInAFixedOrder)
{
    struct Case {
        const char* nextAdReward;  // nullptr: no key
        const char* expected;
        bool logsNotFound;
    };
    // The order is coins, 2xMultipliers, bombs, changeGuesses, whatever the order in the record:
    // {"bombs": 2, "coins": 50} gives the coins. The last two rows depend on the one before them,
    // because an unknown key or no key at all keeps the previous reward and logs the error.
    const Case cases[] = {
        {R"({"bombs": 2, "coins": 50})", "coins 50", false},
        {R"({"changeGuesses": 1, "bombs": 3})", "bombs 3", false},
        {R"({"bombs": 1, "2xMultipliers": 4})", "2xMultipliers 4", false},
        {R"({"2xMultipliers": 4, "coins": 9})", "coins 9", false},
        {R"({"coins": 25})", "coins 25", false},
        {R"({"2xMultipliers": 3})", "2xMultipliers 3", false},
        {R"({"bombs": 6})", "bombs 6", false},
        {R"({"changeGuesses": 7})", "changeGuesses 7", false},
        {R"({"stars": 5})", "changeGuesses 7", true},
        {nullptr, "changeGuesses 7", true},
    };
    ServerSetRecord(R"({"coins": 1})");
    SignInAndListen();
    int coins = 100;
    for (const Case& c : cases) {
        engine::Json record = engine::Json::object();
        // The coins grow by one per row, so no record equals the one before it and each write is a
        // real change.
        record["coins"] = ++coins;
        if (c.nextAdReward)
            record["nextAdReward"] = engine::Json::parse(c.nextAdReward);
        // The line is already in the log from the first record, which has no reward either. Only
        // the difference in the count tells whether this row logged it again.
        const size_t before = LogCount("Next ad reward item not found in user data.");
        ServerSet(kRecordPath, record);
        EXPECT_EQ(Mirror()["NextAdReward"], c.expected) << (c.nextAdReward ? c.nextAdReward : "no key");
        EXPECT_EQ(LogCount("Next ad reward item not found in user data.") - before, c.logsNotFound ? 1u : 0u);
    }
}

TEST_F(UserRecordTest, ARecordThatIsNotThereKeepsLoginWaiting)
{
    // There is no record yet, so the first value the listener gets is null, and that must not
    // count as the player's data having arrived.
    SignInAndListen();
    EXPECT_FALSE(Globals::IsUserInfoAvailable);
    EXPECT_FALSE(Globals::IsNewUserDataAvailable);
    EXPECT_TRUE(AppLogHas(": INFO: Got null value in UserDataUpdated. Assuming user was deleted."));

    // Not an object: nothing to copy from, and nothing is taken as arrived.
    ServerSet(kRecordPath, engine::Json("oops"));
    EXPECT_FALSE(Globals::IsUserInfoAvailable);
    EXPECT_TRUE(AppLogHas(": ERROR: UserDataUpdated: the user record is not an object. Ignoring it"));

    // A single key is enough. Login waits for a record to arrive, not for any particular field in
    // it.
    ServerSetRecord(R"({"displayName": "New Player"})");
    EXPECT_TRUE(Globals::IsUserInfoAvailable);
    EXPECT_EQ(Text(Me().DisplayName), "New Player");
}

struct ListenerErrorCase {
    const char* name;
    const char* failingPath;
    const char* logged;
    bool recordCopied;
    bool unreadAfter;  // the inbox flag was set before
    bool bannedAfter;  // the ban flag was set before
};

class ListenerErrorTest : public UserTest, public ::testing::WithParamInterface<ListenerErrorCase> {};

TEST_P(ListenerErrorTest, ADatabaseErrorIsLoggedAndTheOtherListenersGoOn)
{
    const ListenerErrorCase& c = GetParam();
    ServerSetRecord(R"({"coins": 3})");
    // The server says false, so a working inbox listener clears the flag that is set below. A flag
    // still true afterwards means that the value never came through.
    ServerSet("/adminMessages/uid-7/isUnread", engine::Json(false));
    // The failure has to be arranged before SignInAndListen, as the listeners attach there.
    Db().FailListeners(c.failingPath, "Permission denied");
    // Both flags start as true to show what an error does to them. An inbox error leaves its flag
    // as it was, while the ban flag ends up false in all three cases, including the one where its
    // own listener fails.
    Globals::IsUnreadMessageAvailable = true;
    Me().IsBannedDevice = true;
    SignInAndListen();
    EXPECT_TRUE(AppLogHas(c.logged)) << AppLog();
    EXPECT_EQ(Globals::IsUserInfoAvailable, c.recordCopied);
    // 3 comes from the record; 0 is what a player has before any record was copied.
    EXPECT_EQ(Me().Coins, c.recordCopied ? 3 : 0);
    EXPECT_EQ(Globals::IsUnreadMessageAvailable, c.unreadAfter);
    EXPECT_EQ(Me().IsBannedDevice, c.bannedAfter);
    EXPECT_EQ(Scene(), Constants::SceneName::Login);
}

INSTANTIATE_TEST_SUITE_P(
    Listeners, ListenerErrorTest,
    ::testing::Values(
        ListenerErrorCase{"Record", "/users/uid-7", ": ERROR: Permission denied\n", false, false, false},
        ListenerErrorCase{"Inbox", "/adminMessages/uid-7", ": ERROR: Error fetching inbox status: Permission denied",
                          true, true, false},
        ListenerErrorCase{"BannedDevice", "/bannedDevices",
                          ": ERROR: Error fetching banned device status: Permission denied", true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserRecordTest, TheInboxFlagIsSetOnlyByTheJsonTextTrue)
{
    struct Case {
        const char* value;  // nullptr: no node
        bool unread;
        const char* logged;
    };
    // Only the JSON boolean sets the flag; the text "true", which the ban node accepts, does not.
    // The log keeps the JSON quotes, so the two can be told apart. Without a node the line ends
    // right after the colon, and the expected text includes the line break because it would
    // otherwise match the other rows' lines too.
    const Case cases[] = {
        {"true", true, "Inbox unread status: true"},
        {"false", false, "Inbox unread status: false"},
        {nullptr, false, "Inbox unread status: \n"},
        {R"("true")", false, R"(Inbox unread status: "true")"},
        {"1", false, "Inbox unread status: 1"},
    };
    SignInAndListen();
    const std::string path = "/adminMessages/uid-7/isUnread";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "no node");
        // Each round starts from a flag that is set, so a false at its end comes from this row's
        // value and not from the row before.
        ServerSet(path, engine::Json(true));
        ASSERT_TRUE(Globals::IsUnreadMessageAvailable);
        if (c.value)
            ServerSet(path, engine::Json::parse(c.value));
        else
            ServerRemove(path);
        EXPECT_EQ(Globals::IsUnreadMessageAvailable, c.unread);
        EXPECT_TRUE(AppLogHas(c.logged)) << AppLog();
    }
}

struct DeviceIdCase {
    const char* name;
    bool sameAsDevice;
    std::optional<std::string> recordDeviceId;  // when not the device's own
    // The id that the request must name as the old one. A record without a device id also counts
    // as changed, and the request then carries an empty old id.
    std::optional<std::string> oldDeviceId;     // none: nothing is sent
};

class DeviceIdTest : public UserTest, public ::testing::WithParamInterface<DeviceIdCase> {};

TEST_P(DeviceIdTest, TheRecordsDeviceIdIsComparedOncePerRun)
{
    const DeviceIdCase& c = GetParam();
    const std::string device = Utils::GetDeviceIdentifier();
    engine::Json record = engine::Json::parse(R"({"coins": 1})");
    if (c.sameAsDevice)
        record["deviceId"] = device;
    else if (c.recordDeviceId)
        record["deviceId"] = *c.recordDeviceId;
    ServerSet(kRecordPath, record);
    SignInAndListen();
    Settle();

    auto sent = RequestsTo("/user/uid-7/updateDeviceId");
    if (!c.oldDeviceId) {
        EXPECT_TRUE(sent.empty());
        EXPECT_FALSE(AppLogHas("DeviceId changed"));
    } else {
        ASSERT_EQ(sent.size(), 1u);
        // The body is compared as a whole text, which fixes the order of its keys and rules out
        // any further ones.
        EXPECT_EQ(sent[0].body, R"({"newDeviceId":")" + device + R"(","oldDeviceId":")" + *c.oldDeviceId + R"("})");
        EXPECT_TRUE(AppLogHas(": INFO: DeviceId changed. old: " + *c.oldDeviceId + ", new: " + device));
    }

    // Later records, and the listeners of the next sign-in, never compare again.
    ServerSetRecord(R"({"coins": 2, "deviceId": "another-phone"})");
    // The player is still registered, so the listeners come back by themselves and read the record
    // anew, as they would after the next sign-in.
    Details().RemoveListener();
    app->Advance(1);
    ServerSetRecord(R"({"coins": 3})");
    Settle();
    // The 3 coins prove that the new listeners are at work. Otherwise the unchanged number of
    // requests could simply mean that no record was heard.
    EXPECT_EQ(Me().Coins, 3);
    EXPECT_EQ(RequestsTo("/user/uid-7/updateDeviceId").size(), sent.size());
}

// Braces leave the optional without a value, while std::string() is a value of length zero. The
// first row therefore expects no request, and the second expects one.
INSTANTIATE_TEST_SUITE_P(
    Records, DeviceIdTest,
    ::testing::Values(DeviceIdCase{"SameDevice", true, {}, {}},
                      DeviceIdCase{"NoDeviceId", false, {}, std::string()},
                      DeviceIdCase{"AnotherDevice", false, std::string("old-phone-1"), std::string("old-phone-1")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserRecordTest, ListenersWaitForARegisteredPlayerWithATokenAndAUid)
{
    ServerSetRecord(R"({"coins": 9})");
    const std::string token = Globals::SignInToken;
    // The fixture starts with a token. It is taken away here so that registration, token and uid
    // can be supplied one at a time, each step showing that the others do not suffice.
    Globals::SignInToken.clear();
    LoadLogin();
    app->Advance(2);
    EXPECT_EQ(Db().ListenerCount(), 0u) << "not registered, no token";
    EXPECT_EQ(PresenceWrites(), 0u);

    Config::SetIsRegisteredUser(true);
    app->Advance(2);
    EXPECT_EQ(Db().ListenerCount(), 0u) << "no token";

    Globals::SignInToken = token;
    Config::SetUid("");
    app->Advance(2);
    EXPECT_EQ(Db().ListenerCount(), 0u) << "no uid";
    EXPECT_FALSE(AppLogHas("setting up for"));

    Config::SetUid(kUid);
    // UserDetails polls for a player who is ready, so a little over one period must be enough for
    // the complete set-up: three listeners, the record and the first beat.
    app->Advance(UserDetails::kLoginPollSeconds + 0.1);
    EXPECT_EQ(Db().ListenerCount(), 3u);
    EXPECT_EQ(Me().Coins, 9);
    EXPECT_EQ(Beats().size(), 1u);
    EXPECT_TRUE(AppLogHas(": INFO: setting up for: uid-7"));
}

TEST_F(UserRecordTest, SignOutDetachesEverythingUntilTheNextPlayer)
{
    ServerSetRecord(R"({"coins": 9})");
    SignInAndListen();
    ASSERT_TRUE(Globals::IsUserInfoAvailable);
    ASSERT_EQ(Db().ListenerCount(), 3u);

    // The saved player has to go before the listeners do. If they were removed while the player
    // still counted as signed in, UserDetails would set them up again.
    Config::SetIsRegisteredUser(false);
    Config::SetUid("");
    Details().RemoveListener();
    app->RunFrames(1);
    EXPECT_EQ(Db().ListenerCount(), 0u);
    EXPECT_FALSE(Globals::IsUserInfoAvailable) << "the next player's Login waits for that player's record";
    // Both nodes change while nobody listens, so the client has to keep its 9 coins and an unset
    // ban flag.
    ServerSetRecord(R"({"coins": 10})");
    ServerSet("/bannedDevices/" + Utils::GetDeviceIdentifier(), engine::Json(true));
    EXPECT_EQ(Me().Coins, 9);
    EXPECT_FALSE(Me().IsBannedDevice);
    // The ban belongs to the device and not to the player, so leaving it there would ban uid-8 as
    // soon as the listeners attach again.
    ServerRemove("/bannedDevices/" + Utils::GetDeviceIdentifier());

    // 80 differs from both values of uid-7, so it can only come from a listener on the new
    // player's own path.
    ServerSetJson("/users/uid-8", R"({"coins": 80})");
    Config::SetUid("uid-8");
    Config::SetIsRegisteredUser(true);
    app->Advance(UserDetails::kLoginPollSeconds + 0.1);
    EXPECT_EQ(Db().ListenerCount(), 3u);
    EXPECT_TRUE(Globals::IsUserInfoAvailable);
    EXPECT_EQ(Me().Coins, 80);
    EXPECT_TRUE(AppLogHas(": INFO: setting up for: uid-8"));
}

TEST_F(UserRecordTest, ASecondInstanceRemovesItself)
{
    ServerSetRecord(R"({"coins": 9})");
    SignInAndListen();
    UserDetails* first = UserDetails::Instance();
    // The scene's set-up creates another account object while the first UserDetails is still
    // alive. The newcomer must go without touching the first one's listeners or starting a
    // heartbeat of its own.
    LoadLogin();  // the Login scene again, with its own account object
    app->Advance(6);
    EXPECT_EQ(UserDetails::Instance(), first);
    // Searching the objects must lead to the same one as Instance, which shows that the second
    // component is really gone and not just unused.
    EXPECT_EQ(engine::FindObjectOfType<UserDetails>(), first);
    EXPECT_EQ(Db().ListenerCount(), 3u);
    EXPECT_EQ(Beats().size(), 2u) << "one heartbeat: at 0 s and 5 s";
    EXPECT_TRUE(AppLogHas(": ERROR: UserDetails already exists. Removing this one"));
}

TEST_F(UserRecordTest, TheClientsOwnSettingsAreWrittenUnderTheUid)
{
    SignInAndListen();
    Details().UpdateNotificationSetting(true);
    Details().UpdateNewGameRequestsSettings(false);
    // The result is read on the server's side, so the writes first get two frames to arrive there.
    app->RunFrames(2);
    EXPECT_EQ(Core().Read("/users/uid-7/isNotificationEnabled"), engine::Json(true));
    EXPECT_EQ(Core().Read("/users/uid-7/isNewGameRequestsEnabled"), engine::Json(false));
    // Going from true back to false shows that the argument itself is written and not a fixed
    // value.
    Details().UpdateNotificationSetting(false);
    app->RunFrames(2);
    EXPECT_EQ(Core().Read("/users/uid-7/isNotificationEnabled"), engine::Json(false));

    Config::SetUid("");
    // The log still holds the earlier writes. Clearing it lets an empty log stand for no write at
    // all from here on.
    Core().ClearWriteLog();
    Details().UpdateNotificationSetting(true);
    Details().UpdateNewGameRequestsSettings(true);
    app->RunFrames(2);
    EXPECT_TRUE(Core().WriteLog().empty());
    EXPECT_TRUE(AppLogHas(": ERROR: No uid, isNotificationEnabled is not written"));
    // Without a uid the path would shrink to this one, and the setting would land among the player
    // records. Reading a node that does not exist gives a null value.
    EXPECT_EQ(Core().Read("/users/isNotificationEnabled"), engine::Json());
}

} // namespace
