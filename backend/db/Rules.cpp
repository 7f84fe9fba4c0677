#include "backend/db/Rules.h"

#include <array>
#include <optional>
#include <vector>

namespace backend {

using engine::Json;
using services::db::Path;

namespace {

// What a written value must be.
enum class Shape {
    Bool,          // true or false
    False,         // false only
    True,          // true only
    Timestamp,     // exactly {".sv": "timestamp"}
    Word,          // a short text
    Drawing,       // an object within the drawing bound
    Emoji,         // an integer from -1
    PartyEmoji,    // an integer from 0
    RemoveOnly,    // null: the client may only take it away
};

// Whom the path is bound to. "uids" is the solo room's roomInfo/uids, "users" the party room's roomInfo/users.
enum class Bind {
    OwnUid,              // {uid} is the writer
    OwnUidInRoomUids,    // {uid} is the writer, a player of {room}
    OtherPlayerOfRoom,   // {uid} is the other player of {room}, the writer one of its players
    WriterInRoomUids,    // the writer is a player of {room}
    WriterInPartyUsers,  // the writer is a member of the party room
    OwnUidPartyMember,   // {uid} is the writer, a member of the party room
};

struct WriteRow {
    const char* pattern;  // "{uid}", "{room}", "{ms}" name segments; the rest match literally
    Shape shape;
    Bind bind;
};

// Every client write there is. Balances, rooms, turns and scores are the server's.
constexpr std::array kWriteRows{
    WriteRow{"/users/{uid}/isNotificationEnabled", Shape::Bool, Bind::OwnUid},
    WriteRow{"/users/{uid}/isNewGameRequestsEnabled", Shape::Bool, Bind::OwnUid},
    WriteRow{"/presence/{uid}/lastSeenAt", Shape::Timestamp, Bind::OwnUid},
    WriteRow{"/adminMessages/{uid}/isUnread", Shape::False, Bind::OwnUid},
    WriteRow{"/asyncPlay/rooms/{room}/lastDrawingData/{uid}/word", Shape::Word, Bind::OwnUidInRoomUids},
    WriteRow{"/asyncPlay/rooms/{room}/lastDrawingData/{uid}/drawing", Shape::Drawing, Bind::OwnUidInRoomUids},
    WriteRow{"/asyncPlay/rooms/{room}/lastDrawingData/{uid}/emoji", Shape::Emoji, Bind::OtherPlayerOfRoom},
    WriteRow{"/asyncPlay/rooms/{room}/roomInfo/guessFailed", Shape::RemoveOnly, Bind::WriterInRoomUids},
    WriteRow{"/party/rooms/{room}/currentRound/emojis/{ms}", Shape::PartyEmoji, Bind::WriterInPartyUsers},
    WriteRow{"/party/rooms/{room}/currentRound/likes/{uid}", Shape::True, Bind::OwnUidPartyMember},
};

struct Captures {
    std::string uid, room, ms;
};

std::vector<std::string_view> Split(std::string_view pattern)
{
    std::vector<std::string_view> out;
    while (!pattern.empty()) {
        if (pattern.front() == '/') {
            pattern.remove_prefix(1);
            continue;
        }
        size_t slash = pattern.find('/');
        out.push_back(pattern.substr(0, slash));
        pattern = slash == std::string_view::npos ? std::string_view() : pattern.substr(slash);
    }
    return out;
}

bool IsDecimal(std::string_view s)
{
    if (s.empty() || s.size() > 16)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<Captures> Match(std::string_view pattern, const Path& path)
{
    auto parts = Split(pattern);
    const auto& segments = path.Segments();
    if (parts.size() != segments.size())
        return std::nullopt;
    Captures c;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == "{uid}")
            c.uid = segments[i];
        else if (parts[i] == "{room}")
            c.room = segments[i];
        else if (parts[i] == "{ms}") {
            if (!IsDecimal(segments[i]))
                return std::nullopt;
            c.ms = segments[i];
        } else if (parts[i] != segments[i])
            return std::nullopt;
    }
    return c;
}

bool ShapeHolds(Shape shape, const Json& v)
{
    switch (shape) {
    case Shape::Bool: return v.is_boolean();
    case Shape::False: return v.is_boolean() && !v.get<bool>();
    case Shape::True: return v.is_boolean() && v.get<bool>();
    case Shape::Timestamp: return v.is_object() && v.size() == 1 && v.contains(".sv") && v[".sv"] == "timestamp";
    case Shape::Word: return v.is_string() && !v.get_ref<const std::string&>().empty() &&
                             v.get_ref<const std::string&>().size() <= Rules::kMaxWordBytes;
    case Shape::Drawing: return v.is_object() && !v.empty() && engine::Dump(v).size() <= Rules::kMaxDrawingBytes;
    case Shape::Emoji:
        return v.is_number_integer() && v.get<int64_t>() >= -1 && v.get<int64_t>() <= Rules::kMaxEmoji;
    case Shape::PartyEmoji:
        return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= Rules::kMaxEmoji;
    case Shape::RemoveOnly: return v.is_null();
    }
    return false;
}

// A member list is an object keyed by uid or a list (stored as an object) of uids.
bool Lists(const Json& members, std::string_view uid)
{
    if (uid.empty())
        return false;
    if (members.is_object()) {
        for (auto it = members.begin(); it != members.end(); ++it)
            if (it.key() == uid || (it.value().is_string() && it.value().get_ref<const std::string&>() == uid))
                return true;
    } else if (members.is_array()) {
        for (auto& m : members)
            if (m.is_string() && m.get_ref<const std::string&>() == uid)
                return true;
    }
    return false;
}

Json RoomUids(const Rules::Reader& read, const std::string& room)
{
    return read("/asyncPlay/rooms/" + room + "/roomInfo/uids");
}

Json PartyUsers(const Rules::Reader& read, const std::string& room)
{
    return read("/party/rooms/" + room + "/roomInfo/users");
}

bool BindHolds(Bind bind, const Captures& c, std::string_view writer, const Rules::Reader& read)
{
    switch (bind) {
    case Bind::OwnUid: return c.uid == writer;
    case Bind::OwnUidInRoomUids: return c.uid == writer && Lists(RoomUids(read, c.room), writer);
    case Bind::OtherPlayerOfRoom: {
        Json uids = RoomUids(read, c.room);
        return c.uid != writer && Lists(uids, writer) && Lists(uids, c.uid);
    }
    case Bind::WriterInRoomUids: return Lists(RoomUids(read, c.room), writer);
    case Bind::WriterInPartyUsers: return Lists(PartyUsers(read, c.room), writer);
    case Bind::OwnUidPartyMember: return c.uid == writer && Lists(PartyUsers(read, c.room), writer);
    }
    return false;
}

bool Under(const Path& path, std::string_view prefix, size_t extraSegments = 0)
{
    Path p = Path::Parse(prefix);
    return p.Contains(path) && path.Depth() >= p.Depth() + extraSegments;
}

} // namespace

