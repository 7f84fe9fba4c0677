#pragma once

#include "engine/core/Singleton.h"

#include <functional>
#include <optional>
#include <string>

namespace quillora {

// The router between the letter tiles and the current mode (Globals::CurrentGameMode): the keyboard reads the word
// and its tile letters here and reports a correct answer here, never to a mode screen directly. It sits on the
// keyboard's root, so Instance exists whenever a keyboard does.
//
// | operation          | party                                   | solo                         | other modes |
// | GetWordToGuess     | Globals::PartyCurrentRound.WordToGuess  | SoloRoomDetails.WordToGuess  | none        |
// | GetCurrentLetters  | PartyCurrentRound.LettersForGuessing    | Screens.SoloLettersForGuessing | none      |
// | GuessDone(answer)  | MarkAnswerGuessed, then PartySubmitGuess | Screens.SoloSubmitGuess     | nothing     |
// | MarkAnswerGuessed  | Screens.PartyMarkAnswerGuessed          | nothing                      | nothing     |
// | ShowEmojis         | Screens.PartyShowEmojis                 | Screens.SoloShowEmojis       | nothing     |
class GuessingOptionsBase : public engine::Singleton<GuessingOptionsBase> {
public:
    // Where the router reaches the solo and party guessing screens, the party cloud calls and the ads manager. The
    // app points each at its component's Instance; an empty one is logged as an error and skipped, so the keyboard
    // runs on its own.
    struct ScreenHooks {
        // The solo tile letters: the word plus random letters up to 12, shuffled (solo helpers).
        std::function<std::optional<std::string>()> SoloLettersForGuessing;
        // The solo guessing screen: a correct answer ("guessDone").
        std::function<void()> SoloSubmitGuess;
        // The solo guessing screen: the emoji panel after the tiles' success animation.
        std::function<void()> SoloShowEmojis;
        // The solo scene controller: the flying coin change, negative for a spend.
        std::function<void(int amount)> SoloShowCoinsChangedAnimation;
        // The party guessing screen: the round is guessed for this player.
        std::function<void()> PartyMarkAnswerGuessed;
        // The party cloud calls: the guess goes to the server.
        std::function<void(const std::string& answer)> PartySubmitGuess;
        // The party guessing screen: the emoji panel.
        std::function<void()> PartyShowEmojis;
    };
    static inline ScreenHooks Screens;
    // Every hook empty again (tests).
    static void ResetScreens();

    // None outside solo and party mode.
    std::optional<std::string> GetWordToGuess() const;
    std::optional<std::string> GetCurrentLetters() const;
    void GuessDone(const std::string& answer);
    void MarkAnswerGuessed();
    void ShowEmojis();

    // The solo reveal paid with a rewarded ad, for the solo guessing screen's button: nothing once the answer is
    // guessed; with no ad loaded (AdsManager, which then starts loading one) the toast "Ad not available. Please try
    // again later."; otherwise the next rewarded ad is marked as paying for letters (Globals::IsAdForRevealingLetters)
    // and shown. Its reward comes back to the solo guessing screen, which reveals the letters with
    // GuessingOptions::RevealNLetters.
    void AskForRevealLettersAd();
};

} // namespace quillora
