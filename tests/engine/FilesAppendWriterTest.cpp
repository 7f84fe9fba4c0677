/*
 * Checks AppendWriter through what Files reads back from disk. Each test gets its own temporary
 * folder, set as the persistent data path, so relative names in Open and in ReadAllText meet in
 * the same place. Failures come back as a Result and leave the writer closed.
 */
#include "engine/io/AppendWriter.h"
#include "engine/io/Files.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class AppendWriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        Files::SetPersistentDataPath(root_);
    }
    void TearDown() override
    {
        // The path is static state, so it is cleared to keep later tests away from this folder.
        Files::SetPersistentDataPath({});
    }

    testsupport::TempFolder folder_{"quillora-append"};
    // Initialised from folder_, so it must stay declared after it.
    fs::path root_ = folder_.path();
};

TEST_F(AppendWriterTest, EveryLineIsVisibleToReadersWhileTheFileIsOpen)
{
    AppendWriter writer;
    ASSERT_TRUE(writer.Open("game.log").ok());
    EXPECT_TRUE(writer.IsOpen());
    ASSERT_TRUE(writer.WriteLine("first").ok());
    // The writer is still open here, so the line must reach the file by the time WriteLine
    // returns, not at Close.
    EXPECT_EQ(*Files::ReadAllText("game.log"), "first\n");
    ASSERT_TRUE(writer.WriteLine("").ok());
    ASSERT_TRUE(writer.WriteLine("third").ok());
    EXPECT_EQ(*Files::ReadAllText(root_ / "game.log"), "first\n\nthird\n");
}

TEST_F(AppendWriterTest, ReopeningAppendsToWhatIsThere)
{
    ASSERT_TRUE(Files::WriteAllText("game.log", "earlier\n").ok());
    AppendWriter writer;
    ASSERT_TRUE(writer.Open("game.log").ok());
    ASSERT_TRUE(writer.WriteLine("later").ok());
    writer.Close();
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(*Files::ReadAllText("game.log"), "earlier\nlater\n");
}

TEST_F(AppendWriterTest, FailuresAreResults)
{
    AppendWriter writer;
    EXPECT_FALSE(writer.WriteLine("not open").ok());
    // Open creates a missing file but not a missing folder, and the error names the path.
    Result<void> opened = writer.Open("missing-folder/game.log");
    EXPECT_FALSE(opened.ok());
    EXPECT_NE(opened.error().find("missing-folder"), std::string::npos) << opened.error();
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.WriteLine("still not open").ok());
}

TEST_F(AppendWriterTest, MovedWriterKeepsTheFile)
{
    AppendWriter first;
    ASSERT_TRUE(first.Open("game.log").ok());
    // The open file passes to the new object, which goes on writing without another Open.
    AppendWriter second = std::move(first);
    EXPECT_TRUE(second.IsOpen());
    ASSERT_TRUE(second.WriteLine("moved").ok());
    EXPECT_EQ(*Files::ReadAllText("game.log"), "moved\n");
}

} // namespace
