/*
 * Checks the Files functions against a real temporary folder: name checks, text and byte access,
 * copy, move, delete, atomic writes and listings. The fixture makes that folder the persistent
 * data path, so relative names resolve under it, while the tests look at the same entries through
 * absolute paths under root_. Failures are expected as a Result with a message, and many tests
 * then confirm that nothing on disk changed. Name checks need no folder and run as a parameter
 * table.
 */
#include "engine/io/Files.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

template<class T>
Result<void> Status(const Result<T>& result)
{
    return result.ok() ? Ok() : Fail(result.error());
}

// Each test gets a fresh persistent data folder of its own.
class FilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        Files::SetPersistentDataPath(root_);
    }
    void TearDown() override
    {
        // Clears the static path again, since the folder goes away with the fixture.
        Files::SetPersistentDataPath({});
    }

    // Gives a marker instead of failing, so a comparison on an unreadable file reports a plain
    // mismatch and never dereferences an error.
    std::string Read(const fs::path& p) { return Files::ReadAllText(p).value_or("<unreadable>"); }

    testsupport::TempFolder folder_{"quillora-files"};
    // Takes its value from folder_, so the order of these two members matters.
    fs::path root_ = folder_.path();
};

// A candidate file name and whether IsSafeName should accept it.
struct NameCase {
    std::string name;
    bool safe;
};

class FilesSafeNames : public testing::TestWithParam<NameCase> {};

TEST_P(FilesSafeNames, OnlyPlainSingleNamesPass)
{
    EXPECT_EQ(Files::IsSafeName(GetParam().name), GetParam().safe) << "'" << GetParam().name << "'";
}

// A safe name is one path component: no separators of either style, no "..", even inside a name,
// and no control characters. Single dots, a leading dot or dash, and UTF-8 bytes above 0x7F are
// allowed. The NUL case passes its length of 5, because otherwise the string would end at "nul"
// and count as safe.
INSTANTIATE_TEST_SUITE_P(Table, FilesSafeNames,
                         testing::Values(NameCase{"room_123", true},
                                         NameCase{"-NxQ2abc_DEF.png", true},
                                         NameCase{".hidden", true},
                                         NameCase{"a.b.c", true},
                                         NameCase{"caf\xC3\xA9", true},
                                         NameCase{"", false},
                                         NameCase{".", false},
                                         NameCase{"..", false},
                                         NameCase{"../up", false},
                                         NameCase{"a..b", false},
                                         NameCase{"a/b", false},
                                         NameCase{"/abs", false},
                                         NameCase{"a\\b", false},
                                         NameCase{"tab\there", false},
                                         NameCase{"line\n", false},
                                         NameCase{std::string("nul\0x", 5), false},
                                         NameCase{"del\x7f", false}));

TEST_F(FilesTest, RelativePathsAreUnderThePersistentFolder)
{
    ASSERT_TRUE(Files::WriteAllText("note.txt", "hi").ok());
    EXPECT_TRUE(fs::exists(root_ / "note.txt"));
    EXPECT_TRUE(Files::Exists("note.txt"));
    // An absolute path is used as it is, so both ways of naming the file reach the same contents.
    EXPECT_EQ(Read(root_ / "note.txt"), "hi");
}

TEST_F(FilesTest, TextIsWrittenWithoutBomAndABomIsSkippedOnRead)
{
    ASSERT_TRUE(Files::WriteAllText("t.txt", "caf\xC3\xA9").ok());
    // Five bytes for four characters, since the accented letter takes two in UTF-8 and no mark is
    // put in front.
    EXPECT_EQ(*Files::ReadAllBytes("t.txt"), (Bytes{'c', 'a', 'f', 0xC3, 0xA9}));

    ASSERT_TRUE(Files::WriteAllBytes("bom.txt", Bytes{0xEF, 0xBB, 0xBF, 'h', 'i'}).ok());
    // ReadAllText removes the three leading mark bytes and returns only the two letters.
    EXPECT_EQ(Read("bom.txt"), "hi");
    EXPECT_EQ(Files::ReadAllBytes("bom.txt")->size(), 5u) << "bytes are read as they are";
}

TEST_F(FilesTest, BinaryContentsRoundTrip)
{
    // Holds zero bytes, 0xFF and both line-end characters, which text handling could cut short or
    // translate.
    Bytes data{0, 1, 0xFF, 0, '\n', '\r'};
    ASSERT_TRUE(Files::WriteAllBytes("b.bin", data).ok());
    EXPECT_EQ(*Files::ReadAllBytes("b.bin"), data);
    ASSERT_TRUE(Files::WriteAllBytes("b.bin", Bytes{}).ok());
    EXPECT_TRUE(Files::ReadAllBytes("b.bin")->empty()) << "writing truncates";
}

