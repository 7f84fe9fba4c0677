/*
 * Runs the guessing turn of a solo room, from the opponent's drawing to the scene reload that ends
 * the turn. The guess is sent while the emoji choice and the Continue button are on screen, so the
 * server's reply and the player's click can come in either order. Two flags,
 * isSubmitApiResponseReady and shouldMoveToNextScreen, record which has happened, and the later of
 * the two runs ProcessReply. A correct guess leads to the reward popup, perhaps an ad break, then
 * the reload; giving up skips straight to the reload. Both routes set IsAutoJoiningAfterGuessing
 * in Globals first, because members of this object do not outlive the scene.
 */
#include "game/modes/solo/SoloGuessingPhaseHandler.h"

#include "game/drawing/EmojisSelector.h"
#include "game/drawing/GuessingOptions.h"
#include "game/drawing/GuessingOptionsBase.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsScenes.h"
#include "game/modes/solo/SoloCloudApis.h"
#include "game/modes/solo/SoloDrawOpponentDrawing.h"
#include "game/modes/solo/SoloGamePlayHandler.h"
#include "game/modes/solo/SoloHooks.h"
#include "game/modes/solo/SoloReply.h"
#include "game/modes/solo/SoloScreen.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"

namespace quillora {

namespace {

using SoloScreen::SetShown;
using SoloScreen::ShowLoading;
using SoloScreen::Toast;

// Replaces only the first "{0}", whose length is the 3 passed to replace; a text without it comes
// back unchanged.
std::string Format(std::string text, const std::string& value)
{
    const auto at = text.find("{0}");
    if (at != std::string::npos)
        text.replace(at, 3, value);
    return text;
}

} // namespace

void SoloGuessingPhaseHandler::OnEnable()
{
    const auto& room = Globals::SoloRoomDetails;
    SetShown(GoBtnRevealForAd, true);
    SetShown(GoBtnGiveUp, true);
    Utils::LogProd("SoloGuessingPhaseHandler: RoomTypeCloudData: " + room.RoomTypeCloudData.value_or(""));
    // Only the exact type "private" hides the report button; a room with no type yet reads as ""
    // and shows it.
    SetShown(GoBtnReportUser, room.RoomTypeCloudData.value_or("") != "private");
    if (isShownOnce)
        return;
    isShownOnce = true;
    const int length = static_cast<int>(room.WordToGuess.value_or("").size());
    // Half the word, rounded up: 5 letters reveal 3, 4 reveal 2, and a missing word gives 0. The
    // size is in bytes, so this equals the letter count only for single-byte characters.
    numLettersToReveal = (length + 1) / 2;
    if (TextTitle)
        TextTitle->SetText("Guessing " + room.OpponentName.value_or("") + "'s Drawing");
    if (TextNumRevealLetters)
        TextNumRevealLetters->SetText(Format("Reveal {0} Letters", std::to_string(numLettersToReveal)));
    InvokeRepeating("ShowCoinsCount", kCoinsFirstRefreshSeconds, kCoinsRefreshSeconds, [this] { ShowCoinsCount(); });
}

void SoloGuessingPhaseHandler::OnDisable() { CancelInvoke("ShowCoinsCount"); }

void SoloGuessingPhaseHandler::ShowCoinsCount()
{
    if (TextCoinsCount)
        TextCoinsCount->SetText(std::to_string(Globals::MyUser.Coins));
}

void SoloGuessingPhaseHandler::SetPadShown(bool shown) { SetShown(GoDrawingPad, shown); }

// Hides reveal and give-up first, so neither can be pressed while the guess is on its way, and
// completes the replay of the drawing.
void SoloGuessingPhaseHandler::SubmitGuess()
{
    SetShown(GoBtnRevealForAd, false);
    SetShown(GoBtnGiveUp, false);
    if (GoDrawingPad)
        if (auto* replay = GoDrawingPad->GetComponent<SoloDrawOpponentDrawing>())
            replay->CompleteDrawing();
    if (auto* cloud = SoloCloudApis::Instance())
        cloud->SubmitGuess([this](const std::string& reply) { GuessSubmitted(reply); });
}

// Keeps the raw reply for ProcessReply and counts the game here, on arrival, so a successful guess
// is counted even if the player never presses Continue. A failed reply changes no counter.
void SoloGuessingPhaseHandler::GuessSubmitted(const std::string& reply)
{
    submitApiResponse = reply;
    isSubmitApiResponseReady = true;
    if (SoloReply(reply).Ok()) {
        ++Globals::NumSoloGamesPlayedInThisSession;
        Config::SetNumSoloGamesPlayed(Config::NumSoloGamesPlayed() + 1);
        Config::SetNumGamesSinceFeedbackPopup(Config::NumGamesSinceFeedbackPopup() + 1);
    }
    if (shouldMoveToNextScreen)
        ProcessReply();
}

void SoloGuessingPhaseHandler::ShowEmojis()
{
    if (GoContainerEmojis) {
        const engine::Vec3 at = GoContainerEmojis->transform().localPosition();
        // Moved to its start while still inactive, so it does not flash at its final place; only x
        // changes, and y and z stay as the scene set them.
        GoContainerEmojis->transform().SetLocalPosition({kEmojisStartX, at.y, at.z});
        GoContainerEmojis->SetActive(true);
        engine::Tween::LocalMove(GoContainerEmojis, {0, at.y, at.z}, kEmojisSlideSeconds);
    }
    SetShown(GoBtnContinue, true);
}

// With the reply already here the result shows at once; otherwise the spinner stays up until
// GuessSubmitted sees shouldMoveToNextScreen.
void SoloGuessingPhaseHandler::BtnContinueClicked()
{
    SetPadShown(false);
    SetShown(GoBtnContinue, false);
    if (isSubmitApiResponseReady) {
        ProcessReply();
        return;
    }
    ShowLoading(true);
    shouldMoveToNextScreen = true;
}

void SoloGuessingPhaseHandler::ProcessReply()
{
    shouldMoveToNextScreen = false;
    ShowLoading(false);
    const SoloReply reply(submitApiResponse);
    if (reply.Ok()) {
        isAnswerGuessed = true;
        // The reward is kept as text for display; nothing here adds it to Globals::MyUser.Coins.
        correctGuessReward = reply.Data()["reward"]["coins"].Text();
        if (TextGuessRewardCount)
            TextGuessRewardCount->SetText(correctGuessReward);
        SetShown(GoPopupGuessReward, true);
        EmojisSelector* emojis = EmojisSelector::Instance();
        // -1 stands for no emoji, also when there is no selector. It is still passed to
        // SetSentEmoji, but kept out of the recently used list and the analytics.
        const int emojiId = emojis ? emojis->GetSoloSelectedEmjoiId() : -1;
        if (auto* cloud = SoloCloudApis::Instance())
            cloud->SetSentEmoji(emojiId);
        if (emojiId != -1) {
            EmojisSelector::AddToRecentlyUsedEmojis(emojiId);
            Utils::SendAnalyticsEvent("SoloEmojiSent", std::to_string(emojiId));
        }
        return;
    }
    if (reply.Code() == SoloReply::kRoomDeleted) {
        SetPadShown(false);
        if (auto* handler = SoloGamePlayHandler::Instance())
            handler->ShowRoomWasDeletedPopup(reply.Reason());
        return;
    }
    // Continue is gone and the success animation has run: the player must hear that the guess did not count.
    SetPadShown(true);
    Utils::LogError("Unexpected resp: " + submitApiResponse);
    Toast(Constants::Messages::TryAgain);
}

// Allows one ad break per instance: the first call may start it, and any later call goes on to the
// reload because wasShowAdAttempted is already set.
void SoloGuessingPhaseHandler::CloseCorrectGuessPopup()
{
    if (wasShowAdAttempted || !SoloHooks::AdToBeShownInSoloRoom()) {
        ReloadSceneAfterGuessingState();
        return;
    }
    wasShowAdAttempted = true;
    Globals::GamePlayAdType = Constants::GamePlayAdType::Solo;
    SetShown(GoPopupGuessReward, false);
    if (auto* shell = SceneHandler::Instance())
        shell->ShowAdBreak();
}

void SoloGuessingPhaseHandler::ReloadSceneAfterGuessingState()
{
    Utils::SendAnalyticsEvent("SoloGuessSubmitted");
    Globals::SoloRoomDetails.IsAutoJoiningAfterGuessing = true;
    Utils::ReloadCurrentScene();
}

// Only asks for the ad; the letters are opened by RevealLettersAfterWatchingAd. Once ProcessReply
// has accepted the guess, the click does nothing more than play its sound.
void SoloGuessingPhaseHandler::BtnRevealLettersForAdClicked()
{
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayClickSound();
    if (isAnswerGuessed)
        return;
    if (auto* router = GuessingOptionsBase::Instance())
        router->AskForRevealLettersAd();
}

void SoloGuessingPhaseHandler::RevealLettersAfterWatchingAd()
{
    SetShown(GoBtnRevealForAd, false);
    if (auto* tiles = GuessingOptions::Instance())
        tiles->RevealNLetters(numLettersToReveal);
}

void SoloGuessingPhaseHandler::BtnBuyEmojisClicked()
{
    Globals::IsEmojisToBeShownInShop = true;
    SetPadShown(false);
    if (auto* shell = SceneHandler::Instance())
        shell->ShowShop();
}

void SoloGuessingPhaseHandler::ShopClosed()
{
    Utils::LogProd("SoloGuessingPhaseHandler ShopClosed called");
    // If this screen is no longer showing when the shop closes, the pad must stay hidden;
    // otherwise BtnBuyEmojisClicked's hiding is undone and the selector is set up again.
    if (!gameObject().ActiveInHierarchy())
        return;
    SetPadShown(true);
    if (EmojisSelector* emojis = EmojisSelector::Instance())
        emojis->Init();
}

void SoloGuessingPhaseHandler::BtnReportUserClicked()
{
    Utils::LogProd("Solo guessing: report user clicked.");
    const auto& room = Globals::SoloRoomDetails;
    // The report form gets a callback rather than a result: RoomDeleted runs only if the room is
    // deleted, and it schedules the reload after a delay.
    if (auto* handler = SoloGamePlayHandler::Instance())
        handler->ShowReportUserPopup(room.RoomId.value_or(""), room.OpponentUid.value_or(""),
                                     [this](const std::string& text) { RoomDeleted(text); });
}

void SoloGuessingPhaseHandler::RoomDeleted(const std::string&)
{
    Utils::LogProd("Solo guessing: Room deleted after reporting user");
    Invoke("ReloadCurrentScene", kReloadAfterRoomDeletedSeconds, [] { Utils::ReloadCurrentScene(); });
}

// Opens the question only; nothing is sent to the server until BtnConfirmGiveUpClicked.
void SoloGuessingPhaseHandler::BtnGiveUpClicked() { SetShown(GoPopupConfirmGiveUp, true); }
void SoloGuessingPhaseHandler::BtnCloseGiveUpPopupClicked() { SetShown(GoPopupConfirmGiveUp, false); }

void SoloGuessingPhaseHandler::BtnConfirmGiveUpClicked()
{
    Utils::LogProd("User confirmed give up");
    ShowLoading(true);
    auto* cloud = SoloCloudApis::Instance();
    if (!cloud)
        return;
    // The callback captures nothing, so it does not depend on this handler still existing when the
    // reply comes. On failure the question stays open and the player can confirm again.
    cloud->GiveUpGuessing([](const std::string& text) {
        ShowLoading(false);
        if (!SoloReply(text).Ok()) {
            Toast(Constants::Messages::TryAgain);
            return;
        }
        // Giving up counts as a played game, but unlike a correct guess it leaves
        // NumGamesSinceFeedbackPopup alone.
        ++Globals::NumSoloGamesPlayedInThisSession;
        Config::SetNumSoloGamesPlayed(Config::NumSoloGamesPlayed() + 1);
        Utils::SendAnalyticsEvent("SoloGaveUpGuessing");
        Globals::SoloRoomDetails.IsAutoJoiningAfterGuessing = true;
        Utils::ReloadCurrentScene();
    });
}

} // namespace quillora
