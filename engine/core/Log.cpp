/*
 * Sends each log line to stderr, if echo is on, and to the listeners. The echo happens at once on
 * the calling thread with control characters escaped, while listeners get the raw text on the main
 * thread, through MainThread::Post when the call comes from another one. A flag set during
 * delivery stops listeners from causing further deliveries.
 */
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
        // Only the exact value "0" turns the echo off; any other value leaves it on.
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
    // Write has already echoed such a line, so it is missing only from the listeners.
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
        // Held for the echo alone. A listener may log in turn, and this mutex cannot be locked
        // twice by one thread.
        std::lock_guard lock(state.echoMutex);
        if (state.echo) {
            std::string shown = EscapeControls(message);
            std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(shown.size()), shown.data());
        }
    }
    // An owned copy, because the caller's view may be gone by the time a posted delivery runs.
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

std::string Log::EscapeControls(std::string_view text)
{
    auto isC1 = [&](size_t i) {  // U+0080..U+009F, encoded as C2 80..C2 9F
        // The bounds test comes before the second byte is read, so a lone C2 at the end is copied
        // as it is.
        return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    };
    auto isC0 = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
    static const char* const kHex = "0123456789abcdef";

    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (isC0(c)) {
            switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\x";
                // High digit first: byte 1B gives "1" then "b".
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            }
        } else if (isC1(i)) {
            auto code = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += kHex[code >> 4];
            out += kHex[code & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void Log::SetEchoToStderr(bool on)
{
    std::lock_guard lock(State().echoMutex);
    State().echo = on;
}

namespace detail {
void ReportListenerException(const char* what)
{
    // A log listener that throws is not reported, as the report would go back to the same
    // listeners.
    if (inListener)
        return;
    Log::Error(std::string("Listener threw: ") + what);
}
} // namespace detail

} // namespace engine