// Runs each failing operation first and checks them together afterwards, so the later checks also
// see that the failures left no traces.
TEST_F(FilesTest, FailuresComeBackAsResultsNamingThePath)
{
    ASSERT_TRUE(Files::WriteAllText("existing.txt", "keep").ok());
    ASSERT_TRUE(Files::WriteAllText("other.txt", "other").ok());
    // The inner folder makes "full" non-empty, which the delete case below depends on.
    ASSERT_TRUE(Files::CreateFolder("full/inner").ok());

    struct Case {
        const char* name;
        Result<void> result;
    };
    // The calls run as the rows are added. None of them may succeed, because later rows reuse the
    // same source and target files.
    std::vector<Case> cases;
    cases.push_back({"read missing", Status(Files::ReadAllText("missing.txt"))});
    cases.push_back({"read a folder", Status(Files::ReadAllBytes("full"))});
    cases.push_back({"write into missing folder", Files::WriteAllText("nowhere/a.txt", "x")});
    cases.push_back({"atomic write into missing folder", Files::WriteAtomic("nowhere/a.txt", "x")});
    cases.push_back({"copy missing", Files::Copy("missing.txt", "copy.txt", true)});
    cases.push_back({"copy onto existing", Files::Copy("other.txt", "existing.txt", false)});
    cases.push_back({"move missing", Files::Move("missing.txt", "moved.txt", true)});
    cases.push_back({"move onto existing", Files::Move("other.txt", "existing.txt", false)});
    cases.push_back({"delete non-empty folder", Files::Delete("full")});
    cases.push_back({"folder over a file", Files::CreateFolder("existing.txt/sub")});
    cases.push_back({"list missing", Status(Files::List("missing"))});
    for (const auto& c : cases) {
        EXPECT_FALSE(c.result.ok()) << c.name;
        EXPECT_FALSE(c.result.error().empty()) << c.name;
    }

    EXPECT_NE(Files::ReadAllText("missing.txt").error().find("missing.txt"), std::string::npos);
    // A write does not create its missing parent folder, whether plain or atomic.
    EXPECT_FALSE(fs::exists(root_ / "nowhere"));
    EXPECT_EQ(Read("existing.txt"), "keep") << "a refused copy or move leaves the target alone";
    EXPECT_EQ(Read("other.txt"), "other") << "a refused move leaves the source alone";
    EXPECT_TRUE(fs::exists(root_ / "full/inner"));
}

// What can stand where a kept file should be: only a regular file within the ceiling is read, anything else is an
// error naming the path, at once (a FIFO with no writer must not block, /dev/zero must not fill the memory).
TEST_F(FilesTest, ReadsOnlyRegularFilesWithinTheCeiling)
{
    // A named pipe and a link to a device stand in for odd entries. Links are followed, so it is
    // the target that decides whether reading is allowed.
    ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root_ / "zero");
    ASSERT_TRUE(Files::WriteAllText("ten.txt", "0123456789").ok());
    fs::create_symlink(root_ / "ten.txt", root_ / "link.txt");

    struct Case {
        const char* name;
        const char* path;
        // The largest size accepted, inclusive: with ten bytes on disk, 10 passes and 9 fails.
        uint64_t maxBytes;
        bool readable;
        // Part of the expected error text, empty where the read succeeds.
        const char* reason;
    };
    const Case cases[] = {
        {"a FIFO", "fifo", Files::kMaxReadBytes, false, "not a regular file"},
        {"a link to an endless device", "zero", Files::kMaxReadBytes, false, "not a regular file"},
        {"one byte over the ceiling", "ten.txt", 9, false, "larger than 9 bytes"},
        {"exactly at the ceiling", "ten.txt", 10, true, ""},
        {"a link to a regular file", "link.txt", 10, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = Files::ReadAllBytes(c.path, c.maxBytes);
        auto text = Files::ReadAllText(c.path, c.maxBytes);
        // Fatal, because the branch below dereferences the value or takes the error depending on
        // this outcome.
        ASSERT_EQ(bytes.ok(), c.readable);
        ASSERT_EQ(text.ok(), c.readable);
        if (c.readable) {
            EXPECT_EQ(*text, "0123456789");
        } else {
            EXPECT_NE(bytes.error().find(c.reason), std::string::npos) << bytes.error();
            EXPECT_NE(bytes.error().find(c.path), std::string::npos) << bytes.error();
            // Text reading must fail for the same reason and with the same words as byte reading.
            EXPECT_EQ(text.error(), bytes.error());
        }
    }
}

