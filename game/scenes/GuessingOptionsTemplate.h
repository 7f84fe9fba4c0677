#pragma once

#include "engine/core/GameObject.h"

namespace quillora::scenes {

// The letter-tile keyboard that each guessing screen places under its own parent, 1080 x 900 along the parent's
// bottom edge: the root "GuessingOptions" (GuessingOptionsBase and GuessingOptions) holding
// - "ContainerAnswerSection", the answer row (its image is the row's tint), with the slots "BtnAnswerLetter0".."7"
//   (background image and button) and their texts "TextAnswerLetter0".."7", centred, hidden slots taking no room;
// - "ContainerGuessingOptions", the tile area: the tiles "BtnLetter0".."11" in two rows of six with their texts
//   "TextLetterButton0".."11", and the buttons "BtnShuffle", "BtnTakeAnswerLettersBack", "BtnBomb" (BtnBomb, its
//   own image with the shine, the count "TextBombCount"), and in one place "BtnRevealLetters" (solo) or
//   "BtnShowEmojis" (party).
// The copy wakes at once when its parent is active, and reads the word of the current mode then.
engine::GameObject& BuildGuessingOptions(engine::GameObject& parent);

} // namespace quillora::scenes
