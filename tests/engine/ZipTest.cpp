/*
 * Packs small folder trees with Zip::CreateFromFolder, reads the archives back with Zip::ReadAll
 * and compares entry names and bytes. The fixture points the persistent data path of Files at a
 * temporary folder, so relative paths such as "logs" and "logs.zip" resolve inside it for both
 * Files and Zip. One test also opens the archive with libzip, because ReadAll hands back names and
 * bytes but no compression details. The others cover a log still open for writing, an empty
 * folder, an archive inside the folder it packs, replacement, and failures that must leave nothing
 * behind.
 */
#include "engine/io/AppendWriter.h"
#include "engine/io/Files.h"
#include "engine/io/Zip.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ZipTest : public testing::Test {
protected:
    void SetUp() override
    {
        Files::SetPersistentDataPath(root_);
    }
    void TearDown() override
    {
        // The path is static state, so it is cleared to keep the next test from using this one's
        // folder.
        Files::SetPersistentDataPath({});
    }

    // Creates the parent folder first, so nested paths need no setup. The ASSERT macros return
    // from this helper alone: a failed write fails the test, but its body runs on.
    void Write(const std::string& relative, const std::string& text)
    {
        fs::path path = root_ / relative;
        ASSERT_TRUE(Files::CreateFolder(path.parent_path()).ok());
        ASSERT_TRUE(Files::WriteAllText(path, text).ok());
    }

    // Keeps the archive's order, so comparing the result with a list checks the sorting as well as
    // the names.
    static std::vector<std::string> Names(const std::vector<std::pair<std::string, Bytes>>& entries)
    {
        std::vector<std::string> names;
        for (const auto& entry : entries)
            names.push_back(entry.first);
        return names;
    }

    static std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

    // Must stay above root_, whose initializer reads it: members are initialized in declaration
    // order.
    testsupport::TempFolder folder_{"quillora-zip"};
    fs::path root_ = folder_.path();
};

TEST_F(ZipTest, FolderTreeRoundTripsWithSortedSlashNamesAndDeflatedEntries)
{
    const std::string repeated(4000, 'x');
    // The length is passed because the text begins with a null byte, where a plain C string would
    // end at once. The 8 bytes are null, 0x01, 0xFF, null and the four letters.
    const std::string binary("\0\x01\xFF\0tail", 8);
    Write("logs/b.txt", "bee");
    Write("logs/a/inner.txt", repeated);
    Write("logs/a/deeper/blob.bin", binary);
    Write("logs/A.txt", "upper");
    Write("logs/empty.log", "");
    // A folder without files adds no entry: the expected list below has just the five files.
    ASSERT_TRUE(Files::CreateFolder("logs/no-files-here").ok());

    ASSERT_TRUE(Zip::CreateFromFolder("logs", "logs.zip").ok());
    ASSERT_TRUE(fs::exists(root_ / "logs.zip"));

    auto entries = Zip::ReadAll(root_ / "logs.zip");
    ASSERT_TRUE(entries.ok()) << entries.error();
    // Names are relative to the packed folder and sorted by byte value, so "A.txt" (65) comes
    // before "a/..." (97).
    EXPECT_EQ(Names(*entries), (std::vector<std::string>{"A.txt", "a/deeper/blob.bin", "a/inner.txt", "b.txt",
                                                         "empty.log"}));
    std::vector<std::string> contents;
    for (const auto& entry : *entries)
        contents.push_back(AsText(entry.second));
    EXPECT_EQ(contents, (std::vector<std::string>{"upper", binary, repeated, "bee", ""}));

    int code = 0;
    zip_t* archive = zip_open((root_ / "logs.zip").c_str(), ZIP_RDONLY, &code);
    ASSERT_NE(archive, nullptr);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat(archive, "a/inner.txt", 0, &stat), 0);
    EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
    // 4000 equal characters shrink under deflate; a stored entry would have equal sizes.
    EXPECT_LT(stat.comp_size, stat.size);
    zip_discard(archive);
}

