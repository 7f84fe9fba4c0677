#pragma once

#include "engine/core/Singleton.h"

#include <string>

namespace quillora {

// Helpers of the solo screens.
class SoloUtils : public engine::Singleton<SoloUtils> {
public:
    // The player's own last drawing in the current room from its local file "drawing_<roomId>.json", for the reward
    // and not-guessed screens. Only a file saved for this word counts (the word saved with it under
    // "<roomId>_wordDrawn", compared ignoring case): then the drawing becomes DrawingDataForReward, with the word as
    // saved, and the answer is true. A different word, no file, or a file that is no drawing answer false.
    bool GetLocalDrawingDataForRoom(const std::string& word);
    // The tiles of the guessing keyboard: WordToGuess and random capitals "A".."Z" (repeats allowed) up to 12
    // letters, the whole shuffled, from the engine's random source.
    std::string GetLettersForGuessing() const;
};

} // namespace quillora