// Delete promises that the path is gone afterwards, so a missing file, or even a missing parent
// folder, counts as success.
TEST_F(FilesTest, DeletingWhatIsNotThereSucceeds)
{
    EXPECT_TRUE(Files::Delete("missing.txt").ok());
    EXPECT_TRUE(Files::Delete("missing-folder/missing.txt").ok());
    ASSERT_TRUE(Files::WriteAllText("a.txt", "x").ok());
    EXPECT_TRUE(Files::Delete("a.txt").ok());
    EXPECT_FALSE(Files::Exists("a.txt"));
    EXPECT_FALSE(Files::Delete("").ok()) << "an empty path would name the data folder itself";
    EXPECT_TRUE(fs::exists(root_));
}

TEST_F(FilesTest, CopyAndMoveReplaceOnlyWhenAsked)
{
    ASSERT_TRUE(Files::WriteAllText("a.txt", "A").ok());
    ASSERT_TRUE(Files::WriteAllText("b.txt", "B").ok());

    // Without permission to replace, the copy still works as long as the target is free.
    ASSERT_TRUE(Files::Copy("a.txt", "c.txt", false).ok());
    EXPECT_EQ(Read("c.txt"), "A");
    ASSERT_TRUE(Files::Copy("b.txt", "c.txt", true).ok());
    EXPECT_EQ(Read("c.txt"), "B");

    ASSERT_TRUE(Files::Move("a.txt", "d.txt", false).ok());
    EXPECT_FALSE(Files::Exists("a.txt"));
    EXPECT_EQ(Read("d.txt"), "A");
    // Here c.txt holds B from the copy above. The move replaces it with A and removes the source.
    ASSERT_TRUE(Files::Move("d.txt", "c.txt", true).ok());
    EXPECT_FALSE(Files::Exists("d.txt"));
    EXPECT_EQ(Read("c.txt"), "A");
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTempFiles)
{
    ASSERT_TRUE(Files::WriteAllText("state.json", "old").ok());
    ASSERT_TRUE(Files::WriteAtomic("state.json", "new contents").ok());
    EXPECT_EQ(Read("state.json"), "new contents");
    // Also works when there is no target yet, and accepts bytes as well as text.
    ASSERT_TRUE(Files::WriteAtomic("fresh.bin", Bytes{1, 2, 3}).ok());
    EXPECT_EQ(*Files::ReadAllBytes("fresh.bin"), (Bytes{1, 2, 3}));
    // The empty path lists the data folder itself. An exact match proves that no temporary file
    // stayed beside the two results.
    EXPECT_EQ(*Files::List(""), (std::vector<std::string>{"fresh.bin", "state.json"}));
}

TEST_F(FilesTest, FailedAtomicWriteKeepsTheTargetAndCleansUp)
{
    // The rename cannot replace a non-empty folder, so the write fails after the temp file exists.
    ASSERT_TRUE(Files::CreateFolder("target/child").ok());
    Result<void> result = Files::WriteAtomic("target", "x");
    EXPECT_FALSE(result.ok());
    // The folder and its child survive, so the old target is not removed before the rename is
    // known to work.
    EXPECT_TRUE(fs::is_directory(root_ / "target/child"));
    EXPECT_EQ(*Files::List(""), (std::vector<std::string>{"target"})) << "no temp file left behind";
}

TEST_F(FilesTest, ListIsSortedAndIncludesFolders)
{
    // Created out of order, so the sorted result cannot come from creation order.
    for (const char* name : {"b", "a.txt", "C", "a"})
        ASSERT_TRUE(Files::WriteAllText(name, "").ok());
    ASSERT_TRUE(Files::CreateFolder("sub/deeper").ok());
    ASSERT_TRUE(Files::WriteAllText("sub/inside.txt", "").ok());
    // Sorting goes by byte value, which puts "C" before "a". Names come without their path, and
    // the contents of "sub" are not included.
    EXPECT_EQ(*Files::List(""), (std::vector<std::string>{"C", "a", "a.txt", "b", "sub"}));
    EXPECT_EQ(*Files::List("sub"), (std::vector<std::string>{"deeper", "inside.txt"}));
    // An empty folder gives an empty list, whereas a missing one is an error.
    EXPECT_TRUE(Files::List("sub/deeper")->empty());
}

TEST_F(FilesTest, CreateFolderMakesParentsAndAcceptsAnExistingOne)
{
    ASSERT_TRUE(Files::CreateFolder("x/y/z").ok());
    EXPECT_TRUE(fs::is_directory(root_ / "x/y/z"));
    // Asking for a folder that exists is a success, so callers need not check first.
    EXPECT_TRUE(Files::CreateFolder("x/y").ok());
}

} // namespace
