/*
 * Repeats a step from enable to disable that writes the label, then advances the dot count.
 */
#include "game/foundation/LoadingText.h"

#include "engine/ui/Text.h"
#include "game/foundation/Constants.h"

#include <string>

namespace quillora {

void LoadingText::OnEnable() { InvokeRepeating("Step", 0, kStepSecs, [this] { Step(); }); }
void LoadingText::OnDisable() { CancelInvoke("Step"); }

void LoadingText::Step()
{
    if (TextLoading)
        TextLoading->SetText(Constants::Strings::Loading + std::string(static_cast<size_t>(dotsCount), '.'));
    // The count is not reset on disable, so a new showing resumes where the last one stopped.
    dotsCount = dotsCount >= kMaxDots ? 0 : dotsCount + 1;
}

} // namespace quillora
