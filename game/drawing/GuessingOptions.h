#pragma once

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/core/Subscription.h"
#include "engine/gfx/Color.h"
#include "game/drawing/AnswerLetters.h"
#include "game/drawing/GuessLetters.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace quillora {

// The letter-tile guessing keyboard of the solo and party guessing screens: 12 letter tiles and one answer slot per
// letter of the word (at most 8). A tap moves a tile's letter into the first free slot, a tap on a slot sends its
// letter back, and a full answer is compared with the word here; a correct one goes to GuessingOptionsBase, which
// hands it to the current mode. Around the tiles: the bomb (BtnBomb), the paid one-letter reveal (solo), the free
// reveals after a rewarded ad (solo) and of the party round's auto-reveal, shuffle and take-back.
//
// The word and the letters are read once, when the keyboard first becomes active, so each guessing screen makes a
// fresh keyboard. A word of 1 to 8 letters with exactly 12 tile letters is required; anything else is refused and
// logged, and the keyboard then stays empty (a later activation tries again). Letters are compared as exact texts,
// one character (code point) each.
class GuessingOptions : public engine::Singleton<GuessingOptions> {
public:
    static constexpr int MAX_WORD_LENGTH = 8;
    static constexpr int MAX_GUESS_LETTERS = 12;
    static constexpr int MAX_ANSWER_LETTERS = 8;

    // Scene data. The answer row's image is tinted for a wrong answer, and the row scales in the success
    // animation; the tile area slides away after a correct answer.
    engine::Ref<engine::GameObject> GoContainerAnswerSection;
    engine::Ref<engine::GameObject> GoContainerGuessingOptions;
    // The emoji button (party) and the paid reveal button (solo).
    engine::Ref<engine::GameObject> GoBtnShowEmojis;
    engine::Ref<engine::GameObject> GoBtnRevealLetters;
    engine::Color ColorAnswerNormalState{1, 1, 1, 1};
    engine::Color ColorWrongAnswer{1, 0, 0, 1};
    engine::Color ColorRevealedLetter{0, 0.6f, 0, 1};
    engine::Color ColorCorrectAnswerBg{0, 0.7f, 0, 1};
    // Each text's parent carries the slot's button and background image, or the tile's button.
    std::array<engine::Ref<engine::Text>, MAX_ANSWER_LETTERS> TextAnswerLetters;
    std::array<engine::Ref<engine::Text>, MAX_GUESS_LETTERS> TextLetterButtons;

    // The answer, in upper case as the modes supply it, and the 12 tile letters ("" until read).
    std::string wordToGuess;
    std::string currentLetters;
    int wordLength = 0;
    // Metadata "coinAction"."revealLetter".
    int numCoinsForLetterReveal = 0;
    // Globals::MyUser.Coins when the keyboard is set up, lowered here by each paid reveal.
    int numCoins = 0;
    bool isAnswerGuessed = false;
    bool isBombUsed = false;
    // Slots locked by a reveal.
    std::array<bool, MAX_ANSWER_LETTERS> revealedPositions{};
    std::array<GuessLetters, MAX_GUESS_LETTERS> guessLetters;
    std::array<AnswerLetters, MAX_ANSWER_LETTERS> answerLetters;
    // Picks reveal positions.
    engine::Rng random{engine::Random::Global().NextU64()};

    void OnEnable() override;
    void OnDisable() override;

    // Tile and slot taps (bound at set-up).
    void FillAnswerLetter(int tile);
    void RemoveAnswerLetter(int slot);

    // From BtnBomb: drops up to 4 tiles whose letters the word does not need; once per keyboard.
    void UseBomb();
    // One random unrevealed position, n times (solo, after a rewarded ad).
    void RevealNLetters(int n);
    void RevealOneLetter();
    // Locks the word's letter into that slot, taking it from a tile or another slot (the party round's
    // auto-reveal calls it for every listed position on each round update).
    void RevealLetterAtPos(int pos);

    // Buttons.
    void BtnRevealOneLetterClicked();
    void BtnShuffleClicked();
    void BtnTakeAnswerLettersBackClicked();
    void BtnShowEmojisClicked();

private:
    bool SetUp();
    void CheckAnswer();
    void ClearFilledAnswer();
    void UseRevealPowerup();
    // The slot's letter back onto its tile, and the slot free.
    void ReturnToTile(int slot);
    // The tile's letter into the slot, the tile empty and in use.
    void TakeFromTile(int slot, int tile);
    void Lock(int slot);
    void SetTile(int tile, const std::string& letter);
    void SetSlot(int slot, const std::string& letter);
    const std::string& SlotText(int slot) const;
    void PlayCorrectGuessSound();
    void StartCorrectAnswerAnimation();

    // The word's letters, one text each.
    std::vector<std::string> wordLetters_;
    // Set once a word and its letters were accepted; every operation waits for it.
    bool ready_ = false;
    std::vector<engine::Subscription> taps_;
};

} // namespace quillora
