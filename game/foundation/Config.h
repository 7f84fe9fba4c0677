#pragma once

#include <string>
#include <string_view>

namespace quillora {

// The device's saved settings, one getter and one setter per saved preference (engine::Prefs). Keys, types and
// defaults are a stored format that every later build must read back.
//
// Booleans are stored as the integers 1 and 0 and read as true only for exactly 1; a missing key reads as the
// default. Setters marked "flushes" write the store to disk at once; the others reach the disk at the next
// flush, or when the app pauses or quits (the first use of Config ties the store to those events).
class Config {
public:
    // "uid"
    static std::string Uid();
    static void SetUid(std::string_view value);
    // "isRegisteredUser"; flushes.
    static bool IsRegisteredUser();
    static void SetIsRegisteredUser(bool value);
    // "fcmToken"
    static std::string FCMToken();
    static void SetFCMToken(std::string_view value);
    // "socialLoginId"
    static std::string SocialLoginId();
    static void SetSocialLoginId(std::string_view value);
    // "signInMode", a Constants::SignInModes value, default 0; flushes.
    static int SignInMode();
    static void SetSignInMode(int value);
    // "isStreakIntroShown"; flushes.
    static bool IsStreakIntroShown();
    static void SetIsStreakIntroShown(bool value);
    // "isSoundOn", default true; flushes.
    static bool IsSoundOn();
    static void SetIsSoundOn(bool value);
    // "isMusicOn", default true; flushes.
    static bool IsMusicOn();
    static void SetIsMusicOn(bool value);
    // "isVibrationOn", default true; flushes.
    static bool IsVibrationOn();
    static void SetIsVibrationOn(bool value);
    // "isNotificationOn"; flushes.
    static bool IsNotificationOn();
    static void SetIsNotificationOn(bool value);
    // "isNewGameRequestsAllowed", default true; flushes.
    static bool IsNewGameRequestsAllowed();
    static void SetIsNewGameRequestsAllowed(bool value);
    // "isScorePopupShown"
    static bool IsScorePopupShown();
    static void SetIsScorePopupShown(bool value);
    // "dailyRewardReadyNotificationId"; flushes.
    static std::string DailyRewardReadyNotificationId();
    static void SetDailyRewardReadyNotificationId(std::string_view value);
    // "streakAboutToEndNotificationId"; flushes.
    static std::string StreakAboutToEndNotificationId();
    static void SetStreakAboutToEndNotificationId(std::string_view value);
    // "registeredUserGuid"; flushes.
    static std::string RegisteredUserGuid();
    static void SetRegisteredUserGuid(std::string_view value);
    // "lastRewardTime", local time as "dd-MM-yyyy HH:mm:ss"; flushes.
    static std::string LastDailyRewardClaimedTime();
    static void SetLastDailyRewardClaimedTime(std::string_view value);
    // "hasUserRatedUs"; flushes.
    static bool HasUserRatedUs();
    static void SetHasUserRatedUs(bool value);
    // "numGamesToShowFeedbackPopup", default 8; flushes.
    static int NumGamesToShowFeedbackPopup();
    static void SetNumGamesToShowFeedbackPopup(int value);
    // "numGamesSincePopup"; flushes.
    static int NumGamesSinceFeedbackPopup();
    static void SetNumGamesSinceFeedbackPopup(int value);
    // "numPublicGamesPlayed"
    static int NumPublicGamesPlayed();
    static void SetNumPublicGamesPlayed(int value);
    // "numPrivateGamesPlayed"
    static int NumPrivateGamesPlayed();
    static void SetNumPrivateGamesPlayed(int value);
    // "numSoloGamesPlayed"
    static int NumSoloGamesPlayed();
    static void SetNumSoloGamesPlayed(int value);
    // "numTotalSessions", default 1 (a fresh install's first start stores 2).
    static int NumTotalSessions();
    static void SetNumTotalSessions(int value);
    // "numPartiesJoined"
    static int NumPartiesJoined();
    static void SetNumPartiesJoined(int value);
    // "isSoloFirstPublicGame", default true; flushes.
    static bool IsSoloFirstPublicGame();
    static void SetIsSoloFirstPublicGame(bool value);
    // "userDeniedNotificationPerm"
    static bool HasUserExplicitlyDeniedNotificationPerm();
    static void SetHasUserExplicitlyDeniedNotificationPerm(bool value);
    // "alreadyAskedForNotificationPerm"; flushes.
    static bool HasAlreadyAskedForNotificationPerm();
    static void SetHasAlreadyAskedForNotificationPerm(bool value);
    // "isColorsTutorialShown"; flushes.
    static bool IsAllColorsTutorialShown();
    static void SetIsAllColorsTutorialShown(bool value);
    // "isSoloRulesPopupShown"
    static bool IsSoloRulesPopupShown();
    static void SetIsSoloRulesPopupShown(bool value);
    // "isPartyRulesPopupShown"
    static bool IsPartyRulesPopupShown();
    static void SetIsPartyRulesPopupShown(bool value);
    // "isPartyAutoRevealEnabled", default true.
    static bool IsPartyAutoRevealEnabled();
    static void SetIsPartyAutoRevealEnabled(bool value);
    // "adContentRating", a Constants::AdContentRating value, default "NotSelected".
    static std::string AdContentRating();
    static void SetAdContentRating(std::string_view value);
    // "oldLostUid"
    static std::string OldLostUid();
    static void SetOldLostUid(std::string_view value);
};

} // namespace quillora
