#pragma once

#include "engine/json/Json.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace testsupport {

// A player that is not a TestApp: a scripted HTTP client of a running backend, with a real guest account from its
// identity service. It sends the REST calls with the client's five headers and reads and writes the database over
// its REST protocol, so one test can seat several players in one game.
class ScriptedPeer {
public:
    struct Reply {
        int status = 0;
        engine::Json body;
        int success() const;
        const engine::Json& data() const;
    };

    // base: "http://127.0.0.1:<port>", the backend's one server.
    explicit ScriptedPeer(std::string base);

    // A new guest account and its player record; false (with the failure added to the test) otherwise.
    bool SignUpAndRegister(const std::string& displayName);
    const std::string& Uid() const { return uid_; }
    const std::string& Name() const { return name_; }
    // Keeps the account with another backend address (the same data folder started again).
    void MoveTo(std::string base) { base_ = std::move(base); }

    // POST /api/<family>/<id>/<operation>: JSON, or multipart with "data" and the files when files are given.
    Reply Api(const std::string& family, const std::string& id, const std::string& operation,
              const engine::Json& body = nullptr, const std::map<std::string, std::string>& files = {});
    // GET, PUT, DELETE on /db/<path>.json with the id token.
    engine::Json DbGet(const std::string& path);
    int DbPut(const std::string& path, const engine::Json& value);
    int DbDelete(const std::string& path);
    // GET /storage/<path> without a token.
    std::pair<int, std::string> StorageGet(const std::string& path);

private:
    std::string base_;
    std::string uid_;
    std::string name_;
    std::string idToken_;
};

} // namespace testsupport
