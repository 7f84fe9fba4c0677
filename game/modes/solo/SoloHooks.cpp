#include "game/modes/solo/SoloHooks.h"

#include "game/foundation/UtilsLog.h"

#include <string>

namespace quillora {

namespace {

void LogUnset(std::string_view hook) { Utils::LogError("SoloHooks." + std::string(hook) + " is not set"); }

} // namespace

void SoloHooks::Reset()
{
    IsGameStateEventPending = nullptr;
    GetBannerAdAnchorY = nullptr;
    ShowBannerAd = nullptr;
    ClearVipUsersCache = nullptr;
    CloseFriendsList = nullptr;
}

bool SoloHooks::GameStateEventPending()
{
    if (IsGameStateEventPending)
        return IsGameStateEventPending();
    LogUnset("IsGameStateEventPending");
    return false;
}

float SoloHooks::BannerAdAnchorY()
{
    if (GetBannerAdAnchorY)
        return GetBannerAdAnchorY();
    LogUnset("GetBannerAdAnchorY");
    return 0;
}

void SoloHooks::BannerAd()
{
    if (ShowBannerAd)
        ShowBannerAd();
    else
        LogUnset("ShowBannerAd");
}

void SoloHooks::ClearVipCache()
{
    if (ClearVipUsersCache)
        ClearVipUsersCache();
    else
        LogUnset("ClearVipUsersCache");
}

void SoloHooks::CloseFriendsListIfOpen()
{
    if (CloseFriendsList)
        CloseFriendsList();
    else
        LogUnset("CloseFriendsList");
}

} // namespace quillora
