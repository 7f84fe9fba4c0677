#pragma once

#include "engine/core/Log.h"

#include <string_view>

namespace quillora::foundationlog {

// The helpers of this folder log through these two until the game's own log helpers (which also write the log
// file) take their place; both end on the engine log, which the log file captures anyway.
inline void Info(std::string_view message) { engine::Log::Info(message); }
inline void Error(std::string_view message) { engine::Log::Error(message); }

} // namespace quillora::foundationlog
