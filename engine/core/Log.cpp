#include "engine/core/Log.h"

#include "engine/core/MainThread.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    Event<const std::string&, const std::string&, LogLevel> listeners;
    std::mutex echoMutex;
    bool echo = true;
    LogState()
    {
        if (const char* env = std::getenv("QUILLORA_LOG_STDERR"))
            echo = std::strcmp(env, "0") != 0;
    }
};

LogState& State()
{
    static LogState state;
    return state;
}

thread_local bool inListener = false;

const char* LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void Deliver(LogLevel level, const std::string& message)
{
    if (inListener)
        return;  // a listener that logs must not loop back into itself
    inListener = true;
    static const std::string noTrace;
    State().listeners.Raise(message, noTrace, level);
    inListener = false;
}

} // namespace

void Log::Write(LogLevel level, std::string_view message)
{
    auto& state = State();
    {
        std::lock_guard lock(state.echoMutex);
        if (state.echo)
            std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
    }
    std::string line(message);
    if (MainThread::IsMainThread())
        Deliver(level, line);
    else
        MainThread::Post([level, line] { Deliver(level, line); });
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

Subscription Log::AddListener(Listener listener) { return State().listeners.Add(std::move(listener)); }

void Log::SetEchoToStderr(bool on)
{
    std::lock_guard lock(State().echoMutex);
    State().echo = on;
}

namespace detail {
void ReportListenerException(const char* what)
{
    if (inListener)
        return;
    Log::Error(std::string("Listener threw: ") + what);
}
} // namespace detail

} // namespace engine
