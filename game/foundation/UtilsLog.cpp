/*
 * Forwards the log helpers to Logger, dev and prod lines alike at info level, and drops test
 * output.
 */
#include "game/foundation/UtilsLog.h"

#include "game/foundation/Logger.h"

namespace quillora::Utils {

void LogDev(std::string_view text) { Logger::LogInfo(text); }
void LogProd(std::string_view text) { Logger::LogInfo(text); }
void LogError(std::string_view text) { Logger::LogError(text); }
void LogTest(std::string_view /*text*/) {}

} // namespace quillora::Utils
