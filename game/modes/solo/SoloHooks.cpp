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
    GetCachedVipDetails = nullptr;
    GetVipPassDetails = nullptr;
    AnimateName = nullptr;
    SelectedEmojiId = nullptr;
    AddToRecentlyUsedEmojis = nullptr;
    InitEmojisSelector = nullptr;
    GetEmojiTemplate = nullptr;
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

std::optional<VipPassDetails> SoloHooks::CachedVipDetails(const std::string& uid)
{
    if (GetCachedVipDetails)
        return GetCachedVipDetails(uid);
    LogUnset("GetCachedVipDetails");
    return std::nullopt;
}

bool SoloHooks::IsCachedVipActive(const std::string& uid)
{
    auto details = CachedVipDetails(uid);
    return details && details->IsActive;
}

void SoloHooks::PassDetails(const std::string& uid, std::function<void(const quillora::VipPassDetails&)> callback)
{
    if (GetVipPassDetails)
        GetVipPassDetails(uid, std::move(callback));
    else
        LogUnset("GetVipPassDetails");
}

void SoloHooks::AnimateNameText(const engine::Ref<engine::Text>& name)
{
    if (AnimateName)
        AnimateName(name);
    else
        LogUnset("AnimateName");
}

int SoloHooks::SelectedEmoji()
{
    if (SelectedEmojiId)
        return SelectedEmojiId();
    LogUnset("SelectedEmojiId");
    return -1;
}

void SoloHooks::AddRecentEmoji(int emojiId)
{
    if (AddToRecentlyUsedEmojis)
        AddToRecentlyUsedEmojis(emojiId);
    else
        LogUnset("AddToRecentlyUsedEmojis");
}

void SoloHooks::InitEmojis()
{
    if (InitEmojisSelector)
        InitEmojisSelector();
    else
        LogUnset("InitEmojisSelector");
}

std::optional<engine::Template> SoloHooks::EmojiTemplate(int emojiId)
{
    if (GetEmojiTemplate)
        return GetEmojiTemplate(emojiId);
    LogUnset("GetEmojiTemplate");
    return std::nullopt;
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
