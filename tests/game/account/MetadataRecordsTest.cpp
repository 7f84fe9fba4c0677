/*
 * Checks how a metadata document becomes the typed records, lists and collections that the game
 * reads. Documents arrive in two ways: the shipped one travels through the test database and the
 * version listener, while small hand-written ones are set as the global tree and passed to
 * CacheData() directly. Records such as TurnsMetadata are static and carry over from one load to
 * the next, so some tests load twice to see which values are overwritten and which are kept. Other
 * tests read keys straight from the tree, without a typed record.
 */
#include "AccountFixture.h"
#include "MetadataRecordFlags.h"

#include "engine/json/JsonView.h"

#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace quillora;
using accounttest::AccountTest;

namespace {

// The backend scene is loaded for every test, but the version listener is not attached. That is
// left to LoadAssetThroughTheDatabase(), so tests that use Load() get their document from nowhere
// else.
class MetadataRecords : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        LoadBackendScene();
    }

    // The shipped document as the server publishes it, loaded through the version listener and the database.
    void LoadAssetThroughTheDatabase(const std::string& version = "12")
    {
        PutDocument(version, AssetDocument());
        SetVersion(version);
        // The document and its version are in place by now, so the first event finds both. The
        // three frames cover that event and the read that follows it.
        Meta().SetupMetadataListener();
        app->RunFrames(3);
        // A failed ASSERT leaves this helper but not the test that called it, which then goes on
        // to its own checks.
        ASSERT_EQ(Meta().metadataVersion, version);
        ASSERT_TRUE(Globals::Metadata);
    }

    // A load of `doc`, as a cache hit does it.
    static void Load(const engine::Json& doc)
    {
        // CacheData() takes no argument and works on the global tree, so the tree has to be set
        // first. The tree is a copy of `doc`, which may therefore be a temporary.
        Globals::Metadata = std::make_shared<const engine::Json>(doc);
        Meta().CacheData();
    }

    // "a/b/0/c" walks keys; a number walks the n-th element (an array comes back from the database as an object
    // keyed "0", "1", ...).
    static engine::JsonView At(const std::string& path)
    {
        engine::JsonView view(Globals::Metadata);
        size_t start = 0;
        // The bound includes path.size(), so an empty last part is still looked up: "a/" walks "a"
        // and then "", with start at 2 and a size of 2.
        while (start <= path.size()) {
            size_t end = path.find('/', start);
            std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // A part counts as an index when it consists of digits alone. "2xMultipliers" and
            // "day10" stay keys, while the "3" in "users/freeColors/3" picks the fourth element.
            bool index = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
            view = index ? view[std::stoul(part)] : view[part];
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        // A path that leads nowhere ends in a null view instead of a failure, which is how callers
        // can check that a key is absent.
        return view;
    }
};

