/*
 * Checks how the logger changes files while running: packing the log folder into logs.zip,
 * rotating on demand, and rotating by the timer of the LogRotator component. Zipping and rotating
 * both finish the current file and go on in the one named by the saved index, so the tests follow
 * the file path, the index and the last and first lines around the switch. Before Init, a zip
 * packs what is there without opening a file, and a rotation does nothing. The rotator tests drive
 * the fixture's frame loop, which moves the clock and the app together.
 */
#include "LogFixture.h"

#include "game/foundation/LogRotator.h"
#include "game/foundation/Logger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/io/Zip.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace quillora;
using namespace foundationtest;

namespace {

using LogZipTest = LogTest;

// Maps each entry name to its content as text. An unreadable archive is recorded as a test failure
// and gives an empty map, so the caller goes on to its own checks.
std::map<std::string, std::string> ReadZip(const std::filesystem::path& path)
{
    std::map<std::string, std::string> entries;
    auto all = engine::Zip::ReadAll(path);
    if (!all.ok()) {
        ADD_FAILURE() << all.error();
        return entries;
    }
    for (auto& [name, bytes] : *all)
        entries[name] = std::string(bytes.begin(), bytes.end());
    return entries;
}

TEST_F(LogZipTest, ZipPacksTheFolderAndLoggingGoesOnInTheNextFile)
{
    MakeFile(1, "first run\n");
    // Makes Init open 2.log, so the archive must hold both a finished file and the one in use.
    engine::Prefs::SetInt("logIndex", 2);
    ASSERT_TRUE(engine::Files::WriteAllText("logs.zip", "not an archive").ok());  // a leftover is replaced
    Logger::Init();
    Logger::LogInfo("before the zip");

    engine::Result<std::string> zipped = Logger::ZipLogFiles();
    ASSERT_TRUE(zipped.ok()) << zipped.error();
    EXPECT_EQ(*zipped, (root / "logs.zip").string());

    std::map<std::string, std::string> entries = ReadZip(root / "logs.zip");
    // Checked before the lookups, because entries[...] would add a missing name with empty text.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries["1.log"], "first run\n");
    // The engine announces the archive while 2.log is still open, so this message is its last
    // line. The blank before the line end comes from the capture format.
    const std::string creating = "13:05:07.089: Log: Creating zip file: " + (root / "logs.zip").string() +
                                 ", from dir: " + (root / "Logs").string() + " \n";
    // Equal texts show that nothing was added to 2.log after it was packed.
    EXPECT_EQ(entries["2.log"], Text(2));
    EXPECT_TRUE(entries["2.log"].ends_with("13:05:07.089: INFO: before the zip\n" + creating)) << entries["2.log"];

    EXPECT_EQ(Logger::LogFilePath(), LogFile(3));
    EXPECT_EQ(engine::Prefs::GetInt("logIndex", -1), 4);
    Logger::LogInfo("after the zip");
    engine::Log::Warning("engine after the zip");
    // The new file holds these two lines and nothing else: no start lines, and no engine messages
    // about the switch.
    EXPECT_EQ(Lines(3), (std::vector<std::string>{
                            "13:05:07.089: INFO: after the zip",
                            "13:05:07.089: Warning: engine after the zip ",
                        }));
    EXPECT_FALSE(Contains(2, "after the zip"));
}

TEST_F(LogZipTest, AFailedZipIsReportedAndLoggingStaysAlive)
{
    // A folder with something in it where the archive goes: it can be neither deleted nor replaced.
    std::filesystem::create_directories(root / "logs.zip" / "blocker");
    // Opens 1.log and saves index 2. The failed zip below still uses up a step, moving on to 2.log
    // and saving 3.
    Logger::Init();

    engine::Result<std::string> zipped = Logger::ZipLogFiles();
    EXPECT_FALSE(zipped.ok());
    EXPECT_FALSE(zipped.error().empty());

    EXPECT_EQ(Logger::LogFilePath(), LogFile(2));
    EXPECT_EQ(engine::Prefs::GetInt("logIndex", -1), 3);
    Logger::LogError("after the failed zip");
    engine::Log::Error("engine after the failed zip");
    EXPECT_EQ(Lines(2), (std::vector<std::string>{
                            "13:05:07.089: ERROR: after the failed zip",
                            "13:05:07.089: Error: engine after the failed zip ",
                        }));

    // Once the way is clear the next upload works, with every file in it.
    std::filesystem::remove_all(root / "logs.zip");
    zipped = Logger::ZipLogFiles();
    ASSERT_TRUE(zipped.ok()) << zipped.error();
    std::map<std::string, std::string> entries = ReadZip(root / "logs.zip");
    // The archive holds 1.log and 2.log, so the failed attempt lost neither, and logging moves on
    // to 3.log.
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries["2.log"].starts_with("13:05:07.089: ERROR: after the failed zip\n"));
    EXPECT_EQ(Logger::LogFilePath(), LogFile(3));
}

