#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/gfx/Color.h"

#include <array>
#include <string>

namespace engine {
class Image;
class InputField;
class Text;
} // namespace engine

namespace quillora {

// The word choice of a solo drawing turn: the room's words three at a time, paged without limit, one confirmed with
// "selectWord", or in a private room a word of the player's own (3 to 8 letters A-Z). On success the drawing screen
// slides in with WordToGuess set. A refused choice puts the three word buttons back as they were, so the player can
// choose again.
class SoloSelectWord : public engine::Component {
public:
    // Scene data.
    std::array<engine::Ref<engine::Text>, 3> TextWordOptions;
    // Slots 1 to 3 are the word buttons, top to bottom; slot 0 is unused.
    std::array<engine::Ref<engine::GameObject>, 4> GoWordButtons;
    std::array<engine::Ref<engine::GameObject>, 3> GoImageWordSelectedTick;
    std::array<engine::Ref<engine::GameObject>, 3> GoImageWordSelectedBg;
    std::array<engine::Ref<engine::Image>, 3> ImageWordSelectedBorder;
    engine::Color ColorNormalStateBorder{0.6f, 0.6f, 0.6f, 1};
    engine::Color ColorSelectedStateBorder{1, 0.765f, 0, 1};
    engine::Ref<engine::GameObject> GoBtnGetNewWords;
    engine::Ref<engine::GameObject> GoBtnDrawYourOwnWord;
    engine::Ref<engine::GameObject> GoContainerActionButtons;
    engine::Ref<engine::GameObject> GoPopupMakeYourOwnWord;
    engine::Ref<engine::InputField> InputOwnWord;

    // State.
    int wordListIndex = 0;
    std::string selectedWord;
    int selectedWordIndex = 0;
    int selectedWordPos = -1;
    bool isOwnWordSelected = false;
    bool canMakeApiCall = true;
    bool isApiCallInProgress = false;
    bool canMoveToNextScreen = false;
    float word1Y = 0, word2Y = 0, word3Y = 0;

    static constexpr float kOffLeftX = -1000;
    static constexpr float kOffRightX = 1000;
    static constexpr float kChosenScale = 1.3f;

    void OnEnable() override;

    // Button handlers.
    void SetSelectedWord(int n);
    void ConfirmWordSelected();
    void BtnGetNewWordsClicked();
    void BtnMakeYourOwnWordClicked();
    void BtnCloseOwnWordPopupClicked();
    void BtnSubmitOwnWordClicked();
    // The "selectWord" reply.
    void SetWordApiRespCb(const std::string& reply);

    // Only "A".."Z" and "a".."z" are kept.
    static bool IsWordLetter(char32_t c);

private:
    void ShowPage();
    void ResetSelectionDisplay();
    void SlideInWords(float first, float step);
    void RestoreWordButtons();
    void MarkCanMoveToNextScreen();
    void MoveToNextScreenWhenReady();
    float RestingY(int slot) const;

    bool isShownOnce = false;
    engine::Subscription ownWordFilter_;
};

} // namespace quillora
