/*
 * Each function here checks its static hook at the moment of the call, so setting or clearing a
 * hook takes effect from the next call. The hooks are shared by the whole program and stay set
 * until replaced or cleared by Reset. With an empty hook the call goes to a singleton looked up
 * afresh, which may be absent, or to a static helper.
 */
#include "game/modes/solo/SoloHooks.h"

#include "game/account/AdsManager.h"
#include "game/account/GameState.h"
#include "game/account/LocalNotificationsManager.h"
#include "game/foundation/AnimatedText.h"
#include "game/foundation/UtilsAdPacing.h"
#include "game/foundation/UtilsLog.h"
#include "game/menus/VipUsers.h"

#include "engine/ui/Text.h"

#include <string>

namespace quillora {

namespace {

void LogUnset(std::string_view hook) { Utils::LogError("SoloHooks." + std::string(hook) + " is not set"); }

} // namespace

// A hook left set by one test would still answer in the next. A new hook has to be cleared here as
// well.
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
}

bool SoloHooks::GameStateEventPending()
{
    if (IsGameStateEventPending)
        return IsGameStateEventPending();
    // Without a GameState the answer is false, so callers such as JoinPublicRoom carry on instead
    // of stopping.
    GameState* state = GameState::Instance();
    return state && state->IsGameStateEventPending();
}

float SoloHooks::BannerAdAnchorY()
{
    if (GetBannerAdAnchorY)
        return GetBannerAdAnchorY();
    return Utils::GetBannerAdAnchorY();
}

void SoloHooks::BannerAd()
{
    if (ShowBannerAd)
        ShowBannerAd();
    else if (AdsManager* ads = AdsManager::Instance())
        ads->ShowBannerAd();
}

void SoloHooks::ClearVipCache()
{
    if (ClearVipUsersCache)
        ClearVipUsersCache();
    else
        VipUsers::ClearCache();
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
    // A set hook receives the reference even when it is null; only the fallback tests it first.
    if (AnimateName)
        AnimateName(name);
    else if (name)
        if (auto* animated = name->gameObject().GetComponent<AnimatedText>())
            animated->Animate();
}

void SoloHooks::AskNotificationPerm(bool force)
{
    if (AskNotificationPermission)
        AskNotificationPermission(force);
    else if (LocalNotificationsManager* notifications = LocalNotificationsManager::Instance())
        notifications->AskPerm(force);
}

bool SoloHooks::AdToBeShownInSoloRoom()
{
    if (IsAdToBeShownInSoloRoom)
        return IsAdToBeShownInSoloRoom();
    return Utils::IsAdToBeShownInSoloRoomSafe();
}

} // namespace quillora
