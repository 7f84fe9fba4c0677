#pragma once

namespace engine {

// How a partly shown image grows as its amount rises.
enum class FillMethod { Horizontal, Vertical, Radial360 };

} // namespace engine
