#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Raw file and archive contents.
using Bytes = std::vector<uint8_t>;

} // namespace engine
