/*
 * Keeps the app's configuration document in step with the version named in the database. A version
 * event starts the chain: the version is checked and stored, the cache file of that version is
 * tried, and the database is read only when the file is of no use. Either source is published
 * whole as Globals::Metadata, and CacheData then spreads it into typed lists and static fields, so
 * the two steps belong together. A database read ends later, so it carries the version it was
 * asked for and is compared with metadataVersion on arrival. A failure along the way leaves the
 * document published before in use.
 */
#include "game/account/Metadata.h"

#include "engine/io/Files.h"
#include "game/account/AdRewardMetadata.h"
#include "game/account/AdsMetadata.h"
#include "game/account/BannerAdConfigMetadata.h"
#include "game/account/FirebaseManager.h"
#include "game/account/PartyMetadata.h"
#include "game/account/ReportMetadata.h"
#include "game/account/TurnsMetadata.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace quillora {

namespace {

// Shorter cache files than this cannot hold a real document.
constexpr size_t kMinCacheFileLength = 10;

// Shared by the length check and the parse check, so the log does not tell which of them refused
// the file.
constexpr const char* kInvalidCacheFile = "Metadata file present with invalid content";

} // namespace

// The version becomes part of a file name, so the finished name is tested, for example
// "metadata_7.json". Empty text is refused separately, since "metadata_.json" could pass as a
// name.
bool Metadata::IsUsableVersion(std::string_view version)
{
    return !version.empty() && engine::Files::IsSafeName("metadata_" + std::string(version) + ".json");
}

// Listens instead of reading once, so a version published while the app runs sets off the same
// chain. The type of the argument selects the overload for a value or an error.
void Metadata::SetupMetadataListener()
{
    Utils::LogProd("Setting up metadata listener");
    firebaseRefMetadata = FirebaseManager::GetPathReference("/metadata/version");
    versionListener_ = firebaseRefMetadata.OnValue(
        engine::Owner(this), [this](const services::db::Snapshot& snapshot) { MetadataVersionUpdated(snapshot); },
        [this](const services::db::DbError& error) { MetadataVersionUpdated(error); });
}

// Only logs; the version and document already loaded stay as they are.
void Metadata::MetadataVersionUpdated(const services::db::DbError& error)
{
    Utils::LogProd("MetadataVersionUpdated");
    Utils::LogError("Failed to get metadata. Error: " + error.message);
}

void Metadata::MetadataVersionUpdated(const services::db::Snapshot& snapshot)
{
    Utils::LogProd("MetadataVersionUpdated");
    engine::JsonView value = snapshot.View();
    // A missing version is a fault of the server's data: it is reported, and whatever is loaded stays in use.
    if (!snapshot.Exists() || value.IsObject() || value.IsArray()) {
        Utils::LogError("Metadata version missing in db");
        return;
    }
    std::string version = value.Text();
    // Checked before anything is stored, so a refused version leaves metadataVersion and its
    // document untouched.
    if (!IsUsableVersion(version)) {
        Utils::LogError("Invalid metadata version: " + version);
        return;
    }
    // Set before GetMetadata, because the file path, the database read and the check for late
    // answers use it. Until the load succeeds, both fields name the wanted version, not the one
    // loaded.
    metadataVersion = version;
    Globals::MetadataVersion = version;
    Utils::LogProd("Current metadata version: " + version);
    GetMetadata();
}

// A cached file counts as current by its name alone. Changed content therefore needs a new version
// to reach devices that already hold the file.
void Metadata::GetMetadata()
{
    if (GetMetadataFromFile()) {
        Utils::LogProd("Using cached metadata version: " + metadataVersion);
        return;
    }
    Utils::LogProd("Metdata not cached. Fetching from db");
    GetMetadataFromCloud();
}

std::string Metadata::GetMetadataFilePath() const { return GetMetadataFilePath(metadataVersion); }

std::string Metadata::GetMetadataFilePath(std::string_view version)
{
    return (engine::Files::PersistentDataPath() / ("metadata_" + std::string(version) + ".json")).string();
}

