/*
 * Checks that PrefsAutoSave writes the preferences store when the app pauses or quits, but not
 * when it resumes.
 */
#include "EngineFixture.h"

#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/io/PrefsAutoSave.h"

#include "tests/support/TempFolder.h"

#include <filesystem>

using namespace engine;
using namespace enginetest;

namespace {

class PrefsAutoSaveTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Files::SetPersistentDataPath(folder.path());
        Prefs::Load();
        PrefsAutoSave::Install();
    }
    // Loading discards whatever was only in memory, so a 7 can come only from the file, and -1
    // shows the key is absent.
    bool SavedOnDisk()
    {
        Prefs::Load();  // what a restarted process would read
        return Prefs::GetInt("coins", -1) == 7;
    }
    testsupport::TempFolder folder{"quillora-autosave"};
};

TEST_F(PrefsAutoSaveTest, PauseWritesTheStoreResumeDoesNot)
{
    Prefs::SetInt("coins", 7);
    // The resume goes first, since after a pause the file would exist anyway.
    App::QueuePause(false);
    Frames(1);
    EXPECT_FALSE(std::filesystem::exists(Prefs::FilePath()));
    App::QueuePause(true);
    Frames(1);
    EXPECT_TRUE(SavedOnDisk());
}

TEST_F(PrefsAutoSaveTest, QuitWritesTheStore)
{
    Prefs::SetInt("coins", 7);
    App::Shutdown();
    EXPECT_TRUE(SavedOnDisk());
}

} // namespace
