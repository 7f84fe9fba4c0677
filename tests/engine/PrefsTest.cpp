/*
 * Exercises the Prefs store from typed reads and writes in memory, through Save into prefs.json,
 * to Load as a restart would do it. The store is shared by the whole process, so the fixture
 * points it at a temporary folder before each test and empties it afterwards. A log listener
 * gathers messages, which lets tests tell an unreadable file, logged as an error, from single
 * dropped entries, which are not. Derived fixtures run the same setup over a table of floats and a
 * table of damaged files.
 */
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/json/JsonView.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A fresh data folder per test; Load() at the start as the app does. Calling Load() again is a restart.
class PrefsTest : public testing::Test {
protected:
    // The path must be set before Load, which reads from it. The listener is added last, so lines_
    // holds nothing from this first load.
    void SetUp() override
    {
        Files::SetPersistentDataPath(root_);
        Prefs::Load();
        logs_ = Log::AddListener([this](const std::string& message, const std::string&, LogLevel level) {
            lines_.push_back({level, message});
        });
    }
    void TearDown() override
    {
        // The listener writes to this fixture, so it must be gone before the fixture is, and the
        // Load below should not add lines either.
        logs_.Reset();
        Files::SetPersistentDataPath(root_ / "missing");
        Prefs::Load();  // no file there: leaves an empty store for whatever runs next in this process
        Files::SetPersistentDataPath({});
    }

    fs::path PrefsFile() const { return root_ / "prefs.json"; }
    // The fallback text is not valid JSON, so a test that parses the result fails visibly if the
    // file is absent.
    std::string FileText() const { return Files::ReadAllText(PrefsFile()).value_or("<missing>"); }
    // Counts only lines of level Error. Notices about dropped entries are in lines_ too but do not
    // add to it.
    size_t Errors() const
    {
        size_t n = 0;
        for (const auto& line : lines_)
            n += line.level == LogLevel::Error;
        return n;
    }

    struct Line {
        LogLevel level;
        std::string message;
    };
    testsupport::TempFolder folder_{"quillora-prefs"};
    // Initialised from folder_, so it must stay declared after it.
    fs::path root_ = folder_.path();
    std::vector<Line> lines_;
    // Declared after lines_ and so destroyed before it, which means the listener cannot outlive
    // the vector it fills.
    Subscription logs_;
};

TEST_F(PrefsTest, SavedValuesSurviveARestart)
{
    Prefs::SetInt("Coins", 250);
    Prefs::SetFloat("Volume", 0.75f);
    // Contains a two-byte UTF-8 letter and double quotes, which have to be escaped in the JSON
    // file and come back unchanged.
    Prefs::SetString("Name", "Zo\xC3\xAB \"the\" artist");
    ASSERT_TRUE(Prefs::Save().ok());

    Prefs::Load();
    EXPECT_EQ(Prefs::GetInt("Coins"), 250);
    EXPECT_EQ(Prefs::GetFloat("Volume"), 0.75f);
    EXPECT_EQ(Prefs::GetString("Name"), "Zo\xC3\xAB \"the\" artist");
    EXPECT_TRUE(Prefs::HasKey("Coins"));
    EXPECT_FALSE(Prefs::Dirty());
}

TEST_F(PrefsTest, ReadsSeeWritesAtOnceButTheFileChangesOnlyOnSave)
{
    Prefs::SetInt("Level", 1);
    ASSERT_TRUE(Prefs::Save().ok());
    std::string saved = FileText();

    Prefs::SetInt("Level", 2);
    Prefs::SetString("Unsaved", "x");
    EXPECT_EQ(Prefs::GetInt("Level"), 2);
    EXPECT_TRUE(Prefs::Dirty());
    EXPECT_EQ(FileText(), saved);

    // Load replaces the store with what the file holds, so both the changed value and the new key
    // are gone.
    Prefs::Load();
    EXPECT_EQ(Prefs::GetInt("Level"), 1) << "unsaved writes die with the process";
    EXPECT_FALSE(Prefs::HasKey("Unsaved"));
}

