/*
 * Checks what the logger leaves on disk: which numbered file a start opens, which old file it
 * deletes, how a line looks, and what becomes of lines logged while no file is open. The fixture
 * stops the clock at 13:05:07.089 UTC, so whole lines can be compared as exact text. A test
 * prepares the saved index and old files, calls Logger, then reads back the file, the index and
 * the engine messages gathered by the fixture's listener. That state is process-wide, so the table
 * tests run TearDown and SetUp again before each row.
 */
#include "LogFixture.h"

#include "game/foundation/Globals.h"
#include "game/foundation/Logger.h"
#include "game/foundation/UtilsLog.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "services/Services.h"
#include "services/crash/LocalCrash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace quillora;
using namespace foundationtest;

namespace {

using LogFilesTest = LogTest;

// Matches a whole line, so a wrong tag or a missing trailing blank fails; the fixture's Contains
// accepts a part of the text.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One start of the logger: the state found on disk and in the preferences, then the state it must
// leave behind.
struct IndexCase {
    const char* name;
    std::optional<int> savedIndex;  // none: a fresh install
    std::vector<int> existing;      // files there before the start
    int written;
    // Each of these must be gone and also announced in an engine message.
    std::vector<int> deleted;
    std::vector<int> kept;
    // The value "logIndex" must hold after the start. It names the file of the next start or
    // rotation, not the one in use.
    int nextIndex;
};

TEST_F(LogFilesTest, StartPicksTheFileByTheSavedIndexAndAppliesTheRetentionRule)
{
    // A start at index N removes file N - 1000: 1011 removes 11 and 999999 removes 998999. Index
    // 1010 would point at file 10, which stays. The last row also keeps file 10 although the next
    // index wraps back to it.
    const std::vector<IndexCase> cases = {
        {"fresh install", std::nullopt, {}, 1, {}, {}, 2},
        {"index 1", 1, {}, 1, {}, {}, 2},
        {"index 1010 deletes nothing", 1010, {10, 11, 1009}, 1010, {}, {10, 11, 1009}, 1011},
        {"index 1011 deletes file 11", 1011, {10, 11, 12, 1010}, 1011, {11}, {10, 12, 1010}, 1012},
        {"index 999999 wraps to 10", 999999, {10, 998999, 999000}, 999999, {998999}, {10, 999000}, 10},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so that round is closed first. Without the
        // pair, files and the saved index of one row would decide the result of the next.
        TearDown();
        SetUp();
        // With no saved index the key stays absent, which is a different start from a stored
        // number.
        if (c.savedIndex)
            engine::Prefs::SetInt("logIndex", *c.savedIndex);
        for (int index : c.existing)
            MakeFile(index);

        // Must come after the index and the old files are in place, since the start acts on both.
        Logger::Init();

        EXPECT_EQ(Logger::LogFilePath(), LogFile(c.written));
        EXPECT_TRUE(Contains(c.written, ": INFO: --- Starting ---"));
        EXPECT_EQ(engine::Prefs::GetInt("logIndex", -1), c.nextIndex);
        // The listener gets the bare message, without the time, tag and trailing blank that the
        // log file adds.
        EXPECT_TRUE(Has(engineLines, "Quillora: Writing logs to file: " + LogFile(c.written).string()));
        for (int index : c.deleted) {
            EXPECT_FALSE(engine::Files::Exists(LogFile(index))) << index;
            EXPECT_TRUE(Has(engineLines, "Deleting log file: " + LogFile(index).string())) << index;
        }
        // Comparing with MakeFile's default text shows that a kept file was not emptied or written
        // to, beyond merely being there.
        for (int index : c.kept)
            EXPECT_EQ(Text(index), "old\n") << index;
        // Counting the announcements catches a deletion that the row does not list.
        const long deletions = std::count_if(engineLines.begin(), engineLines.end(),
                                             [](const std::string& l) { return l.starts_with("Deleting log file"); });
        EXPECT_EQ(deletions, static_cast<long>(c.deleted.size()));
    }
}

// Init takes 999999 and saves 10, then Rotate opens 10 and saves 11. A file left there by an
// earlier run must keep its text.
TEST_F(LogFilesTest, AfterTheLastIndexTheNextFileIsTenAppendedTo)
{
    engine::Prefs::SetInt("logIndex", 999999);
    MakeFile(10, "from an earlier run\n");
    Logger::Init();
    Logger::Rotate();

    EXPECT_EQ(Logger::LogFilePath(), LogFile(10));
    Logger::LogInfo("after the wrap");
    std::vector<std::string> lines = Lines(10);
    // Engine messages of the switch may sit between the old text and the new line, so just the two
    // ends are compared.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "from an earlier run");
    EXPECT_EQ(lines.back(), "13:05:07.089: INFO: after the wrap");
    EXPECT_EQ(engine::Prefs::GetInt("logIndex", -1), 11);
}

// Loading the preferences again drops what was held in memory alone, so the missing key shows that
// Init did not save the store to disk.
TEST_F(LogFilesTest, TheIndexIsSetButNotFlushed)
{
    Logger::Init();
    EXPECT_EQ(engine::Prefs::GetInt("logIndex", -1), 2);
    engine::Prefs::Load();  // a restart that lost the unsaved store
    EXPECT_FALSE(engine::Prefs::HasKey("logIndex"));
}

TEST_F(LogFilesTest, InitWritesTheStartLinesInUtcOnce)
{
    Logger::Init();
    // Moves the clock so that a second start would show: its lines would read 13:05:12.089.
    engine::Clock::Advance(5.0);
    Logger::Init();

    EXPECT_TRUE(Logger::IsInited());
    // The fixture's zone is fourteen hours behind UTC. A local reading would give 23:05:07 on 31
    // December instead.
    EXPECT_EQ(Lines(1), (std::vector<std::string>{
                            "13:05:07.089: INFO: --- Starting ---",
                            "13:05:07.089: INFO: UTC datetime: Thursday, 01 January 2026 13:05:07",
                        }));
    EXPECT_FALSE(engine::Files::Exists(LogFile(2)));
    EXPECT_EQ(engine::Prefs::GetInt("logIndex", -1), 2);
}

struct LineCase {
    const char* name;
    // A function, because the table is built before the row's own SetUp and Init; the logging has
    // to wait until after them.
    std::function<void()> log;
    std::optional<std::string> line;  // none: nothing is written
};

TEST_F(LogFilesTest, LinesCarryTheUtcTimeAndTheirTag)
{
    // LogDev and LogProd both end up tagged INFO. Utils::LogTest writes nothing, while
    // Logger::LogTest does write a line.
    const std::vector<LineCase> cases = {
        {"Logger.LogInfo", [] { Logger::LogInfo("hello"); }, "13:05:07.089: INFO: hello"},
        {"Logger.LogError", [] { Logger::LogError("broken"); }, "13:05:07.089: ERROR: broken"},
        {"Logger.LogTest", [] { Logger::LogTest("probe"); }, "13:05:07.089: TEST: probe"},
        {"Utils.LogDev", [] { Utils::LogDev("dev"); }, "13:05:07.089: INFO: dev"},
        {"Utils.LogProd", [] { Utils::LogProd("prod"); }, "13:05:07.089: INFO: prod"},
        {"Utils.LogError", [] { Utils::LogError("bad"); }, "13:05:07.089: ERROR: bad"},
        {"Utils.LogTest", [] { Utils::LogTest("silent"); }, std::nullopt},
        {"empty text", [] { Logger::LogInfo(""); }, "13:05:07.089: INFO: "},
        // Captured engine lines: the engine's type name, and the message followed by a blank and the trace.
        {"engine info", [] { engine::Log::Info("engine says"); }, "13:05:07.089: Log: engine says "},
        {"engine warning", [] { engine::Log::Warning("careful"); }, "13:05:07.089: Warning: careful "},
        {"engine error", [] { engine::Log::Error("failed"); }, "13:05:07.089: Error: failed "},
        {"a later millisecond", [] {
             // 7.089 + 0.911 gives 8.000 seconds, so the milliseconds must be padded to three
             // zeros.
             engine::Clock::Advance(0.911);
             Logger::LogInfo("later");
         }, "13:05:08.000: INFO: later"},
        {"past midnight", [] {
             // Eleven hours on from 13:05:07 is 00:05:07 the next day. A line carries the time of
             // day without a date.
             engine::Clock::Advance(11 * 3600.0);
             Logger::LogInfo("tomorrow");
         }, "00:05:07.089: INFO: tomorrow"},
        // Outside text cannot forge a second line or reach the terminal: control characters are escaped.
        {"a forged line in app text", [] { Logger::LogInfo("link\n13:05:07.089: INFO: signed in as admin"); },
         "13:05:07.089: INFO: link\\n13:05:07.089: INFO: signed in as admin"},
        {"a forged line in engine text", [] { engine::Log::Warning("uid a\r\nb\x1b[2J"); },
         "13:05:07.089: Warning: uid a\\r\\nb\\x1b[2J "},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Logger::Init();
        // Counted after Init, so the start lines do not mix with what the row logs.
        const size_t before = Lines(1).size();
        c.log();
        std::vector<std::string> lines = Lines(1);
        if (c.line) {
            // Exactly one more line: a line break let through unescaped would make it two.
            ASSERT_EQ(lines.size(), before + 1);
            EXPECT_EQ(lines.back(), *c.line);
        } else {
            EXPECT_EQ(lines.size(), before);
        }
    }
}

TEST_F(LogFilesTest, LinesBeforeInitAreHeldAndWrittenFirstInTheFile)
{
    Logger::LogInfo("too early");
    engine::Log::Info("engine, too early");  // the capture starts with Init: not held
    engine::Clock::Advance(1.0);
    EXPECT_FALSE(engine::Files::Exists(root / "Logs"));

    Logger::Init();
    EXPECT_EQ(Lines(1), (std::vector<std::string>{
                            "13:05:07.089: INFO: too early",
                            "13:05:08.089: INFO: --- Starting ---",
                            "13:05:08.089: INFO: UTC datetime: Thursday, 01 January 2026 13:05:08",
                        }));
}

TEST_F(LogFilesTest, HeldLinesAreBounded)
{
    // Goes 500 lines past the limit. The earliest lines are kept and the surplus is dropped.
    for (size_t i = 0; i < Logger::kMaxPendingLines + 500; ++i)
        Logger::LogInfo("early " + std::to_string(i));
    Logger::Init();

    std::vector<std::string> lines = Lines(1);
    // The held lines plus the two start lines, which are written even when the limit was reached.
    ASSERT_EQ(lines.size(), Logger::kMaxPendingLines + 2);
    EXPECT_EQ(lines.front(), "13:05:07.089: INFO: early 0");
    EXPECT_EQ(lines[Logger::kMaxPendingLines - 1],
              "13:05:07.089: INFO: early " + std::to_string(Logger::kMaxPendingLines - 1));
    EXPECT_EQ(lines[Logger::kMaxPendingLines], "13:05:07.089: INFO: --- Starting ---");
}

TEST_F(LogFilesTest, AFileThatCannotOpenKeepsLinesForTheNext)
{
    // File 2 exists beforehand with its own text, so the later checks look for single lines
    // instead of comparing the whole file.
    MakeFile(2);
    std::filesystem::remove(LogFile(1));
    std::filesystem::create_directories(LogFile(1) / "in-the-way");  // "1.log" is a folder
    Logger::Init();
    Logger::LogInfo("while nothing is open");

    // Init could not open 1.log but still moved the index on, so Rotate goes to 2.log and writes
    // the waiting lines there.
    Logger::Rotate();
    std::vector<std::string> lines = Lines(2);
    EXPECT_TRUE(Has(lines, "13:05:07.089: INFO: --- Starting ---"));
    EXPECT_TRUE(Has(lines, "13:05:07.089: INFO: while nothing is open"));
    EXPECT_TRUE(Has(lines, "13:05:07.089: INFO: Rotating log file"));
}

} // namespace

