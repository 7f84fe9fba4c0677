#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/core/Subscription.h"

#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace quillora {

// The controller of the scene "MainMenu", the hub of the game. Each time the scene opens it turns a banned
// device away, starts the ads, routes any pending room code, invitation or tapped notification into its game
// scene and otherwise shows the profile strip and the prompts that are due. Its buttons open the modes, the
// profile, the shop, the art book, the VIP pass, settings, the invite question and the join-with-code popup.
class MainMenuHandler : public engine::Singleton<MainMenuHandler> {
public:
    // The names of the popups during which the back key asks nothing.
    static constexpr const char* kBlockingPopups[] = {"PopupJoinWithCode",    "ContainerGotReward",
                                                      "ContainerShop",        "ContainerDailyRewards",
                                                      "PopupAreYouHavingFun", "PopupFeedbackForm",
                                                      "Ad"};
    static constexpr const char* kClaimTimeFormat = "dd-MM-yyyy HH:mm:ss";

    // Scene data.
    engine::Ref<engine::Text> TextDisplayName;
    engine::Ref<engine::Text> TextCoinsCount;
    engine::Ref<engine::Text> TextBombsCount;
    engine::Ref<engine::Text> TextChangeGuessesCount;
    engine::Ref<engine::Image> ImageAvatar;
    engine::Ref<engine::GameObject> ContainerDailyRewards;
    engine::Ref<engine::GameObject> ContainerAreYouHavingFun;
    engine::Ref<engine::GameObject> PopupNotEnoughTurns;
    engine::Ref<engine::GameObject> PopupLinkAccount;
    engine::Ref<engine::GameObject> PopupSettings;
    engine::Ref<engine::GameObject> AdMediationDebugging;
    engine::Ref<engine::GameObject> PromotionsEnabled;
    engine::Ref<engine::GameObject> PromotionsDisabled;
    engine::Ref<engine::GameObject> TextDevEnvBuild;
    engine::Template PopupAgeGate;
    engine::Template PopupJoinWithCode;
    engine::Template PrefabAddFriend;
    engine::Template PrefabPopupPartyRules;
    engine::Template PrefabPopupSoloRules;
    engine::Template PrefabPopup4PlayRules;
    engine::Ref<engine::GameObject> DynamicallyAddedObjects;

    // Buttons.
    void ShowSoloRoom();
    void Show4PlayerRoom();
    void ShowPartyScene();
    void ShowSoloRulesPopuop();
    void Show4PlayerRulesPopuop();
    void ShowPartyRulesPopuop();
    void ShowJoinWithCodePopup();
    void ProfileClicked();
    void ShowProfileScene();
    void ShowShopItems();
    void ShowArtBook();
    void ShowInviteFriendsPopup();
    void BtnVipPassClicked();
    void BtnShowNotEnoughTurnsPopupClicked();
    void BtnWatchRewardedAdFooterClicked();
    void BtnSettingsClicked();
    void BtnLettroviaPromotionClicked();

    void SetProfileData();
    void UpdateStatsOnUi();
    void AskForFeedback();
    // A stored claim time that cannot be read counts as a claim now (see the .cpp).
    bool IsDailyRewardAvailable();
    bool IsAnyPopupActive() const;
    void ShowExitAppPopup();
    void ShowViewInboxMessagesPopup();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Returns the scene it asked for ("MainMenu" when none).
    std::string SetupScreen();
    void AddUnder(engine::GameObject* parent, const engine::Template& prefab, const char* what);

    engine::Subscription recordUpdates_;
};

} // namespace quillora
