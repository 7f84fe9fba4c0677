#pragma once

#include <string_view>

namespace quillora::Utils {

// Info lines of the app's log file.
void LogDev(std::string_view text);
void LogProd(std::string_view text);
// Error lines of the app's log file.
void LogError(std::string_view text);
// Kept for call sites of test-only output; writes nothing.
void LogTest(std::string_view text);

} // namespace quillora::Utils