TEST_F(PrefsTest, MissingKeysGiveTheDefault)
{
    EXPECT_EQ(Prefs::GetInt("nope"), 0);
    EXPECT_EQ(Prefs::GetInt("nope", -5), -5);
    EXPECT_EQ(Prefs::GetFloat("nope", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::GetString("nope"), "");
    EXPECT_EQ(Prefs::GetString("nope", "dflt"), "dflt");
    EXPECT_FALSE(Prefs::HasKey("nope"));
    EXPECT_FALSE(fs::exists(PrefsFile())) << "nothing written for a fresh store";
}

TEST_F(PrefsTest, GetOfAnotherTypeGivesTheDefaultBeforeAndAfterARestart)
{
    Prefs::SetInt("i", 7);
    Prefs::SetFloat("f", 1.5f);
    Prefs::SetString("s", "12");
    // The first pass reads values as they were set, then saves and reloads, so the second reads
    // them from the file. Both must agree, which requires the file to record each value's type.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after restart");
        EXPECT_EQ(Prefs::GetFloat("i", -1.0f), -1.0f);
        EXPECT_EQ(Prefs::GetString("i", "d"), "d");
        EXPECT_EQ(Prefs::GetInt("f", -1), -1);
        EXPECT_EQ(Prefs::GetString("f", "d"), "d");
        EXPECT_EQ(Prefs::GetInt("s", -1), -1) << "numeric text is not an int";
        EXPECT_EQ(Prefs::GetFloat("s", -1.0f), -1.0f);
        EXPECT_EQ(Prefs::GetInt("i"), 7);
        ASSERT_TRUE(Prefs::Save().ok());
        Prefs::Load();
    }

    // Setting a key with another type replaces both value and type, so the old int can no longer
    // be read.
    Prefs::SetString("i", "now text");
    EXPECT_EQ(Prefs::GetInt("i", -1), -1);
    EXPECT_EQ(Prefs::GetString("i"), "now text");
}

TEST_F(PrefsTest, IntLimitsSurviveARestart)
{
    Prefs::SetInt("max", std::numeric_limits<int>::max());
    Prefs::SetInt("min", std::numeric_limits<int>::min());
    ASSERT_TRUE(Prefs::Save().ok());
    Prefs::Load();
    EXPECT_EQ(Prefs::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<int>::min());
}

// Takes its parameter through WithParamInterface because PrefsTest already derives from
// testing::Test, and TestWithParam would bring in that base a second time.
class PrefsFloats : public PrefsTest, public testing::WithParamInterface<float> {};

TEST_P(PrefsFloats, RoundTripExactly)
{
    const float value = GetParam();
    Prefs::SetFloat("f", value);
    ASSERT_TRUE(Prefs::Save().ok());
    Prefs::Load();
    // The default of 99 is not in the table, so an entry that was lost or came back with another
    // type cannot pass by chance.
    EXPECT_EQ(std::bit_cast<uint32_t>(Prefs::GetFloat("f", 99.0f)), std::bit_cast<uint32_t>(value))
        << "file: " << FileText();
}

// The whole number 3.0f checks that a float without a fraction is not taken for an int on reload,
// since GetFloat would then give the default.
INSTANTIATE_TEST_SUITE_P(Table, PrefsFloats,
                         testing::Values(0.1f, 1.0f / 3.0f, 0.0f, 3.0f, -1234.5678f, 1e-07f, FLT_MAX,
                                         FLT_MIN, std::numeric_limits<float>::denorm_min(),
                                         // Its double rounded straight to float lands one step off.
                                         7.038531e-26f));

TEST_F(PrefsTest, KeysKeepFirstSetOrderInTheFile)
{
    Prefs::SetInt("zeta", 1);
    Prefs::SetString("alpha", "a");
    Prefs::SetFloat("mid", 0.5f);
    Prefs::SetInt("zeta", 2);      // keeps its place
    Prefs::DeleteKey("alpha");
    Prefs::SetString("alpha", "b");  // deleted and set again: goes last
    ASSERT_TRUE(Prefs::Save().ok());

    Result<Json> doc = ParseJson(FileText());
    ASSERT_TRUE(doc.ok()) << doc.error();
    // Neither alphabetical order (alpha, mid, zeta) nor the order of the last writes would give
    // this list.
    EXPECT_EQ(JsonView(*doc).Keys(), (std::vector<std::string>{"zeta", "mid", "alpha"}));
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllAreSavedToo)
{
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    ASSERT_TRUE(Prefs::Save().ok());

    Prefs::DeleteKey("a");
    EXPECT_FALSE(Prefs::HasKey("a"));
    ASSERT_TRUE(Prefs::Save().ok());
    // The earlier save put "a" in the file, so it would return here if the deletion were only made
    // in memory.
    Prefs::Load();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("b"), 2);

    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("b"));
    ASSERT_TRUE(Prefs::Save().ok());
    Prefs::Load();
    EXPECT_FALSE(Prefs::HasKey("b"));
}