TEST_F(LogZipTest, AZipBeforeInitPacksWhatIsThereAndOpensNothing)
{
    MakeFile(7, "earlier run\n");
    engine::Result<std::string> zipped = Logger::ZipLogFiles();
    ASSERT_TRUE(zipped.ok()) << zipped.error();
    EXPECT_EQ(ReadZip(root / "logs.zip").size(), 1u);
    EXPECT_TRUE(Logger::LogFilePath().empty());
    EXPECT_FALSE(engine::Prefs::HasKey("logIndex"));
}

TEST_F(LogZipTest, RotateMovesOnAndTheEngineLinesOfTheSwitchLandInTheNewFile)
{
    // Init opens 1011 and saves 1012. Rotate then opens 1012, whose retention rule removes file
    // 1012 - 1000 = 12.
    engine::Prefs::SetInt("logIndex", 1011);
    MakeFile(12);
    Logger::Init();
    Logger::LogInfo("one");

    Logger::Rotate();
    Logger::LogInfo("two");

    std::vector<std::string> first = Lines(1011);
    ASSERT_GE(first.size(), 2u);
    // The rotation notice is written before the old file closes, which puts the last ordinary line
    // second from the end.
    EXPECT_EQ(first[first.size() - 2], "13:05:07.089: INFO: one");
    EXPECT_EQ(first.back(), "13:05:07.089: INFO: Rotating log file");

    // What the engine logged while no file was open went to the next one, in order.
    EXPECT_EQ(Lines(1012), (std::vector<std::string>{
                               "13:05:07.089: Log: Quillora: Writing logs to file: " + LogFile(1012).string() + " ",
                               "13:05:07.089: Log: Deleting log file: " + LogFile(12).string() + " ",
                               "13:05:07.089: INFO: two",
                           }));
    EXPECT_FALSE(engine::Files::Exists(LogFile(12)));
    EXPECT_EQ(engine::Prefs::GetInt("logIndex", -1), 1013);
}

TEST_F(LogZipTest, RotateBeforeInitDoesNothing)
{
    Logger::Rotate();
    EXPECT_FALSE(engine::Files::Exists(root / "Logs"));
    EXPECT_FALSE(engine::Prefs::HasKey("logIndex"));
}

using LogRotatorTest = LogTest;

// Despite its name, waitTimeHours is counted in seconds: the default is 86400, one day.
TEST_F(LogRotatorTest, RotatesEveryWaitInSecondsOfEngineTime)
{
    struct Case {
        const char* name;
        float wait;  // 0: the default
        // Steps of ten seconds cover a day in 8640 frames; at sixty frames a second it would take
        // over five million.
        double step;
    };
    const Case cases[] = {
        {"the default of one day", 0, 10.0},
        {"a short wait at sixty frames a second", 2.0f, 1.0 / 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        engine::Ref<LogRotator> rotator;
        // The builder captures locals of this row by reference, so the scene must be loaded before
        // the row ends. The next row registers the same name again.
        engine::SceneManager::Register("LogRotatorTest", [&](engine::Scene& scene) {
            rotator = &scene.CreateRoot("Logs").AddComponent<LogRotator>();
            // Set while the scene is being built, before the frame in which the rotator starts.
            if (c.wait > 0)
                rotator->waitTimeHours = c.wait;
        });
        Logger::Init();
        engine::SceneManager::LoadScene("LogRotatorTest");
        Run(2 * c.step, c.step);  // the load, then the frame in which the rotator starts
        ASSERT_TRUE(rotator);
        const double wait = rotator->waitTimeHours;
        EXPECT_EQ(wait, c.wait > 0 ? c.wait : 86400.0);

        // Stops one frame short of the wait. With a wait of 2 and sixty frames a second that is
        // 119 frames, and the 120th must rotate.
        Run(wait - c.step, c.step);
        EXPECT_EQ(Logger::LogFilePath(), LogFile(1));
        Run(c.step, c.step);
        EXPECT_EQ(Logger::LogFilePath(), LogFile(2));
        EXPECT_TRUE(Lines(1).back().ends_with(": INFO: Rotating log file"));
        // A second full wait shows that the timer starts over after a rotation.
        Run(wait, c.step);
        EXPECT_EQ(Logger::LogFilePath(), LogFile(3));
    }
}

} // namespace
