#include "backend/server/ServerLog.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace backend {

void ServerLog(std::string_view message)
{
    static std::mutex mutex;
    // The same switch the client's log echo reads, so quiet test runs stay quiet.
    static const bool quiet = [] {
        const char* env = std::getenv("QUILLORA_LOG_STDERR");
        return env && std::strcmp(env, "0") == 0;
    }();
    if (quiet)
        return;
    // Messages carry outside text (a request path): one message stays one line.
    std::string line = engine::Log::EscapeControls(message);
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "[backend] %.*s\n", static_cast<int>(line.size()), line.data());
}

} // namespace backend
