#include "backend/server/ServerLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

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
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "[backend] %.*s\n", static_cast<int>(message.size()), message.data());
}

} // namespace backend