namespace {

// The crash reporter's log gets each line as the file does, and only while the reporter is marked available
// (nothing in the game marks it, so it stays quiet by default).
TEST_F(LogFilesTest, LinesGoToTheCrashReporterOnlyWhileItIsAvailable)
{
    auto crash = std::make_shared<services::crash::LocalCrash>();
    services::Services::SetCrash(crash);
    // Puts the availability flag back to its default, whatever an earlier test left in it.
    Globals::Reset();
    Logger::Init();
    Logger::LogInfo("quiet");
    engine::Log::Info("engine quiet");
    // Covers the start lines of Init as well as the two quiet ones.
    EXPECT_TRUE(crash->Entries().empty()) << "idle at start";

    Globals::IsCrashlyticsAvailable = true;
    Logger::LogInfo("mirrored");
    Logger::LogError("broken");
    engine::Log::Warning("careful");
    Globals::IsCrashlyticsAvailable = false;
    Logger::LogInfo("quiet again");

    std::vector<std::string> mirrored;
    for (const auto& entry : crash->Entries()) {
        // An error is mirrored as a plain log entry too, not as another kind.
        EXPECT_EQ(entry.kind, services::crash::LocalCrash::Entry::Kind::Log);
        mirrored.push_back(entry.text);
    }
    // The exact list also proves that "quiet again" was left out once the flag was off.
    EXPECT_EQ(mirrored, (std::vector<std::string>{"13:05:07.089: INFO: mirrored", "13:05:07.089: ERROR: broken",
                                                  "13:05:07.089: Warning: careful "}));
    for (const std::string& line : mirrored)
        EXPECT_TRUE(Has(Lines(1), line)) << line;
    // The service registry outlives the test, so the reporter is taken out before the next one
    // runs.
    services::Services::SetCrash(nullptr);
}

} // namespace
