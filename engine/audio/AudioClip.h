#pragma once

#include <string>

namespace engine {

// A sound by name with its length in seconds (from the asset manifest); no samples are kept.
struct AudioClip {
    std::string name;
    float length = 0;
};

} // namespace engine
