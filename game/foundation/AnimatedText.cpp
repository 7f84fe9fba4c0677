/*
 * Recolours a text one character at a time in a routine started by Animate, directly or from
 * OnEnable. Animate saves the text's colour, WaitForText polls until there is a text, and
 * ColorCycle then loops until StopAnimation or OnDisable ends it and puts the colour back.
 * isAnimating blocks a second start and also tells whether origColor holds a saved colour.
 */
#include "game/foundation/AnimatedText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/foundation/Globals.h"

namespace quillora {

void AnimatedText::Awake()
{
    if (!textComponent)
        textComponent = gameObject().GetComponent<engine::Text>();
}

void AnimatedText::OnEnable()
{
    if (AutoStartAnimation)
        Animate();
}

void AnimatedText::OnDisable()
{
    StopAllRoutines();
    // Without a started animation origColor was never saved, and setting it would overwrite the
    // text's own colour.
    if (isAnimating && textComponent)
        textComponent->SetColor(origColor);
    isAnimating = false;
}

void AnimatedText::Animate()
{
    if (isAnimating || !textComponent)
        return;
    isAnimating = true;
    origColor = textComponent->color;
    (void)StartRoutine(WaitForText());
}

void AnimatedText::StopAnimation()
{
    if (!isAnimating)
        return;
    isAnimating = false;
    StopAllRoutines();
    if (textComponent)
        textComponent->SetColor(origColor);
}

engine::Routine AnimatedText::WaitForText()
{
    for (int check = 1; check <= kTextChecks; ++check) {
        if (textComponent && !textComponent->text().empty()) {
            co_await ColorCycle();
            co_return;
        }
        // No wait follows the last check, so the ten checks span nine waits, 4.5 seconds.
        if (check < kTextChecks)
            co_await engine::WaitForSeconds(kTextCheckSecs);
    }
}

engine::Routine AnimatedText::ColorCycle()
{
    const std::vector<engine::Color>& palette = Globals::NameAnimationColors();
    if (palette.empty())
        co_return;
    int n = textComponent->CharacterCount();
    int pos = 0;
    int c = 0;
    while (isAnimating && textComponent) {
        // The count can still be 0 here, and the modulo by n below would then divide by zero, so
        // it is read again until it is not.
        if (n == 0) {
            n = textComponent->CharacterCount();
            co_await engine::WaitForSeconds(kTextCheckSecs);
            continue;
        }
        // A text that became shorter starts again at its first character.
        if (c >= textComponent->CharacterCount())
            c = 0;
        // With four colours and the text "A B", A gets colour 0, the blank uses up 1, B gets 2,
        // and A gets 3 on the next round.
        if (textComponent->IsCharacterVisible(c)) {
            textComponent->SetCharacterColor(c, palette[static_cast<size_t>(pos) % palette.size()].ToColor32());
            textComponent->ApplyCharacterColors();
        }
        // An invisible character (a blank) uses up a colour too.
        ++pos;
        c = (c + 1) % n;
        // Keeps the counter from overflowing in a text that stays on screen for long.
        if (pos >= kPositionWrap)
            pos = 0;
        co_await engine::WaitForSeconds(GradientSpeed);
    }
}

} // namespace quillora
