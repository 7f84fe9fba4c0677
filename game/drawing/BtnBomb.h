#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/gfx/Color.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace quillora {

// The bomb power-up button of the letter tiles. While shown it keeps its count text up to date with
// Globals::MyUser.Bombs (every 2 s, from 0.1 s after showing; "999" for 1000 or more) and, until used, pulses every
// 10 s. A tap asks for bombs when the player has none, or uses the bomb once per keyboard.
class BtnBomb : public engine::Singleton<BtnBomb> {
public:
    // Scene data: the button's image (carrying the shine effect) and the count.
    engine::Ref<engine::Image> ImageBtnBomb;
    engine::Ref<engine::Text> TextBombCount;
    engine::Color disabledPowerUpColor{1, 1, 1, 0.4f};
    bool isBombUsed = false;
    int numBombs = 0;

    void OnEnable() override;
    void OnDisable() override;

    // The button: "Bomb already used" once used; with no bombs the question that leads to the shop; else marks
    // the button used and lets the tiles drop the bomb.
    void OnClick();
    // Tinted and without its shine.
    void DisableBombButton();
    void MarkUsed() { isBombUsed = true; }
    void BombUsed() { DisableBombButton(); }

private:
    void UpdateBombCount();
    void AnimateBombButton();
};

} // namespace quillora
