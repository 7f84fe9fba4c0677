#pragma once

#include "engine/core/Result.h"
#include "engine/json/Json.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

// A bot player as the rooms show it.
struct BotPlayer {
    std::string uid;          // exactly 25 letters and digits
    std::string displayName;
    std::string avatarUrl;    // a built-in avatar number or an "http" picture
};

// The bots and their drawings, read once from assets/backend: bots.json (the players) and drawings/<WORD>.json
// (one drawing document per word the bots can draw).
struct BotRoster {
    std::vector<BotPlayer> players;
    std::map<std::string, std::string> drawings;  // word -> document text

    const BotPlayer* Find(std::string_view uid) const;

    static constexpr size_t BotUidLength = 25;
    static bool IsBotUid(std::string_view uid) { return uid.size() == BotUidLength; }

    // Every file must be well formed, or nothing is read.
    static engine::Result<BotRoster> Read(const std::filesystem::path& assetsBackendDir);
};

} // namespace backend