Rules::Verdict Rules::CanWrite(const Path& path, const Json& value, std::string_view uid, const Reader& read)
{
    if (uid.empty())
        return Verdict::NeedsToken;
    if (!path.Valid())
        return Verdict::Denied;
    for (const WriteRow& row : kWriteRows) {
        auto captures = Match(row.pattern, path);
        if (!captures)
            continue;
        return ShapeHolds(row.shape, value) && BindHolds(row.bind, *captures, uid, read) ? Verdict::Allowed
                                                                                          : Verdict::Denied;
    }
    return Verdict::Denied;
}

Rules::Verdict Rules::CanRead(const Path& path, std::string_view uid, const Reader& read)
{
    if (!path.Valid())
        return Verdict::Denied;
    // The start-up gate's documents, before anyone signs in.
    if (Under(path, "/gameStateV2/android") || Under(path, "/announcement") || Under(path, "/metadata", 1))
        return Verdict::Allowed;
    if (uid.empty())
        return Verdict::NeedsToken;
    const auto& s = path.Segments();
    auto own = [&](std::string_view prefix) {
        Path p = Path::Parse(prefix);
        return p.Contains(path) && path.Depth() > p.Depth() && s[p.Depth()] == uid;
    };
    auto allowed = [](bool yes) { return yes ? Verdict::Allowed : Verdict::Denied; };
    if (Under(path, "/users", 2) && s[2] == "vipPass")
        return Verdict::Allowed;
    if (Under(path, "/users", 1))
        return allowed(own("/users"));
    if (Under(path, "/adminMessages", 1))
        return allowed(own("/adminMessages"));
    if (Under(path, "/bannedDevices", 1))
        return Verdict::Allowed;  // one device at a time, never the whole list
    if (Under(path, "/asyncPlay/rooms", 1)) {
        // An absent room reads as null: the client tells a deleted room from a refused one.
        Json uids = RoomUids(read, s[2]);
        if (Lists(uids, uid))
            return Verdict::Allowed;
        return allowed(uids.is_null() && read("/asyncPlay/rooms/" + s[2]).is_null());
    }
    if (Under(path, "/asyncPlay/activeRooms", 1))
        return allowed(own("/asyncPlay/activeRooms"));
    if (Under(path, "/asyncPlay/recentUsers"))
        return Verdict::Allowed;
    if (Under(path, "/artBook", 1))
        return allowed(own("/artBook"));
    if (Under(path, "/party/rooms", 1))
        return allowed(Lists(PartyUsers(read, s[2]), uid));
    return Verdict::Denied;
}

bool Rules::ReadDependsOnData(const Path& path)
{
    return Under(path, "/asyncPlay/rooms", 1) || Under(path, "/party/rooms", 1);
}

} // namespace backend
