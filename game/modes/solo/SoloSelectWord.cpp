#include "game/modes/solo/SoloSelectWord.h"

#include "game/account/CommonCloudApis.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/UtilsLog.h"
#include "game/modes/solo/SoloCloudApis.h"
#include "game/modes/solo/SoloGamePlayHandler.h"
#include "game/modes/solo/SoloReply.h"
#include "game/modes/solo/SoloScreen.h"

#include "engine/core/RectTransform.h"
#include "engine/json/JsonView.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"

#include <algorithm>
#include <cctype>

namespace quillora {

namespace {

using SoloScreen::SetShown;
using SoloScreen::ShowLoading;
using SoloScreen::Toast;
using SoloScreen::ClickSound;

// Tweens to local (x, y), keeping z.
engine::TweenHandle LocalMoveTo(const engine::Ref<engine::GameObject>& object, float x, float y, float seconds)
{
    const engine::Vec3 at = object->transform().localPosition();
    return engine::Tween::LocalMove(object, {x, y, at.z}, seconds);
}
void SetLocalX(const engine::Ref<engine::GameObject>& object, float x, float y)
{
    if (!object)
        return;
    const engine::Vec3 at = object->transform().localPosition();
    object->transform().SetLocalPosition({x, y, at.z});
}
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}
int PageCount()
{
    return static_cast<int>(Globals::SoloRoomDetails.WordsList.value_or(std::vector<std::string>{}).size()) / 3;
}
std::string WordAt(int position)
{
    const auto& words = Globals::SoloRoomDetails.WordsList;
    if (!words || position < 0 || position >= static_cast<int>(words->size()))
        return {};
    return (*words)[static_cast<size_t>(position)];
}

} // namespace

bool SoloSelectWord::IsWordLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

float SoloSelectWord::RestingY(int slot) const { return slot == 1 ? word1Y : slot == 2 ? word2Y : word3Y; }

void SoloSelectWord::OnEnable()
{
    for (int slot = 1; slot <= 3; ++slot) {
        if (!GoWordButtons[slot])
            continue;
        const float y = GoWordButtons[slot]->transform().localPosition().y;
        (slot == 1 ? word1Y : slot == 2 ? word2Y : word3Y) = y;
        SetLocalX(GoWordButtons[slot], kOffLeftX, y);
    }
    if (GoContainerActionButtons)
        GoContainerActionButtons->transform().localScale = {0, 0, 0};
    SlideInWords(0.5f, 0.3f);
    if (InputOwnWord && !ownWordFilter_.IsActive()) {
        InputOwnWord->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t {
            return IsWordLetter(c) ? c : 0;
        };
        // Pasted text does not pass the per-character check; what is not a letter goes here.
        engine::Ref<engine::InputField> field(InputOwnWord);
        ownWordFilter_ = InputOwnWord->onValueChanged.Add([field](const std::string& text) {
            std::string kept;
            std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
                         [](unsigned char c) { return IsWordLetter(c); });
            if (field && kept != text)
                field->SetText(kept);
        });
    }
    if (isShownOnce)
        return;
    isShownOnce = true;
    const std::string roomType = engine::JsonView(Globals::SoloRoomDetails.RoomInfo)["roomType"].Text();
    SetShown(GoBtnDrawYourOwnWord, roomType == "private");
    wordListIndex = 0;
    ShowPage();
    ResetSelectionDisplay();
}

void SoloSelectWord::SlideInWords(float first, float step)
{
    for (int slot = 1; slot <= 3; ++slot) {
        if (!GoWordButtons[slot])
            continue;
        auto tween = LocalMoveTo(GoWordButtons[slot], 0, RestingY(slot), first + step * static_cast<float>(slot - 1));
        if (slot == 3 && GoContainerActionButtons) {
            engine::Ref<engine::GameObject> actions = GoContainerActionButtons;
            tween.OnComplete([actions] { engine::Tween::Scale(actions, 1, 0.5f); });
        }
    }
}

void SoloSelectWord::ShowPage()
{
    for (int i = 0; i < 3; ++i)
        if (TextWordOptions[i])
            TextWordOptions[i]->SetText(WordAt(3 * wordListIndex + i));
}

void SoloSelectWord::ResetSelectionDisplay()
{
    for (int i = 0; i < 3; ++i) {
        SetShown(GoImageWordSelectedTick[i], false);
        SetShown(GoImageWordSelectedBg[i], false);
        if (ImageWordSelectedBorder[i])
            ImageWordSelectedBorder[i]->color = ColorNormalStateBorder;
    }
}

void SoloSelectWord::SetSelectedWord(int n)
{
    if (n < 1 || n > 3)
        return;
    ClickSound();
    isOwnWordSelected = false;
    selectedWordIndex = n;
    selectedWordPos = 3 * wordListIndex + n - 1;
    selectedWord = WordAt(selectedWordPos);
    Utils::LogProd("Selected word: " + selectedWord + ", index: " + std::to_string(n - 1) +
                   ", selectedWordPos: " + std::to_string(selectedWordPos));
    for (int i = 0; i < 3; ++i) {
        const bool chosen = i == n - 1;
        SetShown(GoImageWordSelectedTick[i], chosen);
        SetShown(GoImageWordSelectedBg[i], chosen);
        if (ImageWordSelectedBorder[i])
            ImageWordSelectedBorder[i]->color = chosen ? ColorSelectedStateBorder : ColorNormalStateBorder;
    }
}