// The contents are a std::string rather than a C string because the "Binary" case starts with a
// NUL byte.
struct CorruptCase {
    const char* name;
    std::string contents;
};

class PrefsCorrupt : public PrefsTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsCorrupt, StartsEmptyLogsAnErrorAndTheNextSaveRewritesIt)
{
    ASSERT_TRUE(Files::WriteAllText(PrefsFile(), GetParam().contents).ok());
    Prefs::Load();
    EXPECT_EQ(Errors(), 1u);
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("a", -1), -1);

    // Nothing has been set since the load, yet this Save must still write a file, so that the next
    // start finds valid JSON.
    ASSERT_TRUE(Prefs::Save().ok());
    Result<Json> rewritten = ParseJson(FileText());
    ASSERT_TRUE(rewritten.ok()) << "the next Save replaces the corrupt file: " << FileText();

    Prefs::SetInt("a", 5);
    ASSERT_TRUE(Prefs::Save().ok());
    Prefs::Load();
    EXPECT_EQ(Prefs::GetInt("a"), 5);
    // Still one error: loading the rewritten file has not added another.
    EXPECT_EQ(Errors(), 1u);
}

// "Array" and "BareString" are valid JSON but not objects, and a store that is not an object
// counts as corrupt too. The length 9 in "Binary" is its two control bytes plus the seven letters.
INSTANTIATE_TEST_SUITE_P(Table, PrefsCorrupt,
                         testing::Values(CorruptCase{"Truncated", R"({"a":{"type":"int","value":1)"},
                                         CorruptCase{"Empty", ""},
                                         CorruptCase{"Array", "[1,2,3]"},
                                         CorruptCase{"BareString", R"("text")"},
                                         CorruptCase{"Binary", std::string("\x00\x01garbage", 9)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever stood in the way is renamed beside the file before the next Save writes a fresh one, so no setting is
// lost for good; a FIFO or an endless device is refused without being read.
TEST_F(PrefsTest, AnUnreadableFileIsKeptAsideBeforeTheNextSave)
{
    const std::string good = R"({"a":{"type":"int","value":7},"b":{"type":"string","value":"x"}})";
    std::string oneBadByte = good;
    // The search text value":7 is eight characters long, so an offset of 7 lands on the digit.
    // Replacing that one byte with a control character makes the whole document unparsable.
    oneBadByte[good.find("value\":7") + 7] = '\x01';
    struct Case {
        const char* name;
        // Puts the obstacle at the path of the preferences file, which must be free at that point.
        // The kept file must then be of keptType.
        std::function<void()> make;
        fs::file_type keptType;
    };
    const Case cases[] = {
        {"one bad byte", [&] { ASSERT_TRUE(Files::WriteAllText(PrefsFile(), oneBadByte).ok()); },
         fs::file_type::regular},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(PrefsFile().c_str(), 0600), 0); }, fs::file_type::fifo},
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", PrefsFile()); },
         fs::file_type::symlink},
    };
    const fs::path aside = root_ / "prefs.json.corrupt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no kept file and no log lines, so the checks cannot be met by what
        // the previous case left.
        fs::remove(aside);
        lines_.clear();
        c.make();
        Prefs::Load();
        EXPECT_FALSE(Prefs::HasKey("a"));
        ASSERT_EQ(Errors(), 1u);
        EXPECT_NE(lines_.back().message.find("kept as '" + aside.string() + "'"), std::string::npos)
            << lines_.back().message;
        // symlink_status does not follow links, so a kept link is reported as a link and not as
        // the device it points to.
        EXPECT_EQ(fs::symlink_status(aside).type(), c.keptType);
        if (c.keptType == fs::file_type::regular) {
            EXPECT_EQ(Files::ReadAllText(aside).value_or(""), oneBadByte);
        }

        Prefs::SetInt("c", 1);
        ASSERT_TRUE(Prefs::Save().ok());
        EXPECT_EQ(fs::symlink_status(PrefsFile()).type(), fs::file_type::regular) << "a fresh file, not through it";
        EXPECT_EQ(fs::symlink_status(aside).type(), c.keptType) << "the save leaves the kept file alone";
        // Frees the path for the next case, since mkfifo and create_symlink fail if something is
        // already there.
        fs::remove(PrefsFile());
    }
}