// False means "fetch it instead", whether the file is absent, unreadable or damaged.
// Globals::Metadata is replaced only after every check has passed.
bool Metadata::GetMetadataFromFile()
{
    if (!IsUsableVersion(metadataVersion))
        return false;
    std::string path = GetMetadataFilePath();
    if (!engine::Files::Exists(path)) {
        Utils::LogDev("metadata file does not exist: " + path);
        return false;
    }
    Utils::LogDev("Reading metadata from file: " + path);
    auto text = engine::Files::ReadAllText(path);
    if (!text) {
        Utils::LogError("Failed to read metadata file: " + text.error());
        return false;
    }
    // Needed beside the parse check, because a two-character "{}" would parse as an object and be
    // published with nothing in it.
    if (text->size() < kMinCacheFileLength) {
        Utils::LogError(kInvalidCacheFile);
        return false;
    }
    // A torn or foreign file is no better than none: the database copy replaces it.
    auto parsed = engine::ParseJson(*text);
    if (!parsed || !parsed->is_object()) {
        Utils::LogError(kInvalidCacheFile);
        return false;
    }
    // The pointer is swapped and the old document is not edited, so code still holding the old one
    // keeps a complete document.
    Globals::Metadata = std::make_shared<const engine::Json>(std::move(parsed).value());
    CacheData();
    return true;
}

void Metadata::GetMetadataFromCloud()
{
    if (!IsUsableVersion(metadataVersion)) {
        Utils::LogError("No metadata version to fetch");
        return;
    }
    // Copied for the callback, since metadataVersion may have moved on by the time the read ends.
    std::string version = metadataVersion;
    FirebaseManager::GetRootReference()
        .Child("metadata")
        .Child(version)
        .GetValue(engine::Owner(this))
        .Then(engine::Owner(this), [this, version](const engine::Future<services::db::Snapshot>& read) {
            MetadataRead(version, read);
        });
}

void Metadata::MetadataRead(const std::string& version, const engine::Future<services::db::Snapshot>& read)
{
    if (!read.IsCompleted()) {
        Utils::LogError("GetMetadata task is faulted.");
        Utils::LogDev("Metadata read of version " + version + " failed: " + read.Error());
        return;
    }
    const services::db::Snapshot& snapshot = read.GetValue();
    std::shared_ptr<const engine::Json> document = snapshot.Value();
    // Nothing to publish or cache: an empty document would pass the start-up gate with no configuration in it.
    if (!snapshot.Exists() || !document->is_object()) {
        Utils::LogError("Metadata missing in db for version: " + version);
        return;
    }
    // A late answer is cached under its own version but not published. If 7 was asked for and 8 is
    // current by now, metadata_7.json is written and Globals keeps its document.
    if (version != metadataVersion) {
        Utils::LogProd("Got Metadata from db for version " + version + ", no longer current (" + metadataVersion +
                       ")");
        (void)SaveMetadataToFile(version, *document);
        return;
    }
    // Published before it is saved, so the app has its configuration even if the write fails; that
    // costs only another download on a later start.
    Globals::Metadata = document;
    Utils::LogProd("Got Metadata from db");
    CacheData();
    (void)SaveMetadataToFile(version, *document);
}

engine::Result<void> Metadata::SaveMetadataToFile(const std::string& version, const engine::Json& document)
{
    // Building the path touches no file, and the check that follows keeps an unusable version from
    // ever naming one that is written.
    std::string path = GetMetadataFilePath(version);
    if (!IsUsableVersion(version))
        return engine::Fail("Invalid metadata version: " + version);
    // Written beside and renamed over the old file, so an interrupted write never leaves half a document.
    auto written = engine::Files::WriteAtomic(path, engine::Dump(document));
    if (!written) {
        Utils::LogError("Failed to save metadata to file: " + path + ". " + written.error());
        return written;
    }
    Utils::LogDev("Saved metadata to file: " + path);
    return engine::Ok();
}

// Reads Globals::Metadata, so the new document must be in place first. Each value is overwritten
// on every run except two, the report categories and AreYouHereTimerSecs, which survive a document
// that has nothing for them.
void Metadata::CacheData()
{
    engine::JsonView doc(Globals::Metadata);
    CacheColors(doc);
    CacheEmojis(doc);
    CacheTurns(doc);
    CacheAvatars(doc);
    CacheAdsConfig(doc);
    CacheAdReward(doc);
    CachePartyMode(doc);
    CacheReportCategory(doc);
}