void SoloSelectWord::BtnGetNewWordsClicked()
{
    ClickSound();
    const int pages = PageCount();
    ++wordListIndex;
    if (wordListIndex >= pages)
        wordListIndex = 0;
    ResetSelectionDisplay();
    selectedWord.clear();
    for (int slot = 1; slot <= 3; ++slot) {
        if (!GoWordButtons[slot])
            continue;
        auto tween = LocalMoveTo(GoWordButtons[slot], kOffRightX, RestingY(slot), 0.3f * static_cast<float>(slot));
        if (slot == 3)
            tween.OnComplete([this] {
                for (int s = 1; s <= 3; ++s)
                    SetLocalX(GoWordButtons[s], kOffLeftX, RestingY(s));
                ShowPage();
                for (int s = 1; s <= 3; ++s)
                    if (GoWordButtons[s])
                        LocalMoveTo(GoWordButtons[s], 0, RestingY(s), 0.2f + 0.3f * static_cast<float>(s - 1));
            });
    }
}

void SoloSelectWord::ConfirmWordSelected()
{
    if (!canMakeApiCall || isApiCallInProgress)
        return;
    ClickSound();
    if (selectedWord.empty()) {
        Toast("Select a word to draw before continuing.");
        return;
    }
    isApiCallInProgress = true;
    canMakeApiCall = false;
    isOwnWordSelected = false;
    if (auto* cloud = SoloCloudApis::Instance())
        cloud->SetSelectedWord(selectedWord, selectedWordPos,
                               [this](const std::string& reply) { SetWordApiRespCb(reply); }, false);
    for (int slot = 1; slot <= 3; ++slot) {
        const engine::Ref<engine::GameObject>& button = GoWordButtons[slot];
        if (!button)
            continue;
        if (slot != selectedWordIndex) {
            engine::Tween::Scale(button, 0, 0.2f);
            continue;
        }
        if (slot != 2)
            LocalMoveTo(button, button->transform().localPosition().x, word2Y, 0.5f);
        engine::Tween::Scale(button, kChosenScale, 0.8f).OnComplete([this] {
            if (isApiCallInProgress)
                ShowLoading(true);
            Invoke("MarkCanMoveToNextScreen", 0.2f, [this] { MarkCanMoveToNextScreen(); });
        });
    }
}

void SoloSelectWord::MarkCanMoveToNextScreen() { canMoveToNextScreen = true; }

void SoloSelectWord::BtnMakeYourOwnWordClicked() { SetShown(GoPopupMakeYourOwnWord, true); }
void SoloSelectWord::BtnCloseOwnWordPopupClicked() { SetShown(GoPopupMakeYourOwnWord, false); }

void SoloSelectWord::BtnSubmitOwnWordClicked()
{
    ClickSound();
    if (isApiCallInProgress)
        return;
    const std::string text = InputOwnWord ? InputOwnWord->text() : std::string();
    if (text.size() < 3 || text.size() > static_cast<size_t>(Constants::GamePlaySolo::MaxWordLength)) {
        Toast("Pick a word that has between 3 to 8 letters!");
        return;
    }
    isOwnWordSelected = true;
    isApiCallInProgress = true;
    ShowLoading(true);
    if (auto* cloud = SoloCloudApis::Instance())
        cloud->SetSelectedWord(Upper(text), -1, [this](const std::string& reply) { SetWordApiRespCb(reply); }, true);
}

void SoloSelectWord::SetWordApiRespCb(const std::string& text)
{
    isApiCallInProgress = false;
    const SoloReply reply(text);
    if (!reply.Ok()) {
        canMakeApiCall = true;
        ShowLoading(false);
        Toast(reply.Reason());
        if (!isOwnWordSelected)
            RestoreWordButtons();
        return;
    }
    auto& room = Globals::SoloRoomDetails;
    if (isOwnWordSelected) {
        room.WordToGuess = InputOwnWord ? InputOwnWord->text() : std::string();
        if (auto* common = CommonCloudApis::Instance())
            common->DebitPowerUp(Constants::PowerUp::ChangeGuess);
        else
            Utils::LogError("No CommonCloudApis to report the change-guess power-up");
        MoveToNextScreenWhenReady();
        return;
    }
    room.WordToGuess = selectedWord;
    InvokeRepeating("MoveToNextScreenWhenReady", 0, 0.1f, [this] {
        if (canMoveToNextScreen) {
            CancelInvoke("MoveToNextScreenWhenReady");
            MoveToNextScreenWhenReady();
        }
    });
}

void SoloSelectWord::MoveToNextScreenWhenReady()
{
    ShowLoading(false);
    if (auto* handler = SoloGamePlayHandler::Instance())
        handler->ShowDrawingScreen();
}

void SoloSelectWord::RestoreWordButtons()
{
    CancelInvoke("MarkCanMoveToNextScreen");
    canMoveToNextScreen = false;
    for (int slot = 1; slot <= 3; ++slot) {
        if (!GoWordButtons[slot])
            continue;
        engine::Tween::KillAll(GoWordButtons[slot]);
        SetLocalX(GoWordButtons[slot], 0, RestingY(slot));
        GoWordButtons[slot]->transform().localScale = {1, 1, 1};
    }
}

} // namespace quillora
