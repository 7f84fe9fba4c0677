#pragma once

#include "engine/core/GameObject.h"
#include "game/drawing/EmojisSelector.h"

namespace quillora::scenes {

// The emoji list that the solo and party screens place under their own parent with their mode, 1080 x 420 along
// the parent's bottom edge: the root "EmojisSelector" holding
// - "EmojisScrollView", a horizontal scroll list across the whole width, whose content "ContentEmojis" holds the
//   cells (170 x 170, 20 apart: six fit on screen) and, last while emojis are missing, "ContainerPurchaseMore" with
//   the button "BtnPurchaseMoreEmojis";
// - "BtnCloseEmojis" (top right), "ContainerDrawingFeedback" with "BtnLikeDrawing" (top left), and the hidden hint
//   "TextWaitToSendEmoji".
// The list builds itself when first shown.
engine::GameObject& BuildEmojisSelector(engine::GameObject& parent, EmojisSelector::EmojisMode mode);

// One cell "EmojiCell": a button, the picture container "ContainerEmoji" (140 x 140), the hidden selection image
// "ImageSelected" and the selection border "ImageSelectedBorder" (off).
engine::GameObject& BuildEmojiCell(engine::GameObject& parent);

} // namespace quillora::scenes