void Metadata::CacheColors(const engine::JsonView& doc)
{
    engine::JsonView colors = doc["colors"];
    colorCodesList.clear();
    // Packs are looked up by name from pack1 on, so list order follows the number and not the
    // order in the document: three packs fill places 0 to 2. The numbering must have no gaps,
    // because the count of entries ends the loop. A pack without a code keeps its place as an
    // empty optional and is counted.
    for (size_t i = 1; i <= colors.Count(); ++i)
        colorCodesList.push_back(colors["pack" + std::to_string(i)]["code"].OptText());
    numMetadataColors = static_cast<int>(colorCodesList.size());
}

void Metadata::CacheEmojis(const engine::JsonView& doc)
{
    emojisCodesList.clear();
    for (engine::JsonView group : doc["emojis"].Values())
        for (engine::JsonView id : group["ids"].Values())
            emojisCodesList.push_back(id.AsInt());
    // The free emojis are not taken from the document: ids 1 to NumFreeEmojis are added here. With
    // three free ones and 130 and 205 from the document, the sorted list is 205, 130, 3, 2, 1.
    // Duplicates are not removed, so an id found in both sources appears twice.
    for (int id = 1; id <= Constants::NumFreeEmojis; ++id)
        emojisCodesList.push_back(id);
    std::sort(emojisCodesList.begin(), emojisCodesList.end(), std::greater<int>());
}

// The packs differ in shape: pack0 has a count and no cost, pack3 a cost and a validity text in
// place of a count.
void Metadata::CacheTurns(const engine::JsonView& doc)
{
    engine::JsonView turns = doc["turns"];
    engine::JsonView packs = turns["packs"];
    TurnsMetadata::MaxCount = turns["maxCount"].AsInt();
    TurnsMetadata::Pack0Count = packs["pack0"]["count"].AsInt();
    TurnsMetadata::Pack1Count = packs["pack1"]["count"].AsInt();
    TurnsMetadata::Pack1Cost = packs["pack1"]["cost"].AsInt();
    TurnsMetadata::Pack2Count = packs["pack2"]["count"].AsInt();
    TurnsMetadata::Pack2Cost = packs["pack2"]["cost"].AsInt();
    TurnsMetadata::Pack3Cost = packs["pack3"]["cost"].AsInt();
    TurnsMetadata::Pack3Validity = packs["pack3"]["validityText"].OptText();
}

void Metadata::PopulateFreeAvatars()
{
    AvatarsMetadata free;
    free.Tier = Constants::FreeAvatarCollectionName;
    free.CollectionName = Constants::FreeAvatarCollectionName;
    free.Cost = 0;
    // Twelve ids, 10 to 21 inclusive. They cover the eight avatars LoginHandler offers to guests,
    // and a change here should keep it that way.
    for (int id = 10; id <= 21; ++id)
        free.Ids.push_back(id);
    AvatarsData[Constants::FreeAvatarCollectionName] = std::move(free);
}

void Metadata::CacheAvatars(const engine::JsonView& doc)
{
    AvatarsData.clear();
    // Added right after the clearing, so the free collection exists even when the document lists
    // no avatars. A tier with the same key would replace it, as the later assignment wins.
    PopulateFreeAvatars();
    for (const auto& [tier, entry] : doc["avatars"].Items()) {
        AvatarsMetadata collection;
        collection.Tier = tier;
        collection.CollectionName = entry["name"].Text();
        collection.Cost = entry["cost"].AsInt();
        for (engine::JsonView id : entry["ids"].Values())
            collection.Ids.push_back(id.AsInt());
        AvatarsData[tier] = std::move(collection);
    }
}

