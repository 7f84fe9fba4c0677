/*
 * Seeds an empty database from a folder of JSON files and reads the result back through the
 * database server object, without going over HTTP. The first test uses the real assets and checks
 * the order of the writes as well as their content. The second feeds in broken folders and expects
 * an error that names the culprit while the database stays empty. The fixture opens a new database
 * for each test.
 */
#include "backend/seed/Seed.h"

#include "backend/auth/TokenVerifier.h"
#include "backend/db/DbServer.h"
#include "backend/server/HttpServer.h"
#include "tests/support/TempFolder.h"

#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <fstream>

namespace backendtest {
namespace {

namespace fs = std::filesystem;

// Accepts no token at all. The database server needs a verifier to be constructed, but these tests
// read through the object directly and never present a token.
class NoTokens : public backend::TokenVerifier {
public:
    std::optional<backend::VerifiedToken> Verify(std::string_view) const override { return std::nullopt; }
};

class SeedTest : public ::testing::Test {
protected:
    // The constructor body runs after the members below are built, so the database server already
    // has its path and its collaborators when it opens.
    SeedTest() { EXPECT_TRUE(db.Open()); }
    testsupport::TempFolder folder{"quillora-seed"};
    // The order of these members matters: the database server is built from the folder, the HTTP
    // server and the verifier, so they must be declared before it. Destruction runs in reverse,
    // which keeps them alive until it is gone.
    backend::HttpServer http;
    NoTokens tokens;
    backend::DbServer db{http, tokens, folder.path() / "db.sqlite"};
};

TEST_F(SeedTest, WritesTheDocumentsTheStartUpReads)
{
    const fs::path assets = fs::path(QUILLORA_ASSETS_DIR) / "backend";
    ASSERT_TRUE(backend::SeedFreshDatabase(db, assets).ok());
    // The version comes last, so a client that sees it finds its document.
    const auto log = db.Core().WriteLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().path, "/metadata/version");
    // Walks over all writes but the last. Writing the bound as i + 1 avoids subtracting from an
    // unsigned size.
    for (size_t i = 0; i + 1 < log.size(); ++i)
        EXPECT_EQ(log[i].path.find("/metadata/version"), std::string::npos) << log[i].path;
    EXPECT_EQ(db.Read("gameStateV2/android/isUnderMaintenance"), false);
    EXPECT_EQ(db.Read("gameStateV2/android/currentVersion"), 1);
    // The announcement is off.
    EXPECT_EQ(db.Read("announcement/isEnabled"), false);
    EXPECT_EQ(db.Read("metadata/version"), 1);
    const engine::Json metadata = db.Read("metadata/1");
    EXPECT_EQ(metadata["turns"]["maxCount"], 5);
    EXPECT_EQ(metadata["coinAction"]["revealLetter"], 25);
    EXPECT_EQ(metadata["users"]["heartbeatSecs"], 30);
    const engine::Json words = db.Read("server/words/en");
    ASSERT_TRUE(words.is_object());
    EXPECT_GT(words.size(), 100u);
    // The word list reads back as an object keyed by index, hence the walk over key and value
    // pairs.
    for (const auto& [index, word] : words.items()) {
        const std::string text = word.get<std::string>();
        EXPECT_TRUE(text.size() >= 3 && text.size() <= 8) << text;
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << text;
    }
    for (const char* empty : {"users", "bannedDevices", "adminMessages"})
        EXPECT_TRUE(db.Read(empty).is_null()) << empty;
}

// Seed data that does not read leaves the database empty, with a message that names the file.
TEST_F(SeedTest, RefusesBrokenSeedDataWithoutWriting)
{
    struct Case {
        const char* what;
        const char* metadata;
        const char* words;  // null: no words folder
        const char* named;
    };
    const Case cases[] = {
        {"metadata that is not JSON", "{", R"(["CAT"])", "metadata.json"},
        {"metadata that is a list", "[]", R"(["CAT"])", "metadata.json"},
        {"no word list", "{}", nullptr, "words"},
        {"a lower-case word", "{}", R"(["CAT", "dog"])", "en.json"},
        {"a word too long", "{}", R"(["ELEPHANTS"])", "en.json"},
        {"a word list that is an object", "{}", R"({"a": "CAT"})", "en.json"},
    };
    for (const auto& c : cases) {
        // The pointer difference is the index of the case, giving case0, case1 and so on. A folder
        // for each case keeps files of an earlier one from filling in what a later one leaves out,
        // such as the missing words folder.
        const fs::path dir = folder.path() / ("case" + std::to_string(&c - cases));
        fs::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the seeding reads it.
        std::ofstream(dir / "metadata.json") << c.metadata;
        if (c.words) {
            fs::create_directories(dir / "words");
            std::ofstream(dir / "words" / "en.json") << c.words;
        }
        auto seeded = backend::SeedFreshDatabase(db, dir);
        EXPECT_FALSE(seeded.ok()) << c.what;
        EXPECT_NE(seeded.error().find(c.named), std::string::npos) << c.what << ": " << seeded.error();
        // The cases share one database, so anything a refused seed had written would still be seen
        // here.
        EXPECT_TRUE(db.Read("").is_null() || db.Read("").empty()) << c.what;
    }
}

} // namespace
} // namespace backendtest
