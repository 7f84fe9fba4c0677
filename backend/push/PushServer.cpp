/*
 * Issues device tokens, ties devices to players and sends them messages over event streams.
 * Register creates a device, OpenStream attaches its stream, AddTokenForUid binds it to a uid, and
 * SendToUid passes one message per device to Deliver, which sends it or holds it. Devices are
 * keyed by the token's hash, in the table and in devices_, while byUid_ indexes the bound ones by
 * player. Open must succeed before requests arrive. Streams and held messages live in memory only,
 * so a restart loses them.
 */
#include "backend/push/PushServer.h"

#include "backend/auth/SecureRandom.h"
#include "backend/server/HttpServer.h"
#include "backend/server/ServerLog.h"

namespace backend {

namespace {

// An empty uid marks a device that is registered but not yet bound to a player.
constexpr std::string_view kSchema = R"(
CREATE TABLE IF NOT EXISTS push_devices(token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL);
)";

constexpr size_t kTokenBytes = 32;
constexpr const char* kSender = "quillora";

// Data values travel as text, whatever the caller built them from.
engine::Json TextValues(const engine::Json& data)
{
    engine::Json out = engine::Json::object();
    if (!data.is_object())
        return out;
    // A string is copied as it is, since dumping it would add quotes; the number 5 becomes "5" and
    // true becomes "true".
    for (auto it = data.begin(); it != data.end(); ++it)
        out[it.key()] = it->is_string() ? it->get<std::string>() : engine::Dump(*it);
    return out;
}

std::string TextAt(const engine::Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

// The handlers capture this, so the object must outlive their use by the HTTP server. The database
// file is only remembered here; Open opens it.
PushServer::PushServer(HttpServer& http, std::filesystem::path sqliteFile, std::string prefix)
    : sqliteFile_(std::move(sqliteFile))
{
    http.Route("POST", prefix + "/v1/register",
               [this](const HttpRequest& request, HttpServer::Reply reply) { Register(request, std::move(reply)); });
    http.RouteStream(prefix + "/v1/stream", [this](const HttpRequest& request, std::shared_ptr<EventStream> stream) {
        OpenStream(request, std::move(stream));
    });
}

bool PushServer::Open()
{
    if (auto opened = db_.Open(sqliteFile_); !opened) {
        ServerLog("push: cannot open the device table: " + opened.error());
        return false;
    }
    if (auto made = db_.Exec(kSchema); !made) {
        ServerLog("push: cannot make the device table: " + made.error());
        return false;
    }
    auto rows = db_.Query("SELECT token_hash, uid FROM push_devices");
    if (!rows) {
        ServerLog("push: cannot read the device table: " + rows.error());
        return false;
    }
    // Unbound devices are loaded too, so that their tokens are still recognised, but they get no
    // entry in byUid_.
    for (auto& row : *rows) {
        std::string hash = Sqlite::Text(row[0]), uid = Sqlite::Text(row[1]);
        devices_[hash].uid = uid;
        if (!uid.empty())
            byUid_[uid].insert(hash);
    }
    return true;
}

void PushServer::Register(const HttpRequest&, std::function<void(HttpResponse)> reply)
{
    // The reply is the one place where the token itself leaves the server; afterwards only its
    // hash is known, so a lost token cannot be looked up.
    std::string token = SecureRandom::Hex(kTokenBytes);
    std::string hash = Sha256Hex(token);
    // Saved before it enters devices_, so a failed insert leaves no device that would vanish on
    // restart.
    if (auto saved = db_.Exec("INSERT INTO push_devices VALUES(?, '')", {hash}); !saved) {
        ServerLog("push: cannot register a device: " + saved.error());
        reply(HttpResponse::Error(500, "Cannot register the device"));
        return;
    }
    // Indexing creates the entry, with no player and no stream, for OpenStream and AddTokenForUid
    // to find.
    devices_[hash];
    reply(HttpResponse::Json(200, {{"token", token}}));
}

void PushServer::OpenStream(const HttpRequest& request, std::shared_ptr<EventStream> stream)
{
    const std::string* token = request.Query("token");
    auto it = token ? devices_.find(Sha256Hex(*token)) : devices_.end();
    if (it == devices_.end()) {
        stream->Refuse(404, "Unknown registration token");
        return;
    }
    Device& device = it->second;
    // One stream per device: a reconnect replaces the stream it left behind.
    if (device.stream && device.stream != stream)
        device.stream->Close();
    device.stream = stream;
    std::string hash = it->first;
    // The callback is stored in the stream itself, so a shared pointer here would keep the stream
    // alive for good.
    std::weak_ptr<EventStream> weak = stream;
    stream->onClosed = [this, hash, weak] {
        auto found = devices_.find(hash);
        // A replaced stream may report its close late; comparing the pointers keeps it from
        // detaching the newer stream.
        if (found != devices_.end() && found->second.stream == weak.lock())
            found->second.stream.reset();
    };
    // Taken out of the device first, because Deliver may put a message back into held, which must
    // not change during the loop. Messages that fail again return in their old order.
    auto held = std::move(device.held);
    device.held.clear();
    for (auto& message : held)
        Deliver(device, std::move(message));
}

void PushServer::AddTokenForUid(std::string uid, std::string token)
{
    if (uid.empty() || uid.size() == kBotUidLength)
        return;
    std::string hash = Sha256Hex(token);
    auto it = devices_.find(hash);
    if (it == devices_.end()) {
        ServerLog("push: ignored a registration token this server did not issue (uid " + uid + ")");
        return;
    }
    if (it->second.uid == uid)
        return;
    // The table is changed first; if that fails, both maps keep the previous player and still
    // agree with it.
    if (auto saved = db_.Exec("UPDATE push_devices SET uid = ? WHERE token_hash = ?", {uid, hash}); !saved) {
        ServerLog("push: cannot record a device of " + uid + ": " + saved.error());
        return;
    }
    // A device belongs to the player signed in on it now, so the previous player's messages stop reaching it.
    if (!it->second.uid.empty())
        if (auto old = byUid_.find(it->second.uid); old != byUid_.end())
            old->second.erase(hash);
    it->second.uid = uid;
    byUid_[uid].insert(hash);
}

void PushServer::SendToUid(std::string_view uid, const engine::Json& data, const engine::Json& notification)
{
    if (uid.size() == kBotUidLength)
        return;
    auto it = byUid_.find(uid);
    if (it == byUid_.end())
        return;
    for (auto& hash : it->second) {
        // The counter tells messages of one run apart, and the random part those of different
        // runs, where the counter may repeat.
        engine::Json message = {{"messageId", SecureRandom::Hex(8) + "-" + std::to_string(++nextMessage_)},
                                {"from", kSender},
                                {"data", TextValues(data)},
                                {"notification",
                                 {{"title", TextAt(notification, "title")}, {"body", TextAt(notification, "body")}}}};
        // The hashes in byUid_ come from entries of devices_, which are not removed, so this finds
        // a device rather than creating one.
        Deliver(devices_[hash], engine::Dump(message));
    }
}

void PushServer::Deliver(Device& device, std::string message)
{
    // The message is not moved into Send, because a failed send falls through and holds it for the
    // next stream.
    if (device.stream && device.stream->IsOpen() && device.stream->Send("message", message))
        return;
    device.held.push_back(std::move(message));
    // Checked after the push, so at most kMaxHeld messages remain and the newest is kept.
    if (device.held.size() > kMaxHeld) {
        device.held.pop_front();
        ServerLog("push: dropped the oldest message held for a device of " + device.uid);
    }
}

size_t PushServer::HeldFor(std::string_view token) const
{
    // An unknown token gives 0, the same as a device with nothing held.
    auto it = devices_.find(Sha256Hex(token));
    return it == devices_.end() ? 0 : it->second.held.size();
}

bool PushServer::HasOpenStream(std::string_view token) const
{
    auto it = devices_.find(Sha256Hex(token));
    // The pointer alone is not enough: a stream can stop being open while the device still refers
    // to it.
    return it != devices_.end() && it->second.stream && it->second.stream->IsOpen();
}

} // namespace backend
