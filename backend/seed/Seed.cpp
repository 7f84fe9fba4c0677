/*
 * Fills a new database from the asset folder in two phases: first everything is read and checked,
 * then it is written. The metadata, the word lists and the bot roster are loaded before the first
 * write, so a bad asset returns an error and leaves the database untouched. The documents go out
 * together in one ServerUpdate call, and the metadata version follows on its own.
 */
#include "backend/seed/Seed.h"

#include "backend/bots/BotRoster.h"
#include "backend/db/DbServer.h"
#include "backend/game/UserRecord.h"

#include "engine/json/Json.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace backend {

namespace {

// Used both as the last part of the document's path, metadata/1, and through std::stoi as the
// number stored in metadata/version, so it must stay a decimal integer.
constexpr const char* MetadataVersion = "1";

engine::Result<engine::Json> ReadJsonFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return engine::Fail("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = engine::ParseJson(text.str());
    if (!parsed)
        return engine::Fail(path.string() + ": " + parsed.error());
    return std::move(parsed.value());
}

// A word offered to draw: 3 to 8 letters A-Z.
bool IsWord(const engine::Json& word)
{
    if (!word.is_string())
        return false;
    const auto& text = word.get_ref<const std::string&>();
    // The size counts bytes, which equals letters here because the range check admits only ASCII
    // capitals: "CAT" passes, "cat" and "AT" fail.
    return text.size() >= 3 && text.size() <= 8 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 'A' && c <= 'Z'; });
}

// words/<language>.json: an array of words; every list must be whole and valid, or nothing is seeded.
engine::Result<engine::Json> ReadWordLists(const std::filesystem::path& folder)
{
    engine::Json lists = engine::Json::object();
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // If the folder cannot be opened, the error_code form gives an end iterator instead of
    // throwing: the loop runs zero times and the check after it reports the reason.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    if (error)
        return engine::Fail("cannot list " + folder.string() + ": " + error.message());
    // Directory order is unspecified; sorting makes the first bad file reported the same one on
    // each run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // The file name is the key: words/en.json is stored under "en".
        const std::string language = file.stem().string();
        if (!record::IsPlainId(language, 16))
            return engine::Fail(file.string() + ": the file name must be a language code");
        auto words = ReadJsonFile(file);
        if (!words)
            return engine::Fail(words.error());
        // all_of is true for an empty array, hence the separate test for one.
        if (!words->is_array() || words->empty() || !std::all_of(words->begin(), words->end(), IsWord))
            return engine::Fail(file.string() + ": must be a list of words of 3 to 8 letters A-Z");
        lists[language] = std::move(words.value());
    }
    if (lists.empty())
        return engine::Fail("no word list in " + folder.string());
    return lists;
}

} // namespace

engine::Result<void> SeedFreshDatabase(DbServer& db, const std::filesystem::path& assetsBackendDir)
{
    auto metadata = ReadJsonFile(assetsBackendDir / "metadata.json");
    if (!metadata)
        return engine::Fail(metadata.error());
    if (!metadata->is_object())
        return engine::Fail("metadata.json must hold an object");
    auto words = ReadWordLists(assetsBackendDir / "words");
    if (!words)
        return engine::Fail(words.error());

    auto roster = BotRoster::Read(assetsBackendDir);
    if (!roster)
        return engine::Fail(roster.error());

    engine::Json documents = engine::Json::object();
    // The recent-players row starts full of bots, so it is never empty.
    engine::Json recent = engine::Json::object();
    // Slots 0 to 100 inclusive, 101 entries, wrapping round the roster: with 30 bots slot 30 is
    // bot 0 again and slot 100 is bot 10. The modulo needs at least one bot.
    for (size_t slot = 0; slot <= 100; ++slot) {
        const BotPlayer& bot = roster->players[slot % roster->players.size()];
        recent[std::to_string(slot)] = {{"uid", bot.uid}, {"displayName", bot.displayName}, {"avatarUrl", bot.avatarUrl}};
    }
    documents["asyncPlay/recentUsers/users"] = std::move(recent);
    documents["gameStateV2/android"] = {{"isUnderMaintenance", false}, {"currentVersion", 1}};
    documents["announcement"] = {{"isEnabled", false}, {"title", ""}, {"message", ""}};
    documents[std::string("metadata/") + MetadataVersion] = std::move(metadata.value());
    documents["server/words"] = std::move(words.value());
    // A failed update returns here, so the version is not written without its document.
    if (auto written = db.ServerUpdate(documents); !written)
        return written;
    // The version last: a client that sees it finds its document.
    return db.ServerSet("metadata/version", engine::Json(std::stoi(MetadataVersion)));
}

} // namespace backend
