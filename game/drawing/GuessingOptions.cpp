/*
 * Runs a guessing keyboard: taps move letters between a fixed set of tiles and the answer slots,
 * and a full row of slots is compared with the word. Setup must succeed before letters can be
 * moved, because it loads the word and tiles and wires the taps. A letter is in one place at a
 * time, its tile or a slot, and the slot remembers the tile it came from so the letter can go
 * back. Clearing, shuffling, the bomb and letter reveals all work on that shared state, and
 * positions locked by a reveal are left alone by the rest. A correct answer is reported once and
 * then blocks further changes to the answer.
 */
#include "game/drawing/GuessingOptions.h"

#include "engine/core/GameObject.h"
#include "engine/gfx/Utf8.h"
#include "engine/json/JsonView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "game/account/CommonCloudApis.h"
#include "game/drawing/BtnBomb.h"
#include "game/drawing/GuessingOptionsBase.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsGameState.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsText.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace quillora {

namespace {

// An upper limit: fewer tiles go when the spare letters run out first.
constexpr int kBombTilesToRemove = 4;
constexpr float kCorrectGuessSoundDelay = 1;
constexpr float kCorrectGuessSoundVolume = 0.2f;
constexpr float kWrongAnswerFadeSeconds = 3;
constexpr float kOffScreenX = -3000;

// One text per character.
std::vector<std::string> Characters(std::string_view text)
{
    // Counts are per code point rather than per byte, so a two-byte character such as "É" fills
    // one tile or slot.
    std::vector<std::string> out;
    for (char32_t c : engine::Utf8::Decode(text)) {
        std::string one;
        engine::Utf8::Append(one, c);
        out.push_back(std::move(one));
    }
    return out;
}

// The modes supply upper-case words of the letters A to Z; only those change.
std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The parent object is the box that carries the button and the background image. Null when either
// the text or its parent is missing, so callers must test the result.
engine::GameObject* ParentOf(const engine::Ref<engine::Text>& text)
{
    if (!text)
        return nullptr;
    engine::RectTransform* parent = text->transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

void PlayClick()
{
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayClickSound();
}

void ShowToast(std::string_view text)
{
    if (Toast* toast = Toast::Instance())
        toast->Show(text);
}

} // namespace

// SetUp stores currentLetters only once its checks have passed. A failed setup is therefore tried
// again at the next enable, while a successful one keeps the player's progress.
void GuessingOptions::OnEnable()
{
    if (currentLetters.empty())
        ready_ = SetUp();
}

// The name must match the one given to Invoke in CheckAnswer. A disable during the delay drops the
// sound.
void GuessingOptions::OnDisable() { CancelInvoke("PlayCorrectGuessSound"); }

bool GuessingOptions::SetUp()
{
    GuessingOptionsBase* router = GuessingOptionsBase::Instance();
    if (!router) {
        Utils::LogError("GuessingOptions: no GuessingOptionsBase to read the word from");
        return false;
    }
    const std::optional<std::string> word = router->GetWordToGuess();
    const std::optional<std::string> letters = router->GetCurrentLetters();
    Utils::LogDev("wordToGuess: " + word.value_or("") + ", letters: " + letters.value_or(""));

    const bool solo = Utils::IsSoloMode();
    if (GoBtnRevealLetters)
        GoBtnRevealLetters->SetActive(solo);
    if (GoBtnShowEmojis)
        GoBtnShowEmojis->SetActive(!solo);

    taps_.clear();
    const std::vector<std::string> wordChars = Characters(word.value_or(""));
    const std::vector<std::string> tileChars = Characters(letters.value_or(""));
    const int numWordChars = static_cast<int>(wordChars.size());
    const int numTileChars = static_cast<int>(tileChars.size());
    // A missing word or missing letters were turned into empty text above, so they count as zero
    // characters and end up here too. The code after this branch can then dereference both.
    if (numWordChars < 1 || numWordChars > MAX_WORD_LENGTH || numTileChars != MAX_GUESS_LETTERS) {
        // Party words and letters come from the server; a keyboard that cannot hold them stays empty.
        Utils::LogError("GuessingOptions: cannot set up a word of " + std::to_string(numWordChars) + " letters with " +
                        std::to_string(numTileChars) + " tile letters");
        for (int tile = 0; tile < MAX_GUESS_LETTERS; ++tile)
            SetTile(tile, "");
        for (int slot = 0; slot < MAX_ANSWER_LETTERS; ++slot)
            if (engine::GameObject* box = ParentOf(TextAnswerLetters[slot]))
                box->SetActive(false);
        return false;
    }

    // Nothing of the word is stored before this point, so a rejected setup leaves currentLetters
    // as it was.
    wordToGuess = *word;
    currentLetters = *letters;
    wordLetters_ = wordChars;
    wordLength = numWordChars;
    // Price and balance are read once here; UseRevealPowerup then works on these local numbers.
    numCoinsForLetterReveal = engine::JsonView(Globals::Metadata)["coinAction"]["revealLetter"].AsInt();
    numCoins = Globals::MyUser.Coins;

    for (int tile = 0; tile < MAX_GUESS_LETTERS; ++tile) {
        guessLetters[tile] = GuessLetters(tileChars[tile], false);
        SetTile(tile, tileChars[tile]);
        if (engine::GameObject* box = ParentOf(TextLetterButtons[tile]))
            if (auto* button = box->GetComponent<engine::Button>())
                taps_.push_back(button->onClick.Add([this, tile] { FillAnswerLetter(tile); }));
    }
    // Slots past the word are emptied as well as hidden: a word of 5 shows slots 0 to 4. Later
    // searches that run over all slots rely on the rest being empty.
    for (int slot = 0; slot < MAX_ANSWER_LETTERS; ++slot) {
        answerLetters[slot] = AnswerLetters{};
        SetSlot(slot, "");
        engine::GameObject* box = ParentOf(TextAnswerLetters[slot]);
        if (!box)
            continue;
        box->SetActive(slot < wordLength);
        if (slot < wordLength)
            if (auto* button = box->GetComponent<engine::Button>())
                taps_.push_back(button->onClick.Add([this, slot] { RemoveAnswerLetter(slot); }));
    }
    return true;
}

// Puts the letter in the leftmost empty slot, which may be a gap in the middle of the answer. With
// no empty slot the tap only clicks.
void GuessingOptions::FillAnswerLetter(int tile)
{
    if (!ready_ || tile < 0 || tile >= MAX_GUESS_LETTERS || guessLetters[tile].IsUsedInAnswer)
        return;
    PlayClick();
    // A correct answer is final: refilling a slot would report it a second time. A bombed tile has nothing to give.
    if (isAnswerGuessed || guessLetters[tile].Letter.empty())
        return;
    for (int slot = 0; slot < wordLength; ++slot) {
        if (SlotText(slot).empty()) {
            TakeFromTile(slot, tile);
            CheckAnswer();
            return;
        }
    }
}

// The click sounds even when there is nothing to take back. Revealed letters stay where they are.
void GuessingOptions::RemoveAnswerLetter(int slot)
{
    if (!ready_ || slot < 0 || slot >= MAX_ANSWER_LETTERS)
        return;
    PlayClick();
    if (isAnswerGuessed || revealedPositions[slot] || SlotText(slot).empty())
        return;
    ReturnToTile(slot);
}

// Called after each letter placed and does nothing until all slots of the word are filled. A wrong
// answer stays in the slots for the player to change.
void GuessingOptions::CheckAnswer()
{
    if (!ready_ || isAnswerGuessed)
        return;
    std::string answer;
    for (int slot = 0; slot < wordLength; ++slot) {
        if (SlotText(slot).empty())
            return;
        answer += SlotText(slot);
    }
    Utils::LogDev("Guessed word: " + answer + ", wordToGuess: " + wordToGuess);
    // Only the word is upper-cased, so "cat" is compared as "CAT" and the tile letters must
    // already be upper-case to match.
    if (answer == UpperCase(wordToGuess)) {
        Utils::LogDev("Correct guess");
        // Set before the router is told, so a call that comes back into this class can't report
        // the answer again.
        isAnswerGuessed = true;
        Invoke("PlayCorrectGuessSound", kCorrectGuessSoundDelay, [this] { PlayCorrectGuessSound(); });
        if (GuessingOptionsBase* router = GuessingOptionsBase::Instance())
            router->GuessDone(answer);
        StartCorrectAnswerAnimation();
        return;
    }
    Utils::LogDev("Incorrect guess");
    if (GoContainerAnswerSection)
        if (auto* row = GoContainerAnswerSection->GetComponent<engine::Image>()) {
            row->color = ColorWrongAnswer;
            engine::Tween::Color(engine::Ref<engine::Image>(row), ColorAnswerNormalState, kWrongAnswerFadeSeconds)
                .Replace();
        }
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfx(sound->SfxIncorrectGuess);
}

void GuessingOptions::PlayCorrectGuessSound()
{
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfx(sound->SfxCorrectGuess, kCorrectGuessSoundVolume);
}

void GuessingOptions::StartCorrectAnswerAnimation()
{
    // This move is not part of the sequence below, so the keyboard slides out while the answer row
    // grows.
    if (GoContainerGuessingOptions) {
        const engine::Vec3 at = GoContainerGuessingOptions->transform().localPosition();
        engine::Tween::LocalMove(GoContainerGuessingOptions, {kOffScreenX, at.y, at.z}, 1);
    }
    engine::Sequence sequence = engine::Tween::Sequence(this);
    // A word of 6 letters still grows to 1.3; from 7 letters on the row grows to 1.1.
    if (GoContainerAnswerSection)
        sequence.Append(engine::Tween::Scale(GoContainerAnswerSection, wordLength < 7 ? 1.3f : 1.1f, 1));
    // Each slot adds two steps of 0.1 seconds, background then letter. A word of 5 takes 1 + 5 ×
    // 0.2 = 2 seconds before the emojis show.
    for (int slot = 0; slot < wordLength; ++slot) {
        if (engine::GameObject* box = ParentOf(TextAnswerLetters[slot]))
            if (auto* background = box->GetComponent<engine::Image>())
                sequence.Append(
                    engine::Tween::Color(engine::Ref<engine::Image>(background), ColorCorrectAnswerBg, 0.1f));
        if (TextAnswerLetters[slot])
            sequence.Append(engine::Tween::Color(TextAnswerLetters[slot], engine::Color::white, 0.1f));
    }
    // The router is looked up when the callback runs, not now, since it may be gone by the end of
    // the animation.
    sequence.AppendCallback([] {
        if (GuessingOptionsBase* router = GuessingOptionsBase::Instance())
            router->ShowEmojis();
    });
}

// Sends the player's own letters back to their tiles; revealed ones stay in their slots.
void GuessingOptions::ClearFilledAnswer()
{
    for (int slot = 0; slot < wordLength; ++slot)
        if (!revealedPositions[slot] && !SlotText(slot).empty())
            ReturnToTile(slot);
}

void GuessingOptions::BtnTakeAnswerLettersBackClicked()
{
    PlayClick();
    if (!ready_ || isAnswerGuessed)
        return;
    ClearFilledAnswer();
    ShowToast("Answer cleared");
}

// Only letters still on tiles are mixed, and empty tiles stay empty. With tiles A, empty, C, D and
// a shuffle result of "DAC", they become D, empty, A, C. A letter in a slot thus still finds its
// own tile free when it returns.
void GuessingOptions::BtnShuffleClicked()
{
    PlayClick();
    if (!ready_)
        return;
    std::string joined;
    for (const GuessLetters& tile : guessLetters)
        joined += tile.Letter;
    const std::vector<std::string> shuffled = Characters(Utils::Shuffle(joined));
    size_t next = 0;
    for (int tile = 0; tile < MAX_GUESS_LETTERS && next < shuffled.size(); ++tile)
        if (!guessLetters[tile].Letter.empty())
            SetTile(tile, shuffled[next++]);
}

void GuessingOptions::UseBomb()
{
    if (!ready_ || isAnswerGuessed || isBombUsed)
        return;
    // Letters the player placed must be back on their tiles first, so that the slots hold only
    // locked letters when the needed ones are counted.
    ClearFilledAnswer();

    // What the tiles must still supply: the word less the letters locked in slots, duplicates counted.
    std::vector<std::string> needed = wordLetters_;
    // For APPLE with the A locked, P, P, L and E remain: two P tiles are kept, while a third P or
    // any A tile may go.
    for (int slot = 0; slot < wordLength; ++slot)
        if (auto it = std::find(needed.begin(), needed.end(), SlotText(slot)); it != needed.end())
            needed.erase(it);

    int removed = 0;
    for (int tile = 0; tile < MAX_GUESS_LETTERS && removed < kBombTilesToRemove; ++tile) {
        // A copy, because SetTile empties the tile's own letter before the log line uses it.
        const std::string letter = guessLetters[tile].Letter;
        if (letter.empty())
            continue;
        if (auto it = std::find(needed.begin(), needed.end(), letter); it != needed.end()) {
            Utils::LogDev("bomb: not removing : " + letter + " as it is in correct word");
            needed.erase(it);
            continue;
        }
        guessLetters[tile].IsRemovedByBomb = true;
        SetTile(tile, "");
        Utils::LogDev("bomb: Removing: " + letter + " from index: " + std::to_string(tile));
        ++removed;
    }

    // Blocks a second use, so the bomb is debited at most once, however many tiles it removed.
    isBombUsed = true;
    if (BtnBomb* button = BtnBomb::Instance())
        button->DisableBombButton();
    if (CommonCloudApis* apis = CommonCloudApis::Instance())
        apis->DebitPowerUp(Constants::PowerUp::Bomb);
    else
        Utils::LogError("GuessingOptions: no CommonCloudApis to debit the bomb");
}

void GuessingOptions::BtnRevealOneLetterClicked() { UseRevealPowerup(); }

// A balance equal to the price is enough. With 25 coins and a price of 10, two reveals pass and
// the third, with 5 left, only shows the toast.
void GuessingOptions::UseRevealPowerup()
{
    PlayClick();
    if (!ready_ || isAnswerGuessed)
        return;
    if (numCoins < numCoinsForLetterReveal) {
        ShowToast("Not enough coins. You can buy more in the shop.");
        return;
    }
    // Taken off locally at once, so quick repeated taps are checked against what is really left.
    numCoins -= numCoinsForLetterReveal;
    // The server takes the coins; its reply is not read, and the new balance arrives with the user record.
    if (CommonCloudApis* apis = CommonCloudApis::Instance())
        apis->CallCoinActionApi(Constants::CoinAction::RevealLetter, nullptr);
    else
        Utils::LogError("GuessingOptions: no CommonCloudApis for the letter reveal");
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfx(sound->SfxCoinsReceived);
    if (GuessingOptionsBase::Screens.SoloShowCoinsChangedAnimation)
        GuessingOptionsBase::Screens.SoloShowCoinsChangedAnimation(-numCoinsForLetterReveal);
    else
        Utils::LogError("GuessingOptionsBase: nothing handles SoloShowCoinsChangedAnimation");
    RevealOneLetter();
}

// Positions locked in one round are not drawn in the next. Once the word is complete, the
// remaining rounds do nothing.
void GuessingOptions::RevealNLetters(int n)
{
    for (int i = 0; i < n; ++i)
        RevealOneLetter();
}

void GuessingOptions::RevealOneLetter()
{
    if (!ready_ || isAnswerGuessed)
        return;
    // Positions the player has already filled, rightly or wrongly, can be drawn too; only locked
    // ones are left out.
    std::vector<int> open;
    for (int pos = 0; pos < wordLength; ++pos)
        if (!revealedPositions[pos])
            open.push_back(pos);
    if (open.empty())
        return;
    RevealLetterAtPos(open[random.Range(0, static_cast<int>(open.size()))]);
}

// Puts the right letter at pos and locks it, taking it from a free tile if there is one and
// otherwise from another slot that is not locked. If neither has it, nothing is locked.
void GuessingOptions::RevealLetterAtPos(int pos)
{
    if (!ready_ || isAnswerGuessed || wordToGuess.empty())
        return;
    if (pos < 0 || pos >= wordLength) {
        // Party positions come from the server.
        Utils::LogError("GuessingOptions: no position " + std::to_string(pos) + " in a word of " +
                        std::to_string(wordLength) + " letters");
        return;
    }
    if (revealedPositions[pos])
        return;
    const std::string letter = wordLetters_[pos];
    // The right letter is already there. Locking does not change the answer, so no new check is
    // needed.
    if (SlotText(pos) == letter) {
        Lock(pos);
        return;
    }
    // The wrong letter has to go back to its tile first; TakeFromTile would overwrite it and it
    // would be lost.
    if (!SlotText(pos).empty())
        RemoveAnswerLetter(pos);

    for (int tile = 0; tile < MAX_GUESS_LETTERS; ++tile) {
        const GuessLetters& candidate = guessLetters[tile];
        if (!candidate.IsRemovedByBomb && !candidate.IsUsedInAnswer && candidate.Letter == letter) {
            TakeFromTile(pos, tile);
            Lock(pos);
            CheckAnswer();
            return;
        }
    }
    // No free tile has the letter, so the player must have placed it elsewhere. It goes through
    // its tile to pos, and the slot it left stays empty for the player to fill.
    for (int slot = 0; slot < MAX_ANSWER_LETTERS; ++slot) {
        const int tile = answerLetters[slot].PositionInGuessLetters;
        if (revealedPositions[slot] || SlotText(slot) != letter || tile < 0 || tile >= MAX_GUESS_LETTERS)
            continue;
        ReturnToTile(slot);
        TakeFromTile(pos, tile);
        Lock(pos);
        CheckAnswer();
        return;
    }
}

void GuessingOptions::BtnShowEmojisClicked()
{
    if (GuessingOptionsBase* router = GuessingOptionsBase::Instance())
        router->ShowEmojis();
}

// The tile gets the letter before the slot is emptied, as the slot holds the only copy. A slot
// that came from no tile (-1) is just emptied.
void GuessingOptions::ReturnToTile(int slot)
{
    const int tile = answerLetters[slot].PositionInGuessLetters;
    if (tile >= 0 && tile < MAX_GUESS_LETTERS) {
        SetTile(tile, answerLetters[slot].Letter);
        guessLetters[tile].IsUsedInAnswer = false;
    }
    SetSlot(slot, "");
    answerLetters[slot].PositionInGuessLetters = -1;
}

// The slot must be filled before the tile is emptied, because the letter is read from the tile.
// Callers make sure the slot is empty and the tile has a letter.
void GuessingOptions::TakeFromTile(int slot, int tile)
{
    SetSlot(slot, guessLetters[tile].Letter);
    answerLetters[slot].PositionInGuessLetters = tile;
    SetTile(tile, "");
    guessLetters[tile].IsUsedInAnswer = true;
}

// From here on the slot is skipped by removal, clearing and further reveals. No code here unlocks
// it again.
void GuessingOptions::Lock(int slot)
{
    revealedPositions[slot] = true;
    if (TextAnswerLetters[slot])
        TextAnswerLetters[slot]->SetColor(ColorRevealedLetter);
}

// Changes the record and the shown text together, so the two can't drift apart. The record is kept
// even when the tile has no text object.
void GuessingOptions::SetTile(int tile, const std::string& letter)
{
    guessLetters[tile].Letter = letter;
    if (TextLetterButtons[tile])
        TextLetterButtons[tile]->SetText(letter);
}

void GuessingOptions::SetSlot(int slot, const std::string& letter)
{
    answerLetters[slot].Letter = letter;
    if (TextAnswerLetters[slot])
        TextAnswerLetters[slot]->SetText(letter);
}

// Reads the stored letter, not the text object, so the game logic does not depend on what is on
// screen.
const std::string& GuessingOptions::SlotText(int slot) const { return answerLetters[slot].Letter; }

} // namespace quillora
