#include "EngineFixture.h"

#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/io/PrefsAutoSave.h"

#include <filesystem>
#include <unistd.h>

using namespace engine;
using namespace enginetest;

namespace {

class PrefsAutoSaveTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("quillora-autosave-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Files::SetPersistentDataPath(dir);
        Prefs::Load();
        PrefsAutoSave::Install();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    bool SavedOnDisk()
    {
        Prefs::Load();  // what a restarted process would read
        return Prefs::GetInt("coins", -1) == 7;
    }
    std::filesystem::path dir;
};

TEST_F(PrefsAutoSaveTest, PauseWritesTheStoreResumeDoesNot)
{
    Prefs::SetInt("coins", 7);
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
