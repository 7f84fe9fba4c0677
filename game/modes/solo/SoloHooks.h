#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Text;
}

namespace quillora {

// Where the solo scene reaches components that other parts of the game own. An empty hook calls that component
// (through its Instance when one exists; none answers as stated); a set hook replaces it, which tests use to watch
// the call. The friends list has no component yet: an empty hook for it is logged.
struct SoloHooks {
    // GameState::IsGameStateEventPending: true when the game state asks for maintenance or an update, in which case
    // that component shows its popup itself. Without a GameState: false.
    static inline std::function<bool()> IsGameStateEventPending;
    // Utils::GetBannerAdAnchorY: the anchor height (0..1 of the screen) above the banner ad.
    static inline std::function<float()> GetBannerAdAnchorY;
    // AdsManager::ShowBannerAd; nothing without an AdsManager.
    static inline std::function<void()> ShowBannerAd;
    // VipUsers::ClearCache: other players' VIP passes are read afresh.
    static inline std::function<void()> ClearVipUsersCache;
    // FriendsList::Close when the friends list is open. Empty: nothing.
    static inline std::function<void()> CloseFriendsList;

    // AnimatedText::Animate on the text of a VIP's name; a text without one stays plain.
    static inline std::function<void(const engine::Ref<engine::Text>& name)> AnimateName;
    // LocalNotificationsManager::AskPerm(force); nothing without one.
    static inline std::function<void(bool force)> AskNotificationPermission;
    // Utils::IsAdToBeShownInSoloRoomSafe: whether the ad pacing allows an interstitial now.
    static inline std::function<bool()> IsAdToBeShownInSoloRoom;

    // Every hook back to empty (tests).
    static void Reset();

    // Each runs its hook, or logs and gives the answer of an empty one.
    static bool GameStateEventPending();
    static float BannerAdAnchorY();
    static void BannerAd();
    static void ClearVipCache();
    static void CloseFriendsListIfOpen();
    static void AnimateNameText(const engine::Ref<engine::Text>& name);
    static void AskNotificationPerm(bool force);
    static bool AdToBeShownInSoloRoom();
};

} // namespace quillora