// One bad entry must not cost the others. The three dropped here have a value that does not match
// its type tag, a tag the store does not know, and no object around the value.
TEST_F(PrefsTest, MalformedEntriesAreDroppedAndTheRestKept)
{
    ASSERT_TRUE(Files::WriteAllText(PrefsFile(),
                                    R"({"good":{"type":"int","value":3},)"
                                    R"("wrongType":{"type":"int","value":"3"},)"
                                    R"("unknownTag":{"type":"bool","value":true},)"
                                    R"("notObject":4,)"
                                    R"("name":{"type":"string","value":"kept"}})")
                    .ok());
    Prefs::Load();
    EXPECT_EQ(Prefs::GetInt("good"), 3);
    EXPECT_EQ(Prefs::GetString("name"), "kept");
    EXPECT_FALSE(Prefs::HasKey("wrongType"));
    EXPECT_FALSE(Prefs::HasKey("unknownTag"));
    EXPECT_FALSE(Prefs::HasKey("notObject"));
    EXPECT_EQ(Errors(), 0u);
    EXPECT_FALSE(lines_.empty()) << "dropped entries are logged";

    ASSERT_TRUE(Prefs::Save().ok());
    Prefs::Load();
    EXPECT_EQ(Prefs::GetInt("good"), 3);
    // The first load logged one line for each of the three dropped entries. The count is still 3
    // after the save and reload, so the second load had nothing to drop.
    EXPECT_EQ(lines_.size(), 3u) << "the rewritten file is clean";
}

// The largest float and the smallest denormal load as they are; a number no float can hold is dropped like any
// malformed entry, rather than loaded as infinite and saved as null.
TEST_F(PrefsTest, AFloatBeyondTheFloatRangeIsDropped)
{
    // The literal 1e-45 is not itself a float but rounds to the smallest denormal, about 1.4e-45.
    // The limit is about 3.4028235e38 on either side of zero, so 1e39 and -3.5e38 are both past
    // it; "under" is too far below zero, not too small.
    ASSERT_TRUE(Files::WriteAllText(PrefsFile(), R"({"max":{"type":"float","value":3.4028235e+38},)"
                                                 R"("tiny":{"type":"float","value":1e-45},)"
                                                 R"("over":{"type":"float","value":1e39},)"
                                                 R"("under":{"type":"float","value":-3.5e38}})")
                    .ok());
    Prefs::Load();
    EXPECT_EQ(Prefs::GetFloat("max"), FLT_MAX);
    EXPECT_EQ(Prefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_FALSE(Prefs::HasKey("over"));
    EXPECT_FALSE(Prefs::HasKey("under"));
    ASSERT_TRUE(Prefs::Save().ok());
    EXPECT_EQ(FileText().find("null"), std::string::npos) << FileText();
}

TEST_F(PrefsTest, SaveIntoAnUnusableFolderFailsAndStaysDirty)
{
    // With a regular file at the data path, no folder can be created there and no file opened
    // beneath it, so Save has to fail.
    ASSERT_TRUE(Files::WriteAllText(root_ / "blocker", "a file where the folder should be").ok());
    Files::SetPersistentDataPath(root_ / "blocker");
    Prefs::SetInt("a", 1);
    Result<void> saved = Prefs::Save();
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(Errors(), 1u);
    // Staying dirty shows that the change is not on disk yet, so a later Save still has something
    // to write.
    EXPECT_TRUE(Prefs::Dirty());
    EXPECT_EQ(Prefs::GetInt("a"), 1) << "the store itself is untouched";
}

TEST_F(PrefsTest, SaveCreatesAMissingDataFolder)
{
    // Nothing exists at this path yet. Load must accept that as an empty store, and Save must
    // create the folder before it writes the file.
    Files::SetPersistentDataPath(root_ / "first-run");
    Prefs::Load();
    Prefs::SetInt("a", 1);
    ASSERT_TRUE(Prefs::Save().ok());
    EXPECT_TRUE(fs::exists(root_ / "first-run" / "prefs.json"));
}

} // namespace
