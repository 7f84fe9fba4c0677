/*
 * Builds the letter keyboard for guessing: an answer row on top, two rows of tiles under it and a
 * line of action buttons at the bottom. Texts, containers and state colours are stored in the
 * GuessingOptions component, which works on them later. Clicks on shuffle, clear, reveal and
 * emojis go back to that component, while the bomb button answers to a component of its own.
 */
#include "game/scenes/GuessingOptionsTemplate.h"

#include "engine/core/Ref.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shine.h"
#include "engine/ui/Text.h"
#include "game/drawing/BtnBomb.h"
#include "game/drawing/GuessingOptions.h"
#include "game/drawing/GuessingOptionsBase.h"
#include "game/scenes/ButtonBinding.h"
#include "game/scenes/Widgets.h"

#include <string>

namespace quillora::scenes {

namespace {

constexpr engine::Color kAnswerRowNormal{1, 1, 1, 0.25f};
constexpr engine::Color kAnswerRowWrong{0.9f, 0.2f, 0.2f, 0.7f};
constexpr engine::Color kRevealedLetter{0.1f, 0.55f, 0.1f, 1};
constexpr engine::Color kCorrectAnswerBg{0.3f, 0.75f, 0.3f, 1};
constexpr engine::Color kSlot{1, 1, 1, 1};
constexpr engine::Color kTile{0.98f, 0.76f, 0.28f, 1};
constexpr engine::Color kLetter{0.13f, 0.13f, 0.18f, 1};
constexpr engine::Color kAction{0.25f, 0.35f, 0.65f, 1};

// The step is the tile size plus a gap of 12. Six tiles take 5 * 172 + 160 = 1020 units, which
// fits the area's width of 1080 with 30 left on each side.
constexpr float kTileSize = 160;
constexpr float kTileStep = 172;
constexpr int kTilesPerRow = 6;

// A button whose image and label come from the panel makers; the label is the text the keyboard writes.
engine::Text& LetterBox(engine::GameObject& parent, const std::string& buttonName, const std::string& textName,
                        engine::Vec2 at, engine::Vec2 size, engine::Color color, float fontSize)
{
    engine::GameObject& box =
        Widgets::Button(parent, buttonName, {0.5f, 0.5f}, at, size, color, textName, "", fontSize);
    // Widgets::Button returns only the button, so the label is looked up again by the name just
    // given to it. The result is used without a test, so both calls must use the same textName.
    auto& text = *box.transform().Find(textName)->gameObject().GetComponent<engine::Text>();
    text.color = kLetter;
    text.bold = true;
    return text;
}

// The action buttons share one line, 230 below the centre of the tile area, and differ only in x.
// Steps of 260 with a width of 200 leave gaps of 60.
engine::GameObject& ActionButton(engine::GameObject& parent, const std::string& name, const std::string& labelName,
                                 const std::string& label, float x)
{
    return Widgets::Button(parent, name, {0.5f, 0.5f}, {x, -230}, {200, 130}, kAction, labelName, label, 36);
}

} // namespace

engine::GameObject& BuildGuessingOptions(engine::GameObject& parent)
{
    engine::GameObject& root = Widgets::Panel(parent, "GuessingOptions", {0.5f, 0}, {0, 450}, {1080, 900});
    root.AddComponent<GuessingOptionsBase>();
    auto& tiles = root.AddComponent<GuessingOptions>();
    // Copied into the callbacks, which outlive this function, and tested there before each call.
    engine::Ref<GuessingOptions> keyboard(&tiles);
    tiles.ColorAnswerNormalState = kAnswerRowNormal;
    tiles.ColorWrongAnswer = kAnswerRowWrong;
    tiles.ColorRevealedLetter = kRevealedLetter;
    tiles.ColorCorrectAnswerBg = kCorrectAnswerBg;

    engine::GameObject& row = Widgets::Panel(root, "ContainerAnswerSection", {0.5f, 1}, {0, -100}, {1060, 190});
    // The same tint as ColorAnswerNormalState, so the row starts out in its normal state.
    Widgets::AddImage(row, kAnswerRowNormal, false);
    auto& layout = row.AddComponent<engine::HorizontalLayoutGroup>();
    layout.spacing = 10;
    layout.childAlignment = engine::Alignment::MiddleCenter;
    tiles.GoContainerAnswerSection = row;
    // The slots are all created at {0, 0} because the layout group places them. Eight slots of 120
    // with seven gaps of 10 need 1030 of the row's 1060 units.
    for (int slot = 0; slot < GuessingOptions::MAX_ANSWER_LETTERS; ++slot) {
        const std::string n = std::to_string(slot);
        tiles.TextAnswerLetters[slot] =
            LetterBox(row, "BtnAnswerLetter" + n, "TextAnswerLetter" + n, {0, 0}, {120, 150}, kSlot, 84);
    }

    // Covers the lower 700 of the root's 900 units. The answer row ends 195 below the top, which
    // leaves 5 units between them.
    engine::GameObject& area = Widgets::Panel(root, "ContainerGuessingOptions", {0.5f, 0}, {0, 350}, {1080, 700});
    tiles.GoContainerGuessingOptions = area;
    // Centres the columns: -172 * 5 / 2 = -430 for the first, and 430 for the last.
    const float left = -kTileStep * (kTilesPerRow - 1) / 2;
    for (int tile = 0; tile < GuessingOptions::MAX_GUESS_LETTERS; ++tile) {
        const std::string n = std::to_string(tile);
        // Tile 8 falls in column 8 % 6 = 2, at x = -430 + 344 = -86, and in the second row at y =
        // 200 - 172 = 28. There is no third row: tiles from index 12 on would land on top of the
        // second.
        const engine::Vec2 at{left + kTileStep * static_cast<float>(tile % kTilesPerRow),
                              tile < kTilesPerRow ? 200.0f : 200.0f - kTileStep};
        tiles.TextLetterButtons[tile] =
            LetterBox(area, "BtnLetter" + n, "TextLetterButton" + n, at, {kTileSize, kTileSize}, kTile, 92);
    }

    engine::GameObject& shuffle = ActionButton(area, "BtnShuffle", "TextShuffle", "Shuffle", -390);
    ButtonBinding::Bind(shuffle, [keyboard] {
        if (keyboard)
            keyboard->BtnShuffleClicked();
    });
    engine::GameObject& takeBack =
        ActionButton(area, "BtnTakeAnswerLettersBack", "TextTakeAnswerLettersBack", "Clear", -130);
    ButtonBinding::Bind(takeBack, [keyboard] {
        if (keyboard)
            keyboard->BtnTakeAnswerLettersBackClicked();
    });

    engine::GameObject& bombButton = ActionButton(area, "BtnBomb", "TextBomb", "Bomb", 130);
    auto& bomb = bombButton.AddComponent<BtnBomb>();
    // The button's own image, not a child's, is what BtnBomb gets to work on.
    bomb.ImageBtnBomb = bombButton.GetComponent<engine::Image>();
    bombButton.AddComponent<engine::Shine>().on = true;
    engine::GameObject& count = Widgets::Panel(bombButton, "TextBombCount", {1, 1}, {-10, -10}, {70, 56});
    bomb.TextBombCount = Widgets::AddText(count, "0", 34, engine::Color::white);
    engine::Ref<BtnBomb> bombRef(&bomb);
    ButtonBinding::Bind(bombButton, [bombRef] {
        if (bombRef)
            bombRef->OnClick();
    });

    engine::GameObject& reveal = ActionButton(area, "BtnRevealLetters", "TextRevealLetters", "Reveal", 390);
    ButtonBinding::Bind(reveal, [keyboard] {
        if (keyboard)
            keyboard->BtnRevealOneLetterClicked();
    });
    tiles.GoBtnRevealLetters = reveal;
    // Takes the same spot as the reveal button, x = 390. Both objects are stored in the keyboard
    // component, so that it can show the one that fits the mode.
    engine::GameObject& emojis = ActionButton(area, "BtnShowEmojis", "TextShowEmojis", "Emojis", 390);
    ButtonBinding::Bind(emojis, [keyboard] {
        if (keyboard)
            keyboard->BtnShowEmojisClicked();
    });
    tiles.GoBtnShowEmojis = emojis;
    return root;
}

} // namespace quillora::scenes