// The full mapping from the shipped document to the records. A change to that document has to be
// followed here, since the expected values are its own.
TEST_F(MetadataRecords, ShippedDocumentFillsEveryRecord)
{
    LoadAssetThroughTheDatabase();
    const Metadata& m = Meta();

    // These two stop the test on failure, because the checks below index into the list.
    ASSERT_EQ(m.NumColorsInMetadata(), 24);
    ASSERT_EQ(m.colorCodesList.size(), 24u);
    EXPECT_EQ(m.colorCodesList.front(), "#000000");
    // Index 9 belongs to pack10. If the packs were taken in the text order of their keys, pack10
    // would follow pack1 and land at index 1.
    EXPECT_EQ(m.colorCodesList[9], "#00ACC1") << "pack10 follows pack9, not pack1";
    EXPECT_EQ(m.colorCodesList.back(), "#B9F6CA");
    EXPECT_TRUE(m.IsColorInMetadata("#E53935"));
    // Codes are compared with upper and lower case kept apart, so the same colour in small letters
    // is not found.
    EXPECT_FALSE(m.IsColorInMetadata("#e53935"));
    EXPECT_FALSE(m.IsColorInMetadata("NO_COLOR"));

    // The ids of all packs are merged and sorted downwards. The last three, 3, 2 and 1, are the
    // free ones, which are there even if the document has no emojis.
    EXPECT_EQ(m.GetAllEmojis(), (std::vector<int>{303, 302, 301, 204, 203, 202, 201, 106, 105, 104, 103, 102, 101, 3,
                                                  2, 1}));

    EXPECT_EQ(TurnsMetadata::MaxCount, 5);
    EXPECT_EQ(TurnsMetadata::Pack0Count, 1);
    EXPECT_EQ(TurnsMetadata::Pack1Count, 3);
    EXPECT_EQ(TurnsMetadata::Pack1Cost, 100);
    EXPECT_EQ(TurnsMetadata::Pack2Count, 10);
    EXPECT_EQ(TurnsMetadata::Pack2Cost, 250);
    EXPECT_EQ(TurnsMetadata::Pack3Cost, 600);
    EXPECT_EQ(TurnsMetadata::Pack3Validity, "Unlimited turns for 7 days");

    std::vector<std::string> tiers;
    // The collections come out in key order, and a capital letter sorts before a small one, which
    // puts "Basic" ahead of "tier1".
    for (const auto& [tier, collection] : m.AvatarsData)
        tiers.push_back(tier);
    EXPECT_EQ(tiers, (std::vector<std::string>{"Basic", "tier1", "tier2"}));
    const AvatarsMetadata& basic = m.AvatarsData.at("Basic");
    EXPECT_EQ(basic.CollectionName, "Basic");
    EXPECT_EQ(basic.Cost, 0);
    EXPECT_EQ(basic.Ids, (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
    const AvatarsMetadata& monsters = m.AvatarsData.at("tier2");
    EXPECT_EQ(monsters.Tier, "tier2");
    EXPECT_EQ(monsters.CollectionName, "Monsters");
    EXPECT_EQ(monsters.Cost, 300);
    EXPECT_EQ(monsters.Ids, (std::vector<int>{200, 201, 202, 203, 204, 205, 206, 207}));
    EXPECT_EQ(m.AvatarsData.at("tier1").Ids.size(), 12u);

    EXPECT_TRUE(AdsMetadata::IsBannerAdsEnabled);
    EXPECT_TRUE(AdsMetadata::IsInterstitialAdsEnabled);
    EXPECT_EQ(AdsMetadata::ShowAfterAsyncGames, 3);
    EXPECT_EQ(AdsMetadata::ShowAfterSyncGames, 2);
    EXPECT_TRUE(AdsMetadata::IsToBeRepeated);
    EXPECT_EQ(AdsMetadata::AdsBannerId, "quillora-android-banner");
    EXPECT_EQ(AdsMetadata::AdsRewardedId, "quillora-android-rewarded");
    EXPECT_EQ(AdsMetadata::AdsInterstitialId, "quillora-android-interstitial");
    EXPECT_TRUE(AdsMetadata::IsGDPRConsentGiven);
    EXPECT_TRUE(AdsMetadata::IsPrivacyConsentGiven);
    EXPECT_FALSE(AdsMetadata::ShowRealAdsInDevEnv);

    // The comparison is exact, so the literals need their f suffix: 0.06 as a double is not equal
    // to 0.06f.
    EXPECT_EQ(BannerAdConfigMetadata::AnchorYLargeDevice, 0.06f);
    EXPECT_EQ(BannerAdConfigMetadata::AnchorYSmallDevice, 0.085f);
    EXPECT_TRUE(BannerAdConfigMetadata::IsDeviceAspectRatioToBeUsed);

    EXPECT_EQ(AdRewardMetadata::CoinsReward, (std::vector<int>{5, 10, 15, 20, 25}));
    // This matches the last entry of the list above. Without a list it is 0.
    EXPECT_EQ(AdRewardMetadata::MaxReward, 25);

    EXPECT_EQ(PartyMetadata::PremiumRoomCost, 1200);
    EXPECT_EQ(PartyMetadata::FreeRoomMaxPlayerCount, 6);
    EXPECT_EQ(PartyMetadata::SelectWordTimeSecs, 12);
    EXPECT_EQ(PartyMetadata::DrawingTimeSecs, 75);
    EXPECT_EQ(PartyMetadata::ResultsTimeSecs, 6);
    EXPECT_EQ(PartyMetadata::AbortedTimeSecs, 4);
    EXPECT_EQ(PartyMetadata::GuessRewardScore, 12);
    EXPECT_EQ(PartyMetadata::DrawingRewardScore, 6);
    EXPECT_TRUE(PartyMetadata::IsInterstitialAdsEnabled);
    EXPECT_EQ(PartyMetadata::ShowAdsAfterNumDrawings, 4);
    EXPECT_EQ(PartyMetadata::AreYouHereTimerSecs, 45);
    EXPECT_EQ(PartyMetadata::MaxRoundsInPublicRoom, 3);

    // "Select Category" is an entry of the document's own list. Loading adds no such entry, as the
    // test with just "Spam" and "Other" shows.
    EXPECT_EQ(ReportMetadata::reportCategories,
              (std::vector<std::string>{"Select Category", "Did not draw", "Wrote the word", "Bad drawing",
                                        "Offensive drawing", "Spam", "Other"}));
}

// The keys that readers take from the tree at the moment of use, after the document's trip through the database.
TEST_F(MetadataRecords, DirectReadKeysAreReachableThroughTheDocument)
{
    LoadAssetThroughTheDatabase();
    // All values are compared as text, so numbers, booleans and strings fit into one table.
    const std::map<std::string, std::string> expected = {
        {"colors/pack7/cost", "50"},
        {"emojis/animals/cost", "30"},
        {"party/maxReportsToKickUser", "3"},
        {"party/guessReward/1/timeStartsAtSecs", "20"},
        {"party/guessReward/2/reward", "4"},
        {"party/drawRewardText", "The drawer scores 6 points for every player who guesses the word"},
        {"users/facebookPerms", "public_profile email"},
        {"users/heartbeatSecs", "30"},
        {"users/freeColors/3", "#1E88E5"},
        {"users/facebookToken", "null"},
        {"customColor/cost", "200"},
        {"coinAction/revealLetter", "25"},
        {"dailyLoginRewards/day1/coins", "50"},
        {"dailyLoginRewards/day10/changeGuesses", "2"},
        {"bombs/pack4/count", "10"},
        {"2xMultipliers/pack1/cost", "60"},
        {"changeGuesses/pack2/count", "3"},
        {"vipPass/pack1/coins", "2000"},
        {"featureControl/isGuestLoginDisabled", "false"},
        {"featureControl/resetLoginOnAuthError", "true"},
        {"featureControl/useAdContentSettings", "true"},
        {"featureControl/isPromotionsEnabled", "false"},
        {"featureControl/isNewDrawingToolEnabled", "true"},
        {"featureControl/useRecentColorsSorting", "true"},
        {"featureControl/sendPartyEmojiEvents", "true"},
        {"featureControl/isPartyRoundLimitEnabled", "true"},
        {"featureControl/readDrawingFromOrigRoom", "true"},
        {"featureControl/writeDrawingToFirebase", "false"},
        {"featureControl/soloPaintBucketV2Disabled", "false"},
        {"featureControl/partyPaintBucketV2Disabled", "true"},
    };
    for (const auto& [path, text] : expected) {
        engine::JsonView value = At(path);
        // Checked before the text, because an absent key must not pass by its text. It also means
        // that users/facebookToken has to be the string "null" and not a JSON null.
        EXPECT_FALSE(value.IsNull()) << path;
        EXPECT_EQ(value.Text(), text) << path;
    }
    EXPECT_TRUE(At("dailyLoginRewards/day1/bombs").IsNull()) << "an item a day does not offer is absent";
    // The lists are objects with numbered keys after their trip through the database, and Count()
    // still has to give their number of entries.
    EXPECT_EQ(At("users/freeColors").Count(), 6u);
    EXPECT_EQ(At("dailyLoginRewards").Count(), 10u);
}

// The last two fields hold what depends on earlier loads: a missing key leaves the timer and the
// report categories as they were, whereas the other values checked fall back to zero, false or
// empty.
struct MissingKeysCase {
    const char* name;
    bool shippedDocumentFirst;
    int areYouHereTimerSecs;
    size_t reportCategories;
};

void PrintTo(const MissingKeysCase& c, std::ostream* os) { *os << c.name; }

class MissingKeys : public MetadataRecords, public ::testing::WithParamInterface<MissingKeysCase> {};

TEST_P(MissingKeys, AbsentKeysReadAsZeroFalseOrEmptyExceptTheKeptValues)
{
    const auto& c = GetParam();
    if (c.shippedDocumentFirst)
        LoadAssetThroughTheDatabase();
    // Holds a single section, so every key behind the checks below is absent from the document.
    engine::Json sparse = engine::ParseJson(R"({"featureControl":{"isPromotionsEnabled":true}})").value();
    Load(sparse);
    const Metadata& m = Meta();

    EXPECT_TRUE(m.colorCodesList.empty());
    EXPECT_EQ(m.NumColorsInMetadata(), 0);
    // The free emoji ids and the "Basic" avatar collection don't come from the document, so they
    // remain when it offers neither.
    EXPECT_EQ(m.GetAllEmojis(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(m.AvatarsData.size(), 1u);
    EXPECT_EQ(m.AvatarsData.count("Basic"), 1u);

    for (int value : {TurnsMetadata::MaxCount, TurnsMetadata::Pack0Count, TurnsMetadata::Pack1Count,
                      TurnsMetadata::Pack1Cost, TurnsMetadata::Pack2Count, TurnsMetadata::Pack2Cost,
                      TurnsMetadata::Pack3Cost})
        EXPECT_EQ(value, 0);
    // A missing text becomes nullopt, which readers can tell from an empty string.
    EXPECT_EQ(TurnsMetadata::Pack3Validity, std::nullopt);

    // When the shipped document was loaded first, several of these flags were true, so this shows
    // that a load clears them instead of skipping absent keys.
    for (bool flag : accounttest::MetadataRecordFlags())
        EXPECT_FALSE(flag);
    EXPECT_EQ(AdsMetadata::ShowAfterAsyncGames, 0);
    EXPECT_EQ(AdsMetadata::ShowAfterSyncGames, 0);
    EXPECT_EQ(AdsMetadata::AdsBannerId, std::nullopt);
    EXPECT_EQ(AdsMetadata::AdsRewardedId, std::nullopt);
    EXPECT_EQ(AdsMetadata::AdsInterstitialId, std::nullopt);
    EXPECT_EQ(BannerAdConfigMetadata::AnchorYLargeDevice, 0.0f);
    EXPECT_EQ(BannerAdConfigMetadata::AnchorYSmallDevice, 0.0f);
    EXPECT_EQ(AdRewardMetadata::CoinsReward, std::vector<int>{});
    EXPECT_EQ(AdRewardMetadata::MaxReward, 0);

    // AreYouHereTimerSecs is left out of this list on purpose: it is a kept value and is checked
    // below against the case.
    for (int value : {PartyMetadata::PremiumRoomCost, PartyMetadata::FreeRoomMaxPlayerCount,
                      PartyMetadata::SelectWordTimeSecs, PartyMetadata::DrawingTimeSecs, PartyMetadata::ResultsTimeSecs,
                      PartyMetadata::AbortedTimeSecs, PartyMetadata::GuessRewardScore,
                      PartyMetadata::DrawingRewardScore, PartyMetadata::ShowAdsAfterNumDrawings,
                      PartyMetadata::MaxRoundsInPublicRoom})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(PartyMetadata::AreYouHereTimerSecs, c.areYouHereTimerSecs);
    EXPECT_EQ(ReportMetadata::reportCategories.size(), c.reportCategories);
    EXPECT_EQ(ReportMetadata::reportCategories.front(), "Select Category");
}

// On a first load the starting values stay, 40 seconds and six categories. After the shipped
// document its own values stay, 45 seconds and seven categories.
INSTANTIATE_TEST_SUITE_P(Documents, MissingKeys,
                         ::testing::Values(MissingKeysCase{"FirstLoad", false, 40, 6},
                                           MissingKeysCase{"AfterTheShippedDocument", true, 45, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MetadataRecords, ZeroTimerAndEmptyCategoriesKeepWhatIsThere)
{
    Load(engine::ParseJson(R"({"party":{"areYouHereTimerSecs":25},"reportCategories":["Spam","Other"]})").value());
    // 25 differs from the starting value of 40, so the next load can show that the value is kept
    // and not put back to its start.
    ASSERT_EQ(PartyMetadata::AreYouHereTimerSecs, 25);
    // A zero timer and an empty list are treated like absent keys, so neither of them can be used
    // to clear the stored value.
    Load(engine::ParseJson(R"({"party":{"areYouHereTimerSecs":0},"reportCategories":[]})").value());
    EXPECT_EQ(PartyMetadata::AreYouHereTimerSecs, 25);
    EXPECT_EQ(ReportMetadata::reportCategories, (std::vector<std::string>{"Spam", "Other"}));
    Load(engine::ParseJson(R"({"party":{"areYouHereTimerSecs":"30"}})").value());
    EXPECT_EQ(PartyMetadata::AreYouHereTimerSecs, 30) << "a number given as text is parsed";
}

struct RewardCase {
    const char* name;
    // JSON text that is put into the document as it stands: "null" gives a key with a null value,
    // while nullptr skips the load altogether.
    const char* coinReward;  // nullptr: no load at all
    std::vector<std::pair<int, int>> indexToReward;
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class NextReward : public MetadataRecords, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(NextReward, ListThenItsLastValue)
{
    const auto& c = GetParam();
    if (c.coinReward)
        Load(engine::ParseJson(std::string(R"({"adRewards":{"interstitial":{"coinReward":)") + c.coinReward + "}}}")
                 .value());
    // Each pair is an index and the reward expected for it. The index is part of the message
    // because one case checks several.
    for (auto [index, reward] : c.indexToReward)
        EXPECT_EQ(AdRewardMetadata::GetNextReward(index), reward) << "index " << index;
}

// With [5, 10, 20], index 2 gives the last entry, 20, and indexes 3 and 7 lie past the end and
// give 20 as well. An empty list, a null one and no load at all give 0.
INSTANTIATE_TEST_SUITE_P(Lists, NextReward,
                         ::testing::Values(RewardCase{"ThreeCoins", "[5, 10, 20]", {{0, 5}, {1, 10}, {2, 20}, {3, 20}, {7, 20}}},
                                           RewardCase{"EmptyList", "[]", {{0, 0}, {4, 0}}},
                                           RewardCase{"NoList", "null", {{0, 0}}},
                                           RewardCase{"BeforeTheFirstLoad", nullptr, {{0, 0}, {2, 0}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MetadataRecords, ColourPacksAreReadByTheirNumberedKeys)
{
    Load(engine::ParseJson(R"({"colors":{"pack1":{"code":"#111111"},"pack3":{"code":"#333333"},
                                         "extra":{"code":"#999999"}}})")
             .value());
    const Metadata& m = Meta();
    // The count is the number of keys under "colors", here three, "extra" included. The codes are
    // then looked up as pack1 to pack3, so "extra" takes up a place in the count but its code is
    // never read.
    EXPECT_EQ(m.NumColorsInMetadata(), 3);
    // The missing pack2 keeps its slot as nullopt, so pack3 stays at index 2 instead of moving up.
    EXPECT_EQ(m.colorCodesList, (std::vector<std::optional<std::string>>{"#111111", std::nullopt, "#333333"}));
    EXPECT_FALSE(m.IsColorInMetadata("#999999"));
    EXPECT_FALSE(m.IsColorInMetadata("")) << "a missing pack matches no code";
}

TEST_F(MetadataRecords, EmojiIdsAreMergedWithTheFreeOnesHighestFirst)
{
    Load(engine::ParseJson(R"({"emojis":{"a":{"ids":[7,5],"cost":10},"b":{"ids":[9]},"c":{"ids":[2]}}})").value());
    // The free ids 3, 2 and 1 are merged in without removing duplicates, so the 2 from pack "c"
    // appears twice. A pack without a cost still gives its ids.
    EXPECT_EQ(Meta().GetAllEmojis(), (std::vector<int>{9, 7, 5, 3, 2, 2, 1}));
}

TEST_F(MetadataRecords, AvatarCollectionsAreKeptInKeyOrderWithTheFreeOne)
{
    Load(engine::ParseJson(R"({"avatars":{"tier2":{"name":"Robots","cost":200,"ids":[300,301]},
                                          "tier1":{"cost":100,"ids":[100]}}})")
             .value());
    std::vector<std::string> order;
    for (const auto& [tier, collection] : Meta().AvatarsData)
        order.push_back(tier + ":" + collection.CollectionName);
    // "tier1" has no name in the document, so its collection name is empty, but the collection is
    // kept. "Basic" is added although the document does not list it.
    EXPECT_EQ(order, (std::vector<std::string>{"Basic:Basic", "tier1:", "tier2:Robots"}));
    EXPECT_EQ(Meta().AvatarsData.at("tier2").Ids, (std::vector<int>{300, 301}));

    // A document with its own "Basic" replaces the free collection instead of adding to it. The
    // size of 1 also shows that the tiers of the previous load are gone.
    Load(engine::ParseJson(R"({"avatars":{"Basic":{"name":"Starter","cost":5,"ids":[1]}}})").value());
    ASSERT_EQ(Meta().AvatarsData.size(), 1u);
    EXPECT_EQ(Meta().AvatarsData.at("Basic").CollectionName, "Starter");
    EXPECT_EQ(Meta().AvatarsData.at("Basic").Ids, std::vector<int>{1});
}

} // namespace
