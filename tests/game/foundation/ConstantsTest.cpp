/*
 * Checks the lookups that turn a game mode or an environment into names and backend addresses, and
 * the settings file that can replace the built-in addresses. These lookups read static state: the
 * current mode, the environment, a backend given for the run, the asset root and the loaded
 * settings. A test therefore writes the state first and then asks the getter. A changed asset root
 * takes effect on the settings only after Reload. The shared fixture puts the mode, environment,
 * root and settings back between tests, while the test that hands over a run backend drops it
 * itself.
 */
#include "FoundationFixture.h"

#include "game/foundation/Constants.h"
#include "game/foundation/DeploymentSettings.h"
#include "game/foundation/Globals.h"

#include "engine/gfx/Assets.h"
#include "engine/io/Files.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillora;
using namespace foundationtest;

namespace {

using ConstantsTest = FoundationTest;

// Matching is exact, so a capital letter or a trailing space turns a known name into -1. The
// mapping is not reversible outside 0 to 2: mode 7 prints as "unknown", and "unknown" reads back
// as -1, not 7.
TEST_F(ConstantsTest, GameModeNamesOnTheWire)
{
    struct Case {
        std::string name;
        int mode;
    };
    // Names to modes.
    for (const Case& c : {Case{"sync", 0}, Case{"async", 1}, Case{"party", 2}, Case{"unknown", -1}, Case{"", -1},
                          Case{"Sync", -1}, Case{"async ", -1}, Case{"solo", -1}})
        EXPECT_EQ(Constants::GameMode::GetFromString(c.name), c.mode) << '"' << c.name << '"';

    // Modes to names.
    for (const Case& c : {Case{"sync", 0}, Case{"async", 1}, Case{"party", 2}, Case{"unknown", -1},
                          Case{"unknown", 7}, Case{"unknown", 3}, Case{"unknown", -2}})
        EXPECT_EQ(Constants::GameMode::ToString(c.mode), c.name) << c.mode;

    // The current mode's name follows Globals.
    for (const Case& c : {Case{"sync", 0}, Case{"async", 1}, Case{"party", 2}, Case{"unknown", -1}, Case{"unknown", 9}}) {
        // The loop ends with mode 9 still stored, which does not reach the next test because the
        // fixture resets Globals.
        Globals::CurrentGameMode = c.mode;
        EXPECT_EQ(Constants::GameMode::GetCurrentModeName(), c.name) << c.mode;
    }
}

TEST_F(ConstantsTest, TheEnvironmentMovesRestStorageAndDatabaseTogether)
{
    // The expected addresses are the code defaults, so these rows hold only while the loaded
    // settings agree with them.
    const DeploymentSettings::Values d;
    struct Case {
        std::string env;
        std::string cloud, storage, db;
    };
    // Only the exact texts "prod" and "dev" select their own set. Other values, "PROD" and
    // "staging" among them, fall to the local REST base but still use the dev storage and
    // database, since there is no local pair for those two.
    const Case cases[] = {
        {"prod", d.ProdCloudUrl, d.ProdStorageUrl, d.ProdDbUrl},
        {"dev", d.DevCloudUrl, d.DevStorageUrl, d.DevDbUrl},
        {"local", d.LocalCloudUrl, d.DevStorageUrl, d.DevDbUrl},
        {"staging", d.LocalCloudUrl, d.DevStorageUrl, d.DevDbUrl},
        {"", d.LocalCloudUrl, d.DevStorageUrl, d.DevDbUrl},
        {"PROD", d.LocalCloudUrl, d.DevStorageUrl, d.DevDbUrl},
    };
    for (const Case& c : cases) {
        Constants::Environment::CurrentEnv = c.env;
        EXPECT_EQ(Constants::Cloud::CloudUrl(), c.cloud) << c.env;
        EXPECT_EQ(Constants::Cloud::StorageUrl(), c.storage) << c.env;
        EXPECT_EQ(Constants::Firebase::DbUrl(), c.db) << c.env;
    }
    EXPECT_EQ(Constants::Cloud::LocalUrl(), "http://127.0.0.1:8080/api");

    // A backend handed to the run wins in every environment, all three addresses together, until it is dropped.
    Constants::Cloud::UseBackendForRun(Constants::Cloud::BackendAddresses{
        "http://127.0.0.1:4100/api", "http://127.0.0.1:4100/storage", "http://127.0.0.1:4100/db"});
    // The same rows run again, but only for their env; the expected addresses stored in them no
    // longer apply.
    for (const Case& c : cases) {
        Constants::Environment::CurrentEnv = c.env;
        EXPECT_EQ(Constants::Cloud::CloudUrl(), "http://127.0.0.1:4100/api") << c.env;
        EXPECT_EQ(Constants::Cloud::StorageUrl(), "http://127.0.0.1:4100/storage") << c.env;
        EXPECT_EQ(Constants::Firebase::DbUrl(), "http://127.0.0.1:4100/db") << c.env;
    }
    // Passing no value drops the run's backend, and the prod address read afterwards shows that
    // the environment decides again.
    Constants::Cloud::UseBackendForRun(std::nullopt);
    Constants::Environment::CurrentEnv = "prod";
    EXPECT_EQ(Constants::Cloud::CloudUrl(), d.ProdCloudUrl);
}

TEST_F(ConstantsTest, EveryRestBaseEndsInApiAndTheThreeEnvironmentsDiffer)
{
    std::string bases[3];
    int i = 0;
    for (const std::string& env : {std::string("prod"), std::string("dev"), std::string("local")}) {
        Constants::Environment::CurrentEnv = env;
        bases[i] = Constants::Cloud::CloudUrl();
        EXPECT_TRUE(bases[i].ends_with("/api")) << env << ": " << bases[i];
        ++i;
    }
    // Three comparisons are needed because inequality does not carry over: prod and local could
    // match while both differ from dev.
    EXPECT_NE(bases[0], bases[1]);
    EXPECT_NE(bases[1], bases[2]);
    EXPECT_NE(bases[0], bases[2]);
}

TEST_F(ConstantsTest, ShippedSettingsFileHoldsTheSameValuesAsTheCodeDefaults)
{
    auto text = engine::Assets::ReadText(DeploymentSettings::kAssetPath);
    ASSERT_TRUE(text.has_value()) << "the settings file ships under assets/";
    // Whole Values are compared, so changing a default in code needs the same change in the
    // shipped file, and the other way round.
    EXPECT_EQ(DeploymentSettings::Parse(*text), DeploymentSettings::Values{});
    // The listener is added at the end of SetUp, so this covers the read and parse above, not the
    // fixture's own Reload.
    EXPECT_TRUE(engineLines.empty());
}

TEST_F(ConstantsTest, SettingsFileChangesOnlyTheKeysItNames)
{
    // The file goes into the test's temporary folder, which keeps the shipped assets untouched.
    ASSERT_TRUE(engine::Files::CreateFolder(Root() / "assets" / "settings").ok());
    ASSERT_TRUE(engine::Files::WriteAllText(Root() / "assets" / "settings" / "deployment.json",
                                            R"({"prodCloudUrl": "https://rest.test/api", "androidPackageName": "com.test.app",
                                                "appInviteUrl": "https://invite.test/x", "devDbUrl": "https://db.test/dev"})")
                    .ok());
    // The root has to move before Reload, or the settings would be read from the old place again.
    engine::Assets::SetRoot(Root() / "assets");
    DeploymentSettings::Reload();

