#pragma once

#include <string>
#include <utility>

namespace quillora {

// One letter tile of the guessing keyboard. Its shown text always equals Letter.
struct GuessLetters {
    // One letter; "" while the letter sits in an answer slot or after the bomb took the tile.
    std::string Letter;
    bool IsUsedInAnswer = false;
    // Emptied by the bomb for the keyboard's life.
    bool IsRemovedByBomb = false;

    GuessLetters() = default;
    GuessLetters(std::string letter, bool isUsedInAnswer) : Letter(std::move(letter)), IsUsedInAnswer(isUsedInAnswer) {}
};

} // namespace quillora
