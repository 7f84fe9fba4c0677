/*
 * Checks that control characters in log text are turned into visible escapes, and that a message
 * echoed to stderr therefore stays on one line.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

using engine::Log;

namespace {

TEST(LogEscape, ControlCharactersBecomeEscapesAndTheRestIsKept)
{
    struct Case {
        const char* name;
        std::string text;
        std::string escaped;
    };
    // The NUL case gives its length because a plain C string would end at the NUL. The split
    // literals keep the "b" after \x85 from being read as another hex digit.
    const Case cases[] = {
        {"plain text", "Prefs: dropped 'a b' {\"k\":1}", "Prefs: dropped 'a b' {\"k\":1}"},
        {"line ends", "a\nb\r\nc", "a\\nb\\r\\nc"},
        {"a tab", "a\tb", "a\\tb"},
        {"a terminal escape", "\x1b[31mred", "\\x1b[31mred"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"the last C0 character", "\x1f", "\\x1f"},
        {"C1 controls in UTF-8 (NEL, CSI)", "a\xc2\x85" "b\xc2\x9b" "2J", "a\\u0085b\\u009b2J"},
        {"letters beside them are kept", "caf\xc3\xa9 \xc2\xa0\xc2\xa9", "caf\xc3\xa9 \xc2\xa0\xc2\xa9"},
        {"a lone lead byte at the end", "x\xc2", "x\xc2"},
        {"a backslash stays as it is", "C:\\n", "C:\\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Log::EscapeControls(c.text), c.escaped) << c.name;
}

TEST(LogEscape, TheStderrEchoWritesOneLinePerMessage)
{
    Log::SetEchoToStderr(true);
    testing::internal::CaptureStderr();
    // Unescaped, the line end would make the rest of the message look like a separate error entry.
    Log::Warning("first\n[error] forged");
    std::string echoed = testing::internal::GetCapturedStderr();
    Log::SetEchoToStderr(false);
    EXPECT_EQ(echoed, "[warning] first\\n[error] forged\n");
}

} // namespace
