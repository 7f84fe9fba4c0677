#pragma once

#include "backend/api/ApiCall.h"
#include "backend/bots/BotRoster.h"
#include "backend/game/DeadlineTimer.h"
#include "backend/game/RuleOutcome.h"

#include "engine/json/Json.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace backend {

struct BackendContext;

// The solo mode's rules: matching, rooms, turns, words, streaks, rewards and the lobby's sort keys. Each rule
// reads the stored room, decides, and hands back everything the request changes; Apply writes the storage objects
// first, then the database update in one piece, then sends the pushes. Requests and bots go through the same
// rules, on the server's strand.
class SoloRules {
public:
    static constexpr int SharedRoom = 10;     // the two players already share a room ("data"."roomId")
    static constexpr int RoomDeleted = 20;    // the other player deleted the room
    static constexpr int GuessCoins = 10;
    static constexpr int DrawCoinsWithAd = 20;
    static constexpr int DrawCoinsWithoutAd = 10;
    static constexpr int64_t StreakSeconds = 24 * 3600;
    static constexpr int64_t NudgeWaitMillis = int64_t{360} * 60 * 1000;
    static constexpr int64_t SeekerMillis = int64_t{10} * 60 * 1000;   // how long a public request waits for a match
    static constexpr size_t PictureBytes = 4 << 20;
    static constexpr int WordsOffered = 6;       // two pages of three
    static constexpr int RecentSlots = 101;      // "0" to "100"
    static constexpr int64_t SortBase = 10'000'000'000'000;  // 10^13: newest first

    struct Push {
        std::string uid;
        std::string roomId;
        std::string text;
    };
    struct Outcome {
        RuleOutcome rule;
        std::vector<std::pair<std::string, std::string>> storage;  // object path -> bytes, written first
        std::vector<Push> pushes;
        std::string botTurnRoom;  // a room whose turn has passed to a bot
        bool streakMoved = false;  // a streak's end changed: the streak timer looks again
    };

    SoloRules(BackendContext& context, BotRoster roster);
    ~SoloRules();
    SoloRules(const SoloRules&) = delete;
    SoloRules& operator=(const SoloRules&) = delete;

    Outcome CreatePublic(const std::string& uid, const engine::Json& body);
    Outcome CreatePrivate(const std::string& uid, const engine::Json& body);
    Outcome JoinPrivate(const std::string& uid, const engine::Json& body);
    Outcome SelectWord(const std::string& room, const std::string& uid, const engine::Json& body);
    Outcome DrawingDone(const std::string& room, const std::string& uid, const engine::Json& body,
                        const std::map<std::string, std::string>& files);
    Outcome GuessDone(const std::string& room, const std::string& uid, const engine::Json& body);
    Outcome GiveUpGuessing(const std::string& room, const std::string& uid, const engine::Json& body);
    Outcome ProcessDrawReward(const std::string& room, const std::string& uid, const engine::Json& body);
    Outcome DeleteRoom(const std::string& room, const std::string& uid);
    Outcome LatestDrawingId(const std::string& room, const std::string& uid, const engine::Json& body);
    Outcome Nudge(const std::string& room, const std::string& uid, const engine::Json& body);

    // The bot's turns. Its guess: right or not, with the emoji it sends (-1: none). Its drawing: a word of its
    // library, offered to it by SelectWord's rule, and that word's recorded document.
    Outcome BotGuess(const std::string& room, const std::string& bot, bool right, int emoji);
    Outcome BotDraw(const std::string& room, const std::string& bot, const std::string& word);

    // Writes an outcome (storage, then the update, then the pushes); a failed write becomes a refusal.
    ApiResult Apply(Outcome outcome);

    // Ends the streaks whose time passed (one update), then waits for the next end. On the strand.
    void Sweep();

    const BotRoster& Roster() const { return roster_; }
    // Runs when a turn passes to a bot (the bot's timers).
    std::function<void(const std::string& room)> onBotTurn;

    static std::string RoomPath(std::string_view room, std::string_view rest = {});
    static std::string EntryPath(std::string_view uid, std::string_view type, std::string_view room);
    static std::string StorageJsonPath(std::string_view uid, std::string_view room, std::string_view drawingId);
    static std::string StorageImagePath(std::string_view uid, std::string_view room, std::string_view drawingId);

private:
    struct Room;
    struct Turn;

    std::optional<Room> Load(const std::string& room) const;
    // The room for a turn request of uid: a refusal (unknown, deleted, not a player) or the room.
    std::optional<Outcome> RefuseUnplayable(const std::string& room, const std::string& uid,
                                            std::optional<Room>& loaded) const;
    std::string SharedRoomWith(const std::string& uid, const std::string& other) const;
    engine::Json PlayerCard(const std::string& uid) const;  // {"displayName", "avatarUrl"} of a record or bot
    bool AllowsRequests(const std::string& uid) const;
    engine::Json NewWords(const std::string& drawer);
    std::string NewRoomId();
    std::string NewRoomCode();
    std::string NewDrawingId(const std::string& uid, engine::Json& update);
    Outcome Created(Room room, int64_t now);
    // The next turn's record and both lobby entries, into the update.
    void WriteTurn(Room& room, engine::Json& update, int64_t nowMs);
    void RecentSlot(const std::string& uid, const engine::Json& card, engine::Json& update);
    Outcome GuessOutcome(Room& room, const std::string& uid, bool right, const engine::Json& card, bool listed);
    void Schedule(int64_t nextSeconds, int64_t nowSeconds);

    BackendContext& context_;
    BotRoster roster_;
    DeadlineTimer timer_;
};

} // namespace backend
