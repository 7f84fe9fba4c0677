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
    AnimateName = nullptr;
    AskNotificationPermission = nullptr;
    IsAdToBeShownInSoloRoom = nullptr;
    ShowJoinWithCodePopup = nullptr;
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

void SoloHooks::AnimateNameText(const engine::Ref<engine::Text>& name)
{
    if (AnimateName)
        AnimateName(name);
    else
        LogUnset("AnimateName");
}

void SoloHooks::AskNotificationPerm(bool force)
{
    if (AskNotificationPermission)
        AskNotificationPermission(force);
    else
        LogUnset("AskNotificationPermission");
}

bool SoloHooks::AdToBeShownInSoloRoom()
{
    if (IsAdToBeShownInSoloRoom)
        return IsAdToBeShownInSoloRoom();
    LogUnset("IsAdToBeShownInSoloRoom");
    return false;
}

void SoloHooks::JoinWithCodePopup(engine::GameObject& parent)
{
    if (ShowJoinWithCodePopup)
        ShowJoinWithCodePopup(parent);
    else
        LogUnset("ShowJoinWithCodePopup");
}

} // namespace quillora
