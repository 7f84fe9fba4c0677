#pragma once

#include "engine/core/GameObject.h"

namespace quillora::scenes {

// The question popup "PopupQuestion" (PopupBase and PopupHandler on a dimmed full-screen cover that takes the
// presses meant for what lies beneath) with its panel "Popup": "TextTitle", "TextMessage", the close button
// "BtnClose" in the top-right corner, and the row "Buttons" with "BtnSecondary" ("TextSecondaryButton") and
// "BtnPrimary" ("TextPrimaryButton"), centred, so a lone primary button sits in the middle. The primary and
// secondary buttons run PopupHandler's actions; the close button is the plain close. Built shown; the shell hides
// it.
engine::GameObject& BuildPopupQuestion(engine::GameObject& parent);

} // namespace quillora::scenes
