/*
 * Drives the bomb button while it is shown: two repeating calls, started on enable and cancelled
 * by name on disable, refresh the count and pulse the image. A tap passes its checks in order,
 * first the used flag and then the player's stock, and only then reaches the letter tiles.
 */
#include "game/drawing/BtnBomb.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shine.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "game/drawing/GuessingOptions.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsLog.h"

#include <algorithm>
#include <string>

namespace quillora {

namespace {

constexpr int kMaxShownCount = 999;

} // namespace

void BtnBomb::OnEnable()
{
    // The names are the keys OnDisable cancels by, so both places must change together.
    InvokeRepeating("UpdateBombCount", 0.1f, 2, [this] { UpdateBombCount(); });
    InvokeRepeating("AnimateBombButton", 10, 10, [this] { AnimateBombButton(); });
}

void BtnBomb::OnDisable()
{
    // Invocations outlive a hidden object; the upkeep is only for a shown button.
    CancelInvoke("UpdateBombCount");
    CancelInvoke("AnimateBombButton");
}

void BtnBomb::OnClick()
{
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayClickSound();
    if (isBombUsed) {
        if (Toast* toast = Toast::Instance())
            toast->Show("Bomb already used");
        return;
    }
    // Reads the stock from Globals rather than numBombs, which is only as fresh as the last
    // refresh.
    if (Globals::MyUser.Bombs <= 0) {
        if (SceneHandler* shell = SceneHandler::Instance())
            shell->AskQuestion("Error!", Constants::Messages::BuyBombsInShop, 2, "Yes", "No",
                               Constants::PopupType::ShowItemsShop, std::nullopt, true);
        else
            Utils::LogError("BtnBomb: no scene shell for the shop question");
        return;
    }
    // Marked before the tiles act, so a further tap ends at the used check above.
    MarkUsed();
    if (GuessingOptions* tiles = GuessingOptions::Instance())
        tiles->UseBomb();
}

void BtnBomb::DisableBombButton()
{
    if (!ImageBtnBomb)
        return;
    ImageBtnBomb->color = disabledPowerUpColor;
    if (auto* shine = ImageBtnBomb->GetComponent<engine::Shine>())
        shine->on = false;
}

void BtnBomb::UpdateBombCount()
{
    numBombs = Globals::MyUser.Bombs;
    // Only the text is capped; numBombs keeps the full number.
    if (TextBombCount)
        TextBombCount->SetText(std::to_string(std::min(numBombs, kMaxShownCount)));
}

void BtnBomb::AnimateBombButton()
{
    // The timer keeps firing after use, and this test turns those calls into no-ops.
    if (isBombUsed)
        return;
    engine::Ref<engine::GameObject> button(&gameObject());
    engine::Sequence pulse = engine::Tween::Sequence(this);
    pulse.Append(engine::Tween::Scale(button, 1.2f, 1));
    pulse.Append(engine::Tween::Scale(button, 1, 1));
}

} // namespace quillora
