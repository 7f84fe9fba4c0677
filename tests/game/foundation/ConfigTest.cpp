/*
 * Checks that each saved setting in Config has the right key, default, stored form and flush
 * behaviour. AllSettings describes the settings as rows behind one common shape, and the
 * table-driven tests walk those rows, so a new setting is covered by adding one row. Setting a
 * value, restarting the preferences and reading it again tells what reached the disk. Further
 * tests show that one flush writes all pending values, and that pausing or quitting the app
 * flushes too.
 */
#include "FoundationFixture.h"

#include "game/foundation/Config.h"

#include "engine/core/App.h"
#include "engine/io/Prefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

using namespace quillora;
using namespace foundationtest;

namespace {

using ConfigTest = FoundationTest;

// One saved setting: its key, its default, whether its setter flushes, and its accessors behind one shape.
struct Setting {
    // This is the name used on disk, and it need not match the accessor:
    // HasUserExplicitlyDeniedNotificationPerm reads "userDeniedNotificationPerm". Renaming a key
    // would lose the values of existing installs.
    const char* key;
    // The alternative held here also fixes the setting's type for the tests: Other picks a new
    // value by it, and the boolean test skips rows that hold anything else.
    std::variant<bool, int, std::string> fallback;
    // True if the setter saves to disk itself. Otherwise the value stays in memory until something
    // else saves.
    bool flushes;
    std::function<std::variant<bool, int, std::string>()> get;
    std::function<void(const std::variant<bool, int, std::string>&)> set;
};

// T is deduced from the default and from both accessors, and these must agree, so a row whose
// default has the wrong type does not compile. The setter unpacks with std::get, which throws if a
// test passes a value of another type.
template<class T>
Setting Make(const char* key, T fallback, bool flushes, T (*get)(), void (*set)(T))
{
    return {key, fallback, flushes, [get] { return get(); }, [set](const auto& v) { set(std::get<T>(v)); }};
}
// Text needs its own maker because the getter returns std::string while the setter takes
// std::string_view, which a single T cannot match.
Setting MakeText(const char* key, std::string fallback, bool flushes, std::string (*get)(), void (*set)(std::string_view))
{
    return {key, std::move(fallback), flushes, [get] { return get(); },
            [set](const auto& v) { set(std::get<std::string>(v)); }};
}

const std::vector<Setting>& AllSettings()
{
    // Built once on first use and then shared by reference, so all tests walk the same rows.
    // Defaults that differ from zero, false or empty, such as 8 games before the feedback popup,
    // deserve care when a row is copied.
    static const std::vector<Setting> all = {
        MakeText("uid", "", false, &Config::Uid, &Config::SetUid),
        Make("isRegisteredUser", false, true, &Config::IsRegisteredUser, &Config::SetIsRegisteredUser),
        MakeText("fcmToken", "", false, &Config::FCMToken, &Config::SetFCMToken),
        MakeText("socialLoginId", "", false, &Config::SocialLoginId, &Config::SetSocialLoginId),
        Make("signInMode", 0, true, &Config::SignInMode, &Config::SetSignInMode),
        Make("isStreakIntroShown", false, true, &Config::IsStreakIntroShown, &Config::SetIsStreakIntroShown),
        Make("isSoundOn", true, true, &Config::IsSoundOn, &Config::SetIsSoundOn),
        Make("isMusicOn", true, true, &Config::IsMusicOn, &Config::SetIsMusicOn),
        Make("isVibrationOn", true, true, &Config::IsVibrationOn, &Config::SetIsVibrationOn),
        Make("isNotificationOn", false, true, &Config::IsNotificationOn, &Config::SetIsNotificationOn),
        Make("isNewGameRequestsAllowed", true, true, &Config::IsNewGameRequestsAllowed,
             &Config::SetIsNewGameRequestsAllowed),
        Make("isScorePopupShown", false, false, &Config::IsScorePopupShown, &Config::SetIsScorePopupShown),
        MakeText("dailyRewardReadyNotificationId", "", true, &Config::DailyRewardReadyNotificationId,
                 &Config::SetDailyRewardReadyNotificationId),
        MakeText("streakAboutToEndNotificationId", "", true, &Config::StreakAboutToEndNotificationId,
                 &Config::SetStreakAboutToEndNotificationId),
        MakeText("registeredUserGuid", "", true, &Config::RegisteredUserGuid, &Config::SetRegisteredUserGuid),
        MakeText("lastRewardTime", "", true, &Config::LastDailyRewardClaimedTime,
                 &Config::SetLastDailyRewardClaimedTime),
        Make("hasUserRatedUs", false, true, &Config::HasUserRatedUs, &Config::SetHasUserRatedUs),
        Make("numGamesToShowFeedbackPopup", 8, true, &Config::NumGamesToShowFeedbackPopup,
             &Config::SetNumGamesToShowFeedbackPopup),
        Make("numGamesSincePopup", 0, true, &Config::NumGamesSinceFeedbackPopup,
             &Config::SetNumGamesSinceFeedbackPopup),
        Make("numPublicGamesPlayed", 0, false, &Config::NumPublicGamesPlayed, &Config::SetNumPublicGamesPlayed),
        Make("numPrivateGamesPlayed", 0, false, &Config::NumPrivateGamesPlayed, &Config::SetNumPrivateGamesPlayed),
        Make("numSoloGamesPlayed", 0, false, &Config::NumSoloGamesPlayed, &Config::SetNumSoloGamesPlayed),
        Make("numTotalSessions", 1, false, &Config::NumTotalSessions, &Config::SetNumTotalSessions),
        Make("numPartiesJoined", 0, false, &Config::NumPartiesJoined, &Config::SetNumPartiesJoined),
        Make("isSoloFirstPublicGame", true, true, &Config::IsSoloFirstPublicGame, &Config::SetIsSoloFirstPublicGame),
        Make("userDeniedNotificationPerm", false, false, &Config::HasUserExplicitlyDeniedNotificationPerm,
             &Config::SetHasUserExplicitlyDeniedNotificationPerm),
        Make("alreadyAskedForNotificationPerm", false, true, &Config::HasAlreadyAskedForNotificationPerm,
             &Config::SetHasAlreadyAskedForNotificationPerm),
        Make("isColorsTutorialShown", false, true, &Config::IsAllColorsTutorialShown,
             &Config::SetIsAllColorsTutorialShown),
        Make("isSoloRulesPopupShown", false, false, &Config::IsSoloRulesPopupShown, &Config::SetIsSoloRulesPopupShown),
        Make("isPartyRulesPopupShown", false, false, &Config::IsPartyRulesPopupShown,
             &Config::SetIsPartyRulesPopupShown),
        Make("isPartyAutoRevealEnabled", true, false, &Config::IsPartyAutoRevealEnabled,
             &Config::SetIsPartyAutoRevealEnabled),
        MakeText("adContentRating", "NotSelected", false, &Config::AdContentRating, &Config::SetAdContentRating),
        MakeText("oldLostUid", "", false, &Config::OldLostUid, &Config::SetOldLostUid),
    };
    return all;
}

// A value other than the default, of the setting's type.
std::variant<bool, int, std::string> Other(const std::variant<bool, int, std::string>& fallback)
{
    // The result has to differ from the default, or a setter that does nothing would go unnoticed.
    // Booleans flip, 8 becomes 13, and an empty text becomes "-changed".
    if (auto* b = std::get_if<bool>(&fallback))
        return !*b;
    if (auto* i = std::get_if<int>(&fallback))
        return *i + 5;
    return std::get<std::string>(fallback) + "-changed";
}

TEST_F(ConfigTest, FreshInstallReadsEveryDefault)
{
    for (const Setting& s : AllSettings())
        EXPECT_EQ(s.get(), s.fallback) << s.key;
    // These two are asked for directly, without the table, since their defaults are not the zero
    // or empty value of their type.
    EXPECT_EQ(Config::NumTotalSessions(), 1);
    EXPECT_EQ(Config::AdContentRating(), "NotSelected");
}

TEST_F(ConfigTest, EachSetterWritesItsOwnKeyInTheStoredForm)
{
    for (const Setting& s : AllSettings()) {
        const auto value = Other(s.fallback);
        s.set(value);
        EXPECT_EQ(s.get(), value) << s.key;
        if (auto* b = std::get_if<bool>(&value))
            EXPECT_EQ(engine::Prefs::GetInt(s.key, -1), *b ? 1 : 0) << s.key;
        else if (auto* i = std::get_if<int>(&value))
            EXPECT_EQ(engine::Prefs::GetInt(s.key, -1), *i) << s.key;
        else
            EXPECT_EQ(engine::Prefs::GetString(s.key, "<none>"), std::get<std::string>(value)) << s.key;
    }
}

TEST_F(ConfigTest, FlushingSettersReachTheDiskAtOnceTheOthersOnlyWithTheNextSave)
{
    for (const Setting& s : AllSettings()) {
        // Any flush writes all pending values, so each setting starts from an emptied store that
        // is saved as empty. Otherwise a leftover value could be mistaken for one this setter
        // flushed.
        engine::Prefs::DeleteAll();
        ASSERT_TRUE(engine::Prefs::Save().ok());
        s.set(Other(s.fallback));
        RestartPrefs();  // nothing saved it explicitly
        // After the restart only what is on disk remains: a flushing setter shows its new value,
        // and the others fall back to the default.
        EXPECT_EQ(s.get(), s.flushes ? Other(s.fallback) : s.fallback) << s.key;

        // The value is set again because the restart dropped it for settings that do not flush.
        // After an explicit save, both kinds must survive.
        s.set(Other(s.fallback));
        ASSERT_TRUE(engine::Prefs::Save().ok());
        RestartPrefs();
        EXPECT_EQ(s.get(), Other(s.fallback)) << s.key;
    }
}

// SetUid alone would lose its value at a restart, but the flush made by SetIsSoundOn saves the
// whole store. Which of the two is called last therefore matters.
TEST_F(ConfigTest, AFlushWritesEveryPendingSettingWithIt)
{
    Config::SetUid("player-1");       // waits for a flush
    Config::SetIsSoundOn(false);      // flushes
    RestartPrefs();
    EXPECT_EQ(Config::Uid(), "player-1");
    EXPECT_FALSE(Config::IsSoundOn());
}

// Only the integer 1 reads as true, so 2, -1 and 11 are false even for settings whose default is
// true. The default applies to a missing key, not to an unexpected number.
TEST_F(ConfigTest, BooleansAreTrueOnlyForExactlyOneAcrossARestart)
{
    struct Case {
        int stored;
        bool reads;
    };
    const Case cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {11, false}};
    for (const Case& c : cases) {
        for (const Setting& s : AllSettings()) {
            if (!std::holds_alternative<bool>(s.fallback))
                continue;
            // Written straight into the preferences because the setters can only produce 0 and 1.
            engine::Prefs::SetInt(s.key, c.stored);
            ASSERT_TRUE(engine::Prefs::Save().ok());
            RestartPrefs();
            EXPECT_EQ(std::get<bool>(s.get()), c.reads) << s.key << " holding " << c.stored;
        }
    }
}

TEST_F(ConfigTest, PausingTheAppFlushesSettingsThatDoNotFlushThemselves)
{
    Config::SetUid("player-1");
    Config::SetNumSoloGamesPlayed(3);
    engine::App::QueuePause(true);
    // The pause is only queued by the line before, and this one frame is what delivers it and
    // triggers the save.
    engine::App::Step(1.0 / 60.0);
    RestartPrefs();
    EXPECT_EQ(Config::Uid(), "player-1");
    EXPECT_EQ(Config::NumSoloGamesPlayed(), 3);
}

// Shutdown must save by itself: OldLostUid does not flush, and nothing else is called before the
// restart.
TEST_F(ConfigTest, QuittingTheAppFlushesSettingsThatDoNotFlushThemselves)
{
    Config::SetOldLostUid("lost-uid");
    engine::App::Shutdown();
    RestartPrefs();
    EXPECT_EQ(Config::OldLostUid(), "lost-uid");
}

} // namespace