TEST_F(ZipTest, FileStillBeingAppendedIsTakenAsFarAsWritten)
{
    ASSERT_TRUE(Files::CreateFolder("logs").ok());
    AppendWriter writer;
    ASSERT_TRUE(writer.Open("logs/game.log").ok());
    ASSERT_TRUE(writer.WriteLine("one").ok());
    ASSERT_TRUE(writer.WriteLine("two").ok());

    ASSERT_TRUE(Zip::CreateFromFolder("logs", "logs.zip").ok());
    // Written after packing while the writer is still open, so this line must be missing from the
    // archive.
    ASSERT_TRUE(writer.WriteLine("after the zip").ok());

    auto entries = Zip::ReadAll("logs.zip");
    ASSERT_TRUE(entries.ok()) << entries.error();
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(AsText((*entries)[0].second), "one\ntwo\n");
}

TEST_F(ZipTest, EmptyFolderGivesAnEmptyArchive)
{
    ASSERT_TRUE(Files::CreateFolder("empty").ok());
    ASSERT_TRUE(Zip::CreateFromFolder("empty", "empty.zip").ok());
    auto entries = Zip::ReadAll("empty.zip");
    ASSERT_TRUE(entries.ok()) << entries.error();
    EXPECT_TRUE(entries->empty());
}

TEST_F(ZipTest, ArchiveInsideTheFolderDoesNotPackItself)
{
    Write("logs/game.log", "line\n");
    ASSERT_TRUE(Zip::CreateFromFolder("logs", "logs/all.zip").ok());
    ASSERT_TRUE(Zip::CreateFromFolder("logs", "logs/all.zip").ok());  // the earlier archive is now in the folder
    auto entries = Zip::ReadAll("logs/all.zip");
    ASSERT_TRUE(entries.ok()) << entries.error();
    // The second run finds the first all.zip among its input and must skip it, along with whatever
    // it is writing itself.
    EXPECT_EQ(Names(*entries), (std::vector<std::string>{"game.log"}));
}

TEST_F(ZipTest, ReplacesAnExistingArchive)
{
    Write("logs/first.log", "1");
    ASSERT_TRUE(Zip::CreateFromFolder("logs", "logs.zip").ok());
    ASSERT_TRUE(Files::Delete("logs/first.log").ok());
    Write("logs/second.log", "2");
    ASSERT_TRUE(Zip::CreateFromFolder("logs", "logs.zip").ok());
    // A run that added to the old archive would still list first.log.
    EXPECT_EQ(Names(*Zip::ReadAll("logs.zip")), (std::vector<std::string>{"second.log"}));
}

TEST_F(ZipTest, FailureReturnsTheErrorAndLeavesNoArchive)
{
    Write("logs/game.log", "line\n");
    Write("plain.txt", "not a folder");
    struct Case {
        const char* name;
        fs::path folder;
        fs::path zip;
    };
    const Case cases[] = {
        {"missing folder", "missing", "out.zip"},
        {"file instead of folder", "plain.txt", "out.zip"},
        {"archive in a missing folder", "logs", "nowhere/out.zip"},
    };
    for (const Case& c : cases) {
        // A stale archive from an earlier run must not pass for this one.
        if (c.zip.parent_path().empty()) {
            ASSERT_TRUE(Files::WriteAllText(c.zip, "stale archive").ok());
        }
        Result<void> result = Zip::CreateFromFolder(c.folder, c.zip);
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_FALSE(result.error().empty()) << c.name;
        // Also covers the stale file written above: a failed run removes it instead of leaving it
        // to pass for a new archive.
        EXPECT_FALSE(Files::Exists(c.zip)) << c.name;
    }
    // The missing target folder must not be created on the way to the error.
    EXPECT_FALSE(Files::Exists("nowhere"));
    EXPECT_EQ(*Files::List(""), (std::vector<std::string>{"logs", "plain.txt"})) << "no temp files left";
}

TEST_F(ZipTest, ReadingAMissingOrBrokenArchiveFails)
{
    EXPECT_FALSE(Zip::ReadAll("missing.zip").ok());
    // Begins with the two letters of a zip signature, but has no archive structure behind them.
    ASSERT_TRUE(Files::WriteAllText("broken.zip", "PK but not really").ok());
    EXPECT_FALSE(Zip::ReadAll("broken.zip").ok());
}

} // namespace
