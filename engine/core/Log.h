#pragma once

#include "engine/core/Event.h"

#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The engine's log stream. Every line goes to each listener with its level (the game's log file, the crash
// reporter); a listener that throws misses that line. Lines logged off the main thread reach listeners on the
// next frame.
class Log {
public:
    using Listener = std::function<void(const std::string& message, const std::string& trace, LogLevel level)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static Subscription AddListener(Listener listener);

    // Lines also go to stderr (on by default outside tests; the QUILLORA_LOG_STDERR=0 environment turns it off).
    static void SetEchoToStderr(bool on);

    // `text` fit to be written as (part of) one log line: control characters, which in outside text (a link, a
    // stored uid) could start a forged line or drive the terminal, are written as escapes: "\n", "\r", "\t",
    // "\x1b" for the other C0 ones and DEL, "\u0085" for the C1 ones. Everything else is kept byte for byte.
    // Listeners get the message as logged; whoever writes lines out (stderr here, the game's log file) escapes.
    static std::string EscapeControls(std::string_view text);
};

} // namespace engine
