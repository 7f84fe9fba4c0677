#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

#include <string>

namespace engine {
class Text;
}

namespace quillora {

// The guessing screen of a solo turn: the opponent's drawing replays on this screen's pad while the player builds
// the word from the letter tiles. A correct answer completes the replay, sends "guessDone", slides in the emoji
// panel with Continue, then shows the coins won; closing that popup may show an interstitial and then reloads the
// scene into the player's own drawing turn. The player can instead give up, reveal half of the letters for a
// rewarded ad, open the emoji shop or report the opponent.
class SoloGuessingPhaseHandler : public engine::Singleton<SoloGuessingPhaseHandler> {
public:
    // Scene data.
    engine::Ref<engine::Text> TextTitle;
    engine::Ref<engine::Text> TextNumRevealLetters;
    engine::Ref<engine::Text> TextCoinsCount;
    engine::Ref<engine::GameObject> GoDrawingPad;
    engine::Ref<engine::GameObject> GoContainerEmojis;
    engine::Ref<engine::GameObject> GoBtnContinue;
    engine::Ref<engine::GameObject> GoBtnRevealForAd;
    engine::Ref<engine::GameObject> GoBtnGiveUp;
    engine::Ref<engine::GameObject> GoBtnReportUser;
    engine::Ref<engine::GameObject> GoPopupConfirmGiveUp;
    engine::Ref<engine::GameObject> GoPopupGuessReward;
    engine::Ref<engine::Text> TextGuessRewardCount;

    // State.
    std::string submitApiResponse;
    bool isSubmitApiResponseReady = false;
    // Continue was pressed before the reply.
    bool shouldMoveToNextScreen = false;
    std::string correctGuessReward;
    bool isAnswerGuessed = false;
    int numLettersToReveal = 0;
    bool wasShowAdAttempted = false;

    static constexpr float kEmojisStartX = 3000;
    static constexpr float kEmojisSlideSeconds = 0.5f;
    static constexpr float kCoinsFirstRefreshSeconds = 0.1f;
    static constexpr float kCoinsRefreshSeconds = 2;
    static constexpr float kReloadAfterRoomDeletedSeconds = 2;

    void OnEnable() override;
    void OnDisable() override;

    void SubmitGuess();
    void GuessSubmitted(const std::string& reply);
    void ShowEmojis();
    void BtnContinueClicked();
    void CloseCorrectGuessPopup();
    void ReloadSceneAfterGuessingState();
    void BtnRevealLettersForAdClicked();
    void RevealLettersAfterWatchingAd();
    void BtnBuyEmojisClicked();
    void ShopClosed();
    void BtnReportUserClicked();
    void RoomDeleted(const std::string& ignored);
    void BtnGiveUpClicked();
    void BtnCloseGiveUpPopupClicked();
    void BtnConfirmGiveUpClicked();

private:
    void ProcessReply();
    void ShowCoinsCount();
    void SetPadShown(bool shown);

    bool isShownOnce = false;
};

} // namespace quillora
