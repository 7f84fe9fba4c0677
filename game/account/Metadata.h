#pragma once

#include "engine/core/Future.h"
#include "engine/core/Singleton.h"
#include "engine/json/Json.h"
#include "engine/json/JsonView.h"
#include "game/account/AvatarsMetadata.h"
#include "services/db/DbEvent.h"
#include "services/db/DbRef.h"
#include "services/db/ListenerHandle.h"
#include "services/db/Snapshot.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

// The remote configuration. It listens to "/metadata/version", loads the document of each version it hears of
// (from "metadata_<version>.json" in the persistent data folder when that holds a readable copy, else from
// "/metadata/<version>" in the database, then caching it in that file), publishes it as Globals::Metadata and
// fills the typed records (TurnsMetadata, AdsMetadata, BannerAdConfigMetadata, AdRewardMetadata, PartyMetadata,
// ReportMetadata, and the lists here) in the same main-thread step.
//
// A database read carries the version it was made for: the reply is cached under that version, and published
// only while that version is still the current one, so a late reply never replaces a newer document.
class Metadata : public engine::Singleton<Metadata> {
public:
    // The reference that carries the version listener.
    services::db::DbRef firebaseRefMetadata;
    // The version last received; empty until then.
    std::string metadataVersion;
    // The colour packs' codes, pack 1 first; none for a pack the document does not have under "pack<i>".
    std::vector<std::optional<std::string>> colorCodesList;
    // Every emoji id of the catalogue and the free ids, highest first; duplicates stay.
    std::vector<int> emojisCodesList;
    // The avatar collections by tier key, the free one included.
    std::map<std::string, AvatarsMetadata> AvatarsData;
    int numMetadataColors = 0;

    // Adds the version listener; called once the backend is ready.
    void SetupMetadataListener();
    // The version listener's handlers: a new value, or a database error (which changes nothing).
    void MetadataVersionUpdated(const services::db::Snapshot& snapshot);
    void MetadataVersionUpdated(const services::db::DbError& error);

    // Loads the document of metadataVersion, from its cache file if that is readable, else from the database.
    void GetMetadata();
    // True when the cache file of metadataVersion held a document, which is then published.
    bool GetMetadataFromFile();
    // Reads the document of metadataVersion from the database (see the class comment for a late reply).
    void GetMetadataFromCloud();
    std::string GetMetadataFilePath() const;
    static std::string GetMetadataFilePath(std::string_view version);
    // Writes the document's compact JSON as the cache file of that version, replacing it in one step.
    static engine::Result<void> SaveMetadataToFile(const std::string& version, const engine::Json& document);

    // Refills every typed record from Globals::Metadata.
    void CacheData();
    // Stores the free collection "Basic" in AvatarsData.
    void PopulateFreeAvatars();

    // Exact text equality with one of the colour packs' codes.
    bool IsColorInMetadata(std::string_view code) const;
    int NumColorsInMetadata() const { return numMetadataColors; }
    const std::vector<int>& GetAllEmojis() const { return emojisCodesList; }

    // Whether a version can name a cache file and a database node: a scalar's non-empty text that is a safe file
    // name part (no separators, no "..", no control characters).
    static bool IsUsableVersion(std::string_view version);

private:
    void MetadataRead(const std::string& version, const engine::Future<services::db::Snapshot>& read);
    void CacheColors(const engine::JsonView& doc);
    void CacheEmojis(const engine::JsonView& doc);
    static void CacheTurns(const engine::JsonView& doc);
    void CacheAvatars(const engine::JsonView& doc);
    static void CacheAdsConfig(const engine::JsonView& doc);
    static void CacheAdReward(const engine::JsonView& doc);
    static void CachePartyMode(const engine::JsonView& doc);
    static void CacheReportCategory(const engine::JsonView& doc);

    services::db::ListenerHandle versionListener_;
};

} // namespace quillora
