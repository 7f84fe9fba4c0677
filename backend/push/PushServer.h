#pragma once

#include "backend/server/EventStream.h"
#include "backend/server/HttpRequest.h"
#include "backend/server/HttpResponse.h"
#include "backend/sqlite/Sqlite.h"
#include "engine/json/Json.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace backend {

class HttpServer;

// Push messages to devices. A device gets a registration token from POST <prefix>/v1/register and reads its
// messages on one event stream, GET <prefix>/v1/stream?token=<t>; each is an event "message" whose data is
// {"messageId", "from", "data": {<key>: <text>, ...} in the order given, "notification": {"title", "body"}}.
// A message for a device whose stream is closed is held for it, the newest kMaxHeld at most. Registrations are
// kept in SQLite as the tokens' hashes. Everything on the server's strand.
class PushServer {
public:
    static constexpr size_t kMaxHeld = 100;
    static constexpr size_t kBotUidLength = 25;

    // Routes are added here, so construct before the server starts.
    PushServer(HttpServer& http, std::filesystem::path sqliteFile, std::string prefix = "/push");

    // Opens the device tables; false (logged) on failure.
    bool Open();

    // The device with this registration token now receives the uid's messages (and no other uid's). Tokens this
    // server did not hand out, and bots, are ignored.
    void AddTokenForUid(std::string uid, std::string token);
    // To every device of the uid; never to a bot.
    void SendToUid(std::string_view uid, const engine::Json& data, const engine::Json& notification);

    // Messages held for the device of this token (tests).
    size_t HeldFor(std::string_view token) const;
    // Whether the device of this token has a stream this server still counts as open (tests).
    bool HasOpenStream(std::string_view token) const;

private:
    struct Device {
        std::string uid;
        std::shared_ptr<EventStream> stream;
        std::deque<std::string> held;
    };

    void Register(const HttpRequest& request, std::function<void(HttpResponse)> reply);
    void OpenStream(const HttpRequest& request, std::shared_ptr<EventStream> stream);
    void Deliver(Device& device, std::string message);

    std::filesystem::path sqliteFile_;
    Sqlite db_;
    std::map<std::string, Device, std::less<>> devices_;             // by token hash
    std::map<std::string, std::set<std::string>, std::less<>> byUid_;  // uid -> token hashes
    uint64_t nextMessage_ = 0;
};

} // namespace backend
