#pragma once

#include "game/account/TurnDetails.h"
#include "game/account/VipPassDetails.h"

#include <optional>
#include <string>
#include <vector>

namespace quillora {

// The signed-in player's record, mirrored from the user record "/users/{uid}" into Globals::MyUser by
// UserDetails, the only writer of balances and owned items. A new, empty one exists from process start: texts
// none, numbers 0, lists empty, Turns and VipPass at their zero values until the first record arrives.
struct User {
    // Before registration the sign-in flow's name; the profile screens set it after a change.
    std::optional<std::string> DisplayName;
    // A built-in avatar id as text, or a picture address (starting "http").
    std::optional<std::string> AvatarUrl;
    // The sign-in provider's photo address with size parameters.
    std::optional<std::string> SocialAccountAvatarUrl;
    int Trophies = 0;
    int Coins = 0;
    int Bombs = 0;
    int ScoreMultipliers = 0;
    int ChangeGuesses = 0;
    // Colour codes: the record's, then the free colours it lacks.
    std::vector<std::string> Colors;
    std::vector<int> Emojis;
    std::vector<int> Avatars;
    // "coins", "2xMultipliers", "bombs" or "changeGuesses".
    std::optional<std::string> NextAdRewardItemType;
    int NextAdRewardItemCount = 0;
    // The reward of the last rewarded ad.
    std::optional<std::string> PrevAdRewardItemType;
    int PrevAdRewardItemCount = 0;
    int StreakDayCount = 0;
    bool IsStreakBroken = false;
    // From the banned-device node, not the record.
    bool IsBannedDevice = false;
    int InactiveVipPassesCount = 0;
    std::optional<std::string> InviteLink;
    std::optional<std::string> InviteId;
    bool IsAdDebuggingEnabled = false;
    std::optional<std::string> AdDebugDeviceId;
    TurnDetails Turns;
    VipPassDetails VipPass;
};

} // namespace quillora