    const DeploymentSettings::Values d;
    // SetUp selected prod, so this reads prodCloudUrl; the devDbUrl override shows only after the
    // switch to dev below.
    EXPECT_EQ(Constants::Cloud::CloudUrl(), "https://rest.test/api");
    EXPECT_EQ(Constants::AndroidPackageName(), "com.test.app");
    EXPECT_EQ(Constants::AppInviteUrl(), "https://invite.test/x");
    EXPECT_EQ(Constants::Cloud::StorageUrl(), d.ProdStorageUrl);
    Constants::Environment::CurrentEnv = "dev";
    EXPECT_EQ(Constants::Firebase::DbUrl(), "https://db.test/dev");
    EXPECT_EQ(Constants::Cloud::CloudUrl(), d.DevCloudUrl);
}

TEST_F(ConstantsTest, MissingOrBrokenSettingsGiveTheDefaults)
{
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
        // A missing file is a normal case and stays quiet, while a file that is there but unusable
        // must leave an error in the log.
        bool logged;
    };
    const Case cases[] = {
        {"no file", nullptr, false},
        {"not JSON", "{\"prodCloudUrl\": ", true},
        {"not an object", "[\"https://rest.test/api\"]", true},
        {"a key that is not a text", "{\"prodCloudUrl\": 8080}", true},
    };
    StartLog();
    for (const Case& c : cases) {
        testsupport::TempFolder assets("quillora-assets");
        if (c.text) {
            ASSERT_TRUE(engine::Files::CreateFolder(assets.path() / "settings").ok());
            ASSERT_TRUE(engine::Files::WriteAllText(assets.path() / "settings" / "deployment.json", c.text).ok());
        }
        engine::Assets::SetRoot(assets.path());
        // The log keeps growing over the cases, so only the part after this length belongs to the
        // coming Reload. Without it, the error from "not JSON" would also satisfy the check for
        // "not an object".
        const size_t before = AppLog().size();
        DeploymentSettings::Reload();
        EXPECT_EQ(DeploymentSettings::Get(), DeploymentSettings::Values{}) << c.name;
        const bool logged = AppLog().substr(before).find(": ERROR: Deployment setting") != std::string::npos;
        EXPECT_EQ(logged, c.logged) << c.name;
    }
}

} // namespace
