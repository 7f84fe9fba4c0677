/*
 * Loads the bot players and their word drawings from the assets folder and looks bots up by uid.
 * Read fills a local roster, first from bots.json and then from the drawings folder, and returns
 * it only if each step succeeded, so a caller never sees a partly filled one.
 */
#include "backend/bots/BotRoster.h"

#include "backend/game/DrawingCheck.h"
#include "backend/game/UserRecord.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace backend {

namespace {

engine::Result<std::string> ReadText(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are on disk, without line-end conversion.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return engine::Fail("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsUpperWord(std::string_view word)
{
    return word.size() >= 3 && word.size() <= 8 &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

} // namespace

// Searches in list order, so the first of two equal uids wins. The pointer leads into players and
// is void once that vector changes.
const BotPlayer* BotRoster::Find(std::string_view uid) const
{
    auto it = std::find_if(players.begin(), players.end(), [&](const BotPlayer& bot) { return bot.uid == uid; });
    return it == players.end() ? nullptr : &*it;
}

engine::Result<BotRoster> BotRoster::Read(const std::filesystem::path& assetsBackendDir)
{
    BotRoster roster;
    auto text = ReadText(assetsBackendDir / "bots.json");
    if (!text)
        return engine::Fail(text.error());
    auto parsed = engine::ParseJson(*text);
    // An empty list is refused too, so a roster that was read has at least one player.
    if (!parsed || !parsed->is_array() || parsed->empty())
        return engine::Fail("bots.json must be a list of bot players");
    for (const auto& bot : *parsed) {
        BotPlayer player{record::TextOf(bot, "uid"), record::TextOf(bot, "displayName"),
                         record::TextOf(bot, "avatarUrl")};
        // Later code tells bots from people by uid length alone, so a uid of another length must
        // not get in.
        if (!IsBotUid(player.uid) || !record::IsPlainId(player.uid) || player.displayName.empty())
            return engine::Fail("bots.json: a bot needs a uid of 25 letters and digits and a name");
        roster.players.push_back(std::move(player));
    }

    const auto folder = assetsBackendDir / "drawings";
    std::error_code error;
    // If the folder cannot be opened, error is set and the loop does not run; the test after it
    // reports that.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".json")
            continue;
        // The file name is the key: CAT.json is stored under "CAT", while "cat.json" or "AB.json"
        // fails the whole read.
        const std::string word = entry.path().stem().string();
        if (!IsUpperWord(word))
            return engine::Fail(entry.path().string() + ": the file name must be a word of 3 to 8 letters A-Z");
        auto document = ReadText(entry.path());
        if (!document)
            return engine::Fail(document.error());
        // Checked before it is stored, so a bad document stops the start instead of surfacing
        // during a game.
        if (auto checked = CheckDrawingDocument(*document); !checked)
            return engine::Fail(entry.path().string() + ": " + checked.error());
        roster.drawings[word] = std::move(*document);
    }
    // Comes before the test for no drawings, so an unreadable folder is not reported as an empty
    // one.
    if (error)
        return engine::Fail("cannot list " + folder.string() + ": " + error.message());
    if (roster.drawings.empty())
        return engine::Fail("no bot drawing in " + folder.string());
    return roster;
}

} // namespace backend
