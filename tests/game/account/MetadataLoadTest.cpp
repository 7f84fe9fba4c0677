/*
 * Drives the metadata load from the version event to the published document. A test first puts
 * documents, a version and perhaps a cache file in place, then attaches the listener and runs
 * frames, since replies from the database land as frames pass. It then compares the published
 * tree, the typed turn count, the text of the cache file and the log. The parameterised fixtures
 * cover the choice between file and database, replies that arrive late, and loads that fail.
 */
#include "AccountFixture.h"

#include "engine/io/Files.h"
#include "engine/json/JsonView.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace quillora;
using accounttest::AccountTest;

namespace {

// Two versions of a document that differ in what the records show. Keys are in the database's key order, so the
// database hands them back as written.
engine::Json Document(int maxTurns, const std::string& source)
{
    engine::Json doc = engine::Json::object();
    doc["source"] = source;
    // This number ends up in TurnsMetadata::MaxCount, so a copy can be told apart twice:
    // Document(7, "db") shows as "db" in the published tree and as 7 in the typed record.
    doc["turns"]["maxCount"] = maxTurns;
    return doc;
}

// Attaching the listener is left to each test, because documents, cache files and planted faults
// have to be there before the first version event.
class MetadataLoad : public AccountTest {
protected:
    // Loads the start-up scene and attaches the version listener, as the start-up routine does once the backend
    // is ready; `frames` lets the listener's first event and a database read land.
    void StartListening(int frames = 3)
    {
        LoadBackendScene();
        Meta().SetupMetadataListener();
        app->RunFrames(frames);
    }

    // The cache files in the data folder.
    std::vector<std::string> CacheFiles() const
    {
        std::vector<std::string> found;
        auto names = engine::Files::List(engine::Files::PersistentDataPath());
        // A folder that can't be listed gives an empty result, the same as a folder without cache
        // files. The prefix must stand at the very start of a name, so "metadata_4" counts and
        // "x_metadata_4" does not.
        if (names)
            for (const auto& name : *names)
                if (name.rfind("metadata_", 0) == 0)
                    found.push_back(name);
        return found;
    }
};

// One state of the cache file of version 4. With fromFile set the file's document must be
// published; otherwise the database's copy must be, and it must replace the file.
struct CacheCase {
    const char* name;
    std::optional<std::string> fileText;  // none: no cache file
    bool fromFile;
};

// GoogleTest finds this by argument lookup when it prints a parameter, so a failure shows the case
// name instead of raw bytes.
void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.name; }

class CacheFileRule : public MetadataLoad, public ::testing::WithParamInterface<CacheCase> {};

// The database holds a document in every case, with a turn count of 7, and no case writes that
// document to the file, so the published text tells which side was used.
TEST_P(CacheFileRule, ReadableFileIsUsedElseTheDatabaseCopyReplacesIt)
{
    const auto& c = GetParam();
    const engine::Json dbDoc = Document(7, "db");
    PutDocument("4", dbDoc);
    SetVersion(4);
    // No text means no file, while an empty string still counts as a file that is present: the
    // last check of this test expects it to be reported as invalid.
    if (c.fileText)
        WriteCacheFile("4", *c.fileText);

    StartListening();

    EXPECT_EQ(Meta().metadataVersion, "4");
    EXPECT_EQ(Globals::MetadataVersion, "4");
    if (c.fromFile) {
        // The file's text is parsed and dumped again, so its spacing plays no part in the
        // comparison with the published tree.
        EXPECT_EQ(Published(), engine::Dump(engine::ParseJson(*c.fileText).value()));
        EXPECT_EQ(CacheFileText("4"), c.fileText) << "a used cache file is not rewritten";
        EXPECT_TRUE(AppLogHas("Using cached metadata version: 4"));
        EXPECT_FALSE(AppLogHas("Fetching from db"));
    } else {
        EXPECT_EQ(Published(), engine::Dump(dbDoc));
        EXPECT_EQ(TurnsMetadata::MaxCount, 7);
        EXPECT_EQ(CacheFileText("4"), engine::Dump(dbDoc));
        EXPECT_TRUE(AppLogHas("Metdata not cached. Fetching from db"));
        EXPECT_TRUE(AppLogHas("Got Metadata from db"));
        EXPECT_TRUE(AppLogHas("Saved metadata to file: " + CacheFile("4")));
    }
    // Both a missing file and a rejected one lead to the database, but this log line is expected
    // just for a file that was there.
    if (c.fileText && !c.fromFile) {
        EXPECT_TRUE(AppLogHas("Metadata file present with invalid content"));
    }
}