// Two different "android" objects are read: the one directly under adsMonetization holds the
// on/off switches, the one under adsAdmobDataV2 the unit ids.
void Metadata::CacheAdsConfig(const engine::JsonView& doc)
{
    engine::JsonView ads = doc["adsMonetization"];
    engine::JsonView android = ads["android"];
    engine::JsonView units = ads["adsAdmobDataV2"];
    AdsMetadata::IsInterstitialAdsEnabled = android["isInterstitialAdsEnabled"].AsBool();
    AdsMetadata::IsBannerAdsEnabled = android["isBannerAdsEnabledV2"].AsBool();
    AdsMetadata::ShowAfterAsyncGames = ads["showAfterAsyncGames"].AsInt();
    // Key and field names differ here: "showAfterGames" is the count for sync games.
    AdsMetadata::ShowAfterSyncGames = ads["showAfterGames"].AsInt();
    AdsMetadata::IsToBeRepeated = ads["isToBeRepeated"].AsBool();
    AdsMetadata::AdsBannerId = units["android"]["banner"].OptText();
    AdsMetadata::AdsRewardedId = units["android"]["rewarded"].OptText();
    AdsMetadata::AdsInterstitialId = units["android"]["interstitial"].OptText();
    AdsMetadata::IsGDPRConsentGiven = units["gdprConsent"].AsBool();
    AdsMetadata::IsPrivacyConsentGiven = units["privacyConsent"].AsBool();
    AdsMetadata::ShowRealAdsInDevEnv = units["showRealAdsInDevEnv"].AsBool();

    engine::JsonView banner = ads["bannerAdConfig"];
    BannerAdConfigMetadata::AnchorYLargeDevice = banner["anchorYLargeDevice"].AsFloat();
    BannerAdConfigMetadata::AnchorYSmallDevice = banner["anchorYSmallDevice"].AsFloat();
    // This key starts with a capital, unlike its neighbours, and JSON keys are case-sensitive.
    BannerAdConfigMetadata::IsDeviceAspectRatioToBeUsed = banner["IsDeviceAspectRatioToBeUsed"].AsBool();
}

void Metadata::CacheAdReward(const engine::JsonView& doc)
{
    std::vector<int> coins;
    for (engine::JsonView reward : doc["adRewards"]["interstitial"]["coinReward"].Values())
        coins.push_back(reward.AsInt());
    // Takes the last entry, not the largest, so the document must list the rewards in ascending
    // order: 5, 10, 20 gives 20. An empty list gives 0. It has to be read before the move below,
    // which gives the contents away.
    AdRewardMetadata::MaxReward = coins.empty() ? 0 : coins.back();
    AdRewardMetadata::CoinsReward = std::move(coins);
}

void Metadata::CachePartyMode(const engine::JsonView& doc)
{
    engine::JsonView party = doc["party"];
    PartyMetadata::PremiumRoomCost = party["premiumRoomCost"].AsInt();
    PartyMetadata::FreeRoomMaxPlayerCount = party["freeRoomMaxPlayerCount"].AsInt();
    PartyMetadata::SelectWordTimeSecs = party["wordSelectionTimeSecs"].AsInt();
    PartyMetadata::DrawingTimeSecs = party["drawingTimeSecs"].AsInt();
    PartyMetadata::ResultsTimeSecs = party["resultsTimeSecs"].AsInt();
    PartyMetadata::AbortedTimeSecs = party["abortedTimeSecs"].AsInt();
    PartyMetadata::GuessRewardScore = party["guessRewardScore"].AsInt();
    PartyMetadata::DrawingRewardScore = party["drawRewardScore"].AsInt();
    PartyMetadata::MaxRoundsInPublicRoom = party["maxRoundsInPublicRoom"].AsInt();
    // Party mode has its own interstitial switch, apart from the one in AdsMetadata.
    PartyMetadata::IsInterstitialAdsEnabled = party["interstitialAds"]["isEnabled"].AsBool();
    PartyMetadata::ShowAdsAfterNumDrawings = party["interstitialAds"]["minPartyDrawings"].AsInt();
    // Zero counts as "not given" and keeps the seconds already set, so a document cannot switch
    // the timer to 0.
    if (int timer = party["areYouHereTimerSecs"].AsInt(); timer != 0)
        PartyMetadata::AreYouHereTimerSecs = timer;
}

void Metadata::CacheReportCategory(const engine::JsonView& doc)
{
    std::vector<std::string> categories;
    for (engine::JsonView category : doc["reportCategories"].Values())
        categories.push_back(category.Text());
    // An empty list keeps the categories already there, so a document can replace them but not
    // remove them all.
    if (!categories.empty())
        ReportMetadata::reportCategories = std::move(categories);
}

// Compares the exact text, so upper and lower case matter. Packs without a code are stored as
// empty optionals, which is why c is tested before it is read.
bool Metadata::IsColorInMetadata(std::string_view code) const
{
    return std::any_of(colorCodesList.begin(), colorCodesList.end(),
                       [code](const std::optional<std::string>& c) { return c && *c == code; });
}

} // namespace quillora
