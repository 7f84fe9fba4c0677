#pragma once

#include <string>

namespace quillora {

// One answer slot of the guessing keyboard. Its shown text always equals Letter; a slot is free while that text
// is "".
struct AnswerLetters {
    std::string Letter;
    // The tile the letter came from; -1 for none.
    int PositionInGuessLetters = -1;
};

} // namespace quillora