// The length limit lies between nine and ten characters: {"ab":123} has ten and is used, {"a":123}
// has nine and is refused although it is valid JSON. Longer text must also parse to an object. The
// truncated document breaks off after 20 characters, the array has 15, and "null" is padded to ten
// so that its length is not what gets it refused.
INSTANTIATE_TEST_SUITE_P(
    Files, CacheFileRule,
    ::testing::Values(
        CacheCase{"ValidDocument", engine::Dump(Document(3, "file")), true},
        CacheCase{"ExactlyTenCharacters", std::string(R"({"ab":123})"), true},
        CacheCase{"NoFile", std::nullopt, false},
        CacheCase{"Empty", std::string(), false},
        CacheCase{"NineCharacters", std::string("123456789"), false},
        CacheCase{"NineCharactersOfValidJson", std::string(R"({"a":123})"), false},
        CacheCase{"TruncatedWrite", engine::Dump(Document(3, "file")).substr(0, 20), false},
        CacheCase{"NotAnObject", std::string("[1, 2, 3, 4, 5]"), false},
        CacheCase{"NullDocument", std::string("null      "), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MetadataLoad, NextRunLoadsTheCachedVersionWithoutTheDatabase)
{
    const engine::Json doc = Document(5, "db");
    PutDocument("6", doc);
    SetVersion(6);
    StartListening();
    // The second run depends on this file, so the test stops here if the first run did not write
    // it.
    ASSERT_EQ(CacheFileText("6"), engine::Dump(doc));

    app->Restart();  // same data folder, a fresh database that only knows the version
    // These records are static. Resetting them rules out that the checks below pass on what the
    // first run left behind.
    Globals::Reset();
    TurnsMetadata::Reset();
    SetVersion(6);
    StartListening();
    EXPECT_EQ(Published(), engine::Dump(doc));
    EXPECT_EQ(TurnsMetadata::MaxCount, 5);
}

TEST_F(MetadataLoad, RefreshFromTheDatabaseRewritesAStaleCacheFile)
{
    WriteCacheFile("2", engine::Dump(Document(1, "stale")));
    const engine::Json fresh = Document(9, "db");
    PutDocument("2", fresh);
    SetVersion(2);
    StartListening();
    // The file wins at start-up although the database already holds 9 for the same version: a
    // cached version is not compared with the database.
    ASSERT_EQ(TurnsMetadata::MaxCount, 1);

    // Goes past the cache file for the current version, so the published tree, the typed record
    // and the file all move from 1 to 9.
    Meta().GetMetadataFromCloud();
    app->RunFrames(2);
    EXPECT_EQ(Published(), engine::Dump(fresh));
    EXPECT_EQ(TurnsMetadata::MaxCount, 9);
    EXPECT_EQ(CacheFileText("2"), engine::Dump(fresh));
}

TEST_F(MetadataLoad, VersionChangeAtRunTimeKeepsTheOldDocumentUntilTheNewOneLands)
{
    PutDocument("1", Document(1, "one"));
    PutDocument("2", Document(2, "two"));
    SetVersion(1);
    StartListening();
    ASSERT_EQ(TurnsMetadata::MaxCount, 1);

    SetVersion(2);
    app->RunFrames(1);  // the version event: the read of version 2 is on its way
    EXPECT_EQ(Meta().metadataVersion, "2");
    // For this one frame the version already says 2 while the tree and the records are still those
    // of version 1.
    EXPECT_EQ(Published(), engine::Dump(Document(1, "one")));
    EXPECT_EQ(TurnsMetadata::MaxCount, 1);
    app->RunFrames(1);
    EXPECT_EQ(Published(), engine::Dump(Document(2, "two")));
    EXPECT_EQ(TurnsMetadata::MaxCount, 2);
    // Files are kept per version, so loading version 2 leaves the file of version 1 as it was.
    EXPECT_EQ(CacheFileText("1"), engine::Dump(Document(1, "one")));
    EXPECT_EQ(CacheFileText("2"), engine::Dump(Document(2, "two")));
}

// Version 1 is announced and its database read goes out; version 2 is announced before that reply lands.
struct LateReplyCase {
    const char* name;
    // Runs once both documents are in the database and before the listener is attached, so a file
    // or a planted read fault for version 2 is ready when that version is announced.
    std::function<void(MetadataLoad&)> prepareVersion2;
    std::optional<std::string> published;   // none: nothing published
    std::optional<std::string> version2File;  // none: no file
};

void PrintTo(const LateReplyCase& c, std::ostream* os) { *os << c.name; }

class LateReply : public MetadataLoad, public ::testing::WithParamInterface<LateReplyCase> {};

TEST_P(LateReply, OlderVersionNeverReplacesTheCurrentDocumentOrItsFile)
{
    const auto& c = GetParam();
    PutDocument("1", Document(1, "one"));
    PutDocument("2", Document(2, "two"));
    SetVersion(1);
    c.prepareVersion2(*this);
    LoadBackendScene();
    Meta().SetupMetadataListener();
    // No frame has run since the listener was attached, so both versions are worked through within
    // the four frames below.
    SetVersion(2);
    app->RunFrames(4);

    EXPECT_EQ(Meta().metadataVersion, "2");
    EXPECT_EQ(Published(), c.published.value_or("none"));
    // Version 1 carries a count of 1. Seeing 2 or 0 here proves that its reply never reached the
    // record, even when version 2 could not be read.
    EXPECT_EQ(TurnsMetadata::MaxCount, c.published ? 2 : 0);
    EXPECT_EQ(CacheFileText("2"), c.version2File);
    // The reply of version 1 is still good for version 1.
    EXPECT_EQ(CacheFileText("1"), engine::Dump(Document(1, "one")));
}

// In the first case version 2 comes from its file, and the reply of version 1 must not undo it. In
// the second the read of version 2 fails, and the older document must not fill the gap. In the
// third both reads succeed.
INSTANTIATE_TEST_SUITE_P(
    Versions, LateReply,
    ::testing::Values(
        LateReplyCase{"NewerFromItsCacheFile",
                      [](MetadataLoad& t) { t.WriteCacheFile("2", engine::Dump(Document(2, "two"))); },
                      engine::Dump(Document(2, "two")), engine::Dump(Document(2, "two"))},
        LateReplyCase{"NewerReadFaulted",
                      [](MetadataLoad& t) { t.Db().FailReads("/metadata/2", "Permission denied", 1); }, std::nullopt,
                      std::nullopt},
        LateReplyCase{"NewerReadAfterIt", [](MetadataLoad&) {}, engine::Dump(Document(2, "two")),
                      engine::Dump(Document(2, "two"))}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    // Called before the listener is attached, so the fault it plants meets the first event or the
    // first read.
    std::function<void(MetadataLoad&)> arrange;
    std::optional<std::string> version;  // what Globals::MetadataVersion shows afterwards
    const char* logged;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LoadFailure : public MetadataLoad, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadFailure, NothingIsPublishedOrCached)
{
    const auto& c = GetParam();
    c.arrange(*this);
    StartListening();
    EXPECT_EQ(Published(), "none");
    // The version is stored once it is accepted, before its document is there. A load that fails
    // at the document therefore leaves "3", while one that fails at the version leaves nothing.
    EXPECT_EQ(Globals::MetadataVersion, c.version);
    // The streamed part is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(CacheFiles().empty()) << CacheFiles().front();
    EXPECT_TRUE(AppLogHas(c.logged)) << AppLog();
    EXPECT_EQ(TurnsMetadata::MaxCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LoadFailure,
    ::testing::Values(
        FailureCase{"ListenerError",
                    [](MetadataLoad& t) {
                        t.SetVersion(3);
                        t.Db().FailListeners("/metadata/version", "Permission denied", 1);
                    },
                    std::nullopt, "Failed to get metadata. Error: Permission denied"},
        FailureCase{"ReadFaulted",
                    [](MetadataLoad& t) {
                        t.PutDocument("3", Document(3, "db"));
                        t.SetVersion(3);
                        t.Db().FailReads("/metadata/3", "Permission denied", 1);
                    },
                    "3", "GetMetadata task is faulted."},
        FailureCase{"VersionAbsent", [](MetadataLoad& t) { t.PutDocument("3", Document(3, "db")); }, std::nullopt,
                    "Metadata version missing in db"},
        FailureCase{"DocumentAbsent", [](MetadataLoad& t) { t.SetVersion(3); }, "3",
                    "Metadata missing in db for version: 3"},
        FailureCase{"DocumentNotAnObject",
                    [](MetadataLoad& t) {
                        t.SetVersion(3);
                        // A document that is a plain string is reported with the same message as
                        // an absent one.
                        t.PutDocument("3", "broken");
                    },
                    "3", "Metadata missing in db for version: 3"},
        FailureCase{"VersionNamesAnotherFolder",
                    [](MetadataLoad& t) {
                        // Document 3 does exist, so missing data can't explain the result: "../3"
                        // is refused as a version, since joined into a path it would lead out of
                        // its folder.
                        t.PutDocument("3", Document(3, "db"));
                        t.SetVersion("../3");
                    },
                    std::nullopt, "Invalid metadata version: ../3"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
