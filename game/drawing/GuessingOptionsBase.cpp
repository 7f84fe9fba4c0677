/*
 * Sends the keyboard's requests to the party or the solo side, testing the game mode afresh on
 * each call, so a mode change takes effect at once. Reads come back as an optional that is empty
 * outside those two modes, while actions go through Call, which adds this class's name for the
 * shared hook helper. The hooks are static, so they have to be filled before the keyboard asks for
 * solo letters or reports an answer.
 */
#include "game/drawing/GuessingOptionsBase.h"

#include "game/drawing/GuessingOptions.h"
#include "game/foundation/CallHook.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsGameState.h"
#include "game/foundation/UtilsLog.h"

#include <string_view>

namespace quillora {

namespace {

template<class Fn, class... Args>
void Call(const Fn& hook, std::string_view what, Args&&... args)
{
    CallHook(hook, "GuessingOptionsBase", what, std::forward<Args>(args)...);
}

} // namespace

void GuessingOptionsBase::ResetScreens() { Screens = {}; }

std::optional<std::string> GuessingOptionsBase::GetWordToGuess() const
{
    if (Utils::IsPartyMode())
        return Globals::PartyCurrentRound.WordToGuess;
    if (Utils::IsSoloMode())
        return Globals::SoloRoomDetails.WordToGuess;
    return std::nullopt;
}

std::optional<std::string> GuessingOptionsBase::GetCurrentLetters() const
{
    if (Utils::IsPartyMode())
        return Globals::PartyCurrentRound.LettersForGuessing;
    if (Utils::IsSoloMode()) {
        if (Screens.SoloLettersForGuessing)
            return Screens.SoloLettersForGuessing();
        Utils::LogError("GuessingOptionsBase: nothing handles SoloLettersForGuessing");
    }
    // Reached in other modes, and also in solo mode when the letters hook is empty, so callers see
    // the same empty result for both.
    return std::nullopt;
}

void GuessingOptionsBase::GuessDone(const std::string& answer)
{
    if (Utils::IsPartyMode()) {
        // Marked before the submit, so code run by the submit hook already finds the round
        // guessed.
        MarkAnswerGuessed();
        Call(Screens.PartySubmitGuess, "PartySubmitGuess", answer);
    } else if (Utils::IsSoloMode()) {
        // Solo passes no answer along, only the fact that the guess was right.
        Call(Screens.SoloSubmitGuess, "SoloSubmitGuess");
    }
}

void GuessingOptionsBase::MarkAnswerGuessed()
{
    if (Utils::IsPartyMode())
        Call(Screens.PartyMarkAnswerGuessed, "PartyMarkAnswerGuessed");
}

void GuessingOptionsBase::ShowEmojis()
{
    if (Utils::IsPartyMode())
        Call(Screens.PartyShowEmojis, "PartyShowEmojis");
    else if (Utils::IsSoloMode())
        Call(Screens.SoloShowEmojis, "SoloShowEmojis");
}

void GuessingOptionsBase::AskForRevealLettersAd()
{
    if (GuessingOptions* tiles = GuessingOptions::Instance(); tiles && tiles->isAnswerGuessed)
        return;
    if (!Screens.IsRewardedAdAvailable || !Screens.IsRewardedAdAvailable()) {
        if (Toast* toast = Toast::Instance())
            toast->Show("Ad not available. Please try again later.");
        return;
    }
    // Set before the ad is shown, so a reward that arrives during the call already finds its
    // purpose.
    Globals::IsAdForRevealingLetters = true;
    Call(Screens.ShowRewardedAd, "ShowRewardedAd");
}

} // namespace quillora
