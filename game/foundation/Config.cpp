/*
 * Gives each saved setting a typed getter and setter over one shared preference store. An accessor
 * adds only its key and its default or flush choice; the text, number and flag helpers do the
 * work. A read makes sure the pause and quit saving is installed and then looks the key up, so no
 * value is cached here. A write does the same, changes the store and ends in Done, which saves at
 * once for Flush::Yes. The key text is all that links a getter to its setter, so both must spell
 * it alike and use the same kind of helper.
 */
#include "game/foundation/Config.h"

#include "engine/io/Prefs.h"
#include "engine/io/PrefsAutoSave.h"
#include "game/foundation/Constants.h"

namespace quillora {

namespace {

// A scoped enum does not convert to or from bool, so SetFlag cannot have its value and its flush
// choice swapped unnoticed.
enum class Flush { No, Yes };

// Installing is idempotent; doing it on every access keeps the pause and quit flushes in place whichever
// setting is touched first.
void Store() { engine::PrefsAutoSave::Install(); }

// Has to run after the write, because a save made before it would miss the new value.
void Done(Flush flush)
{
    if (flush == Flush::Yes)
        (void)engine::Prefs::Save();  // Save logs its own failures and stays dirty for the next try
}

// The fallback is handed over on every read and nothing here stores it, so a changed default also
// reaches installs that never saved the setting.
std::string GetText(std::string_view key, std::string_view fallback)
{
    Store();
    return engine::Prefs::GetString(key, fallback);
}
void SetText(std::string_view key, std::string_view value, Flush flush)
{
    Store();
    engine::Prefs::SetString(key, value);
    Done(flush);
}
int GetNumber(std::string_view key, int fallback)
{
    Store();
    return engine::Prefs::GetInt(key, fallback);
}
void SetNumber(std::string_view key, int value, Flush flush)
{
    Store();
    engine::Prefs::SetInt(key, value);
    Done(flush);
}
// Anything stored other than exactly 1 reads as false.
bool GetFlag(std::string_view key, bool fallback)
{
    Store();
    // The fallback goes through the same comparison as a stored value, hence its form as 1 or 0: a
    // missing key with fallback true gives 1 == 1, while a stored 2 gives false under either
    // fallback.
    return engine::Prefs::GetInt(key, fallback ? 1 : 0) == 1;
}
void SetFlag(std::string_view key, bool value, Flush flush)
{
    Store();
    // Writes 1 for true because that is the one number GetFlag accepts.
    engine::Prefs::SetInt(key, value ? 1 : 0);
    Done(flush);
}

} // namespace

std::string Config::Uid() { return GetText("uid", ""); }
// Waits for a later save: SetUid followed by SetIsRegisteredUser(true) puts both values on disk
// together, but a process killed between the two calls loses the uid.
void Config::SetUid(std::string_view value) { SetText("uid", value, Flush::No); }

bool Config::IsRegisteredUser() { return GetFlag("isRegisteredUser", false); }
void Config::SetIsRegisteredUser(bool value) { SetFlag("isRegisteredUser", value, Flush::Yes); }

std::string Config::FCMToken() { return GetText("fcmToken", ""); }
void Config::SetFCMToken(std::string_view value) { SetText("fcmToken", value, Flush::No); }

std::string Config::SocialLoginId() { return GetText("socialLoginId", ""); }
void Config::SetSocialLoginId(std::string_view value) { SetText("socialLoginId", value, Flush::No); }

// The stored number comes back without a range check; the default 0 equals
// Constants::SignInModes::None.
int Config::SignInMode() { return GetNumber("signInMode", 0); }
void Config::SetSignInMode(int value) { SetNumber("signInMode", value, Flush::Yes); }

bool Config::IsStreakIntroShown() { return GetFlag("isStreakIntroShown", false); }
void Config::SetIsStreakIntroShown(bool value) { SetFlag("isStreakIntroShown", value, Flush::Yes); }

bool Config::IsSoundOn() { return GetFlag("isSoundOn", true); }
// Records the choice and nothing more; whoever calls it must also apply the change to what is
// playing.
void Config::SetIsSoundOn(bool value) { SetFlag("isSoundOn", value, Flush::Yes); }

bool Config::IsMusicOn() { return GetFlag("isMusicOn", true); }
void Config::SetIsMusicOn(bool value) { SetFlag("isMusicOn", value, Flush::Yes); }

bool Config::IsVibrationOn() { return GetFlag("isVibrationOn", true); }
void Config::SetIsVibrationOn(bool value) { SetFlag("isVibrationOn", value, Flush::Yes); }

bool Config::IsNotificationOn() { return GetFlag("isNotificationOn", false); }
void Config::SetIsNotificationOn(bool value) { SetFlag("isNotificationOn", value, Flush::Yes); }

bool Config::IsNewGameRequestsAllowed() { return GetFlag("isNewGameRequestsAllowed", true); }
void Config::SetIsNewGameRequestsAllowed(bool value) { SetFlag("isNewGameRequestsAllowed", value, Flush::Yes); }

bool Config::IsScorePopupShown() { return GetFlag("isScorePopupShown", false); }
// Not saved at once, unlike the streak intro flag, so a process killed before the next save reads
// false again on its next start.
void Config::SetIsScorePopupShown(bool value) { SetFlag("isScorePopupShown", value, Flush::No); }

std::string Config::DailyRewardReadyNotificationId() { return GetText("dailyRewardReadyNotificationId", ""); }
void Config::SetDailyRewardReadyNotificationId(std::string_view value) { SetText("dailyRewardReadyNotificationId", value, Flush::Yes); }

std::string Config::StreakAboutToEndNotificationId() { return GetText("streakAboutToEndNotificationId", ""); }
void Config::SetStreakAboutToEndNotificationId(std::string_view value) { SetText("streakAboutToEndNotificationId", value, Flush::Yes); }

std::string Config::RegisteredUserGuid() { return GetText("registeredUserGuid", ""); }
void Config::SetRegisteredUserGuid(std::string_view value) { SetText("registeredUserGuid", value, Flush::Yes); }

// The key differs from the method's name and has to stay as it is, or times already saved would
// read as "". The text is returned unparsed, so a caller has to handle "" before reading it as a
// time.
std::string Config::LastDailyRewardClaimedTime() { return GetText("lastRewardTime", ""); }
void Config::SetLastDailyRewardClaimedTime(std::string_view value) { SetText("lastRewardTime", value, Flush::Yes); }

bool Config::HasUserRatedUs() { return GetFlag("hasUserRatedUs", false); }
void Config::SetHasUserRatedUs(bool value) { SetFlag("hasUserRatedUs", value, Flush::Yes); }

int Config::NumGamesToShowFeedbackPopup() { return GetNumber("numGamesToShowFeedbackPopup", 8); }
void Config::SetNumGamesToShowFeedbackPopup(int value) { SetNumber("numGamesToShowFeedbackPopup", value, Flush::Yes); }

// Kept apart from the threshold above: nothing here compares the two or resets this count. The key
// is shorter than the method's name.
int Config::NumGamesSinceFeedbackPopup() { return GetNumber("numGamesSincePopup", 0); }
void Config::SetNumGamesSinceFeedbackPopup(int value) { SetNumber("numGamesSincePopup", value, Flush::Yes); }

int Config::NumPublicGamesPlayed() { return GetNumber("numPublicGamesPlayed", 0); }
// Replaces the count instead of adding to it, so counting a game means reading first: a stored 3
// becomes 4 by passing NumPublicGamesPlayed() + 1.
void Config::SetNumPublicGamesPlayed(int value) { SetNumber("numPublicGamesPlayed", value, Flush::No); }

int Config::NumPrivateGamesPlayed() { return GetNumber("numPrivateGamesPlayed", 0); }
void Config::SetNumPrivateGamesPlayed(int value) { SetNumber("numPrivateGamesPlayed", value, Flush::No); }

int Config::NumSoloGamesPlayed() { return GetNumber("numSoloGamesPlayed", 0); }
void Config::SetNumSoloGamesPlayed(int value) { SetNumber("numSoloGamesPlayed", value, Flush::No); }

int Config::NumTotalSessions() { return GetNumber("numTotalSessions", 1); }
void Config::SetNumTotalSessions(int value) { SetNumber("numTotalSessions", value, Flush::No); }

int Config::NumPartiesJoined() { return GetNumber("numPartiesJoined", 0); }
void Config::SetNumPartiesJoined(int value) { SetNumber("numPartiesJoined", value, Flush::No); }

// Starts true and is cleared by storing false, the reverse of the "shown" flags, which start false
// and are set.
bool Config::IsSoloFirstPublicGame() { return GetFlag("isSoloFirstPublicGame", true); }
void Config::SetIsSoloFirstPublicGame(bool value) { SetFlag("isSoloFirstPublicGame", value, Flush::Yes); }

bool Config::HasUserExplicitlyDeniedNotificationPerm() { return GetFlag("userDeniedNotificationPerm", false); }
// Left unsaved, whereas the "already asked" setter below saves at once; calling this one first
// lets that save cover both.
void Config::SetHasUserExplicitlyDeniedNotificationPerm(bool value) { SetFlag("userDeniedNotificationPerm", value, Flush::No); }

bool Config::HasAlreadyAskedForNotificationPerm() { return GetFlag("alreadyAskedForNotificationPerm", false); }
void Config::SetHasAlreadyAskedForNotificationPerm(bool value) { SetFlag("alreadyAskedForNotificationPerm", value, Flush::Yes); }

bool Config::IsAllColorsTutorialShown() { return GetFlag("isColorsTutorialShown", false); }
void Config::SetIsAllColorsTutorialShown(bool value) { SetFlag("isColorsTutorialShown", value, Flush::Yes); }

bool Config::IsSoloRulesPopupShown() { return GetFlag("isSoloRulesPopupShown", false); }
void Config::SetIsSoloRulesPopupShown(bool value) { SetFlag("isSoloRulesPopupShown", value, Flush::No); }

bool Config::IsPartyRulesPopupShown() { return GetFlag("isPartyRulesPopupShown", false); }
void Config::SetIsPartyRulesPopupShown(bool value) { SetFlag("isPartyRulesPopupShown", value, Flush::No); }

bool Config::IsPartyAutoRevealEnabled() { return GetFlag("isPartyAutoRevealEnabled", true); }
void Config::SetIsPartyAutoRevealEnabled(bool value) { SetFlag("isPartyAutoRevealEnabled", value, Flush::No); }

// A missing key gives the NotSelected constant and not "", so comparing with that constant also
// covers a fresh install.
std::string Config::AdContentRating() { return GetText("adContentRating", Constants::AdContentRating::NotSelected); }
void Config::SetAdContentRating(std::string_view value) { SetText("adContentRating", value, Flush::No); }

std::string Config::OldLostUid() { return GetText("oldLostUid", ""); }
void Config::SetOldLostUid(std::string_view value) { SetText("oldLostUid", value, Flush::No); }

} // namespace quillora
