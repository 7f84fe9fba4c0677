/*
 * Runs the whole backend on a loopback port and talks to it as a client would, over HTTP. The
 * fixture supplies the options and a client, and both tests keep their data under its temporary
 * folder. The first test signs a guest up, carries the returned uid and token through the API and
 * database routes, then stops the backend and starts another on the same folder to see what
 * survived. The second test starts a backend on a port that is already in use and checks that the
 * running one is not disturbed.
 */
#include "backend/Backend.h"

#include "backend/auth/AuthServer.h"
#include "backend/db/DbServer.h"
#include "engine/json/JsonView.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>

namespace {

using backend::Backend;

// A failed request gives null and an unreadable body gives a default value, so a broken reply
// shows up in the check that uses it. The HTTP status is dropped here, so checks on the status
// read the result itself.
engine::Json JsonOf(const httplib::Result& r)
{
    if (!r)
        return nullptr;
    auto parsed = engine::ParseJson(r->body);
    return parsed ? *parsed : engine::Json();
}

class BackendTest : public ::testing::Test {
protected:
    Backend::Options Options()
    {
        Backend::Options o;
        o.dataDir = folder.path() / "backend";
        // The clock stands still, so both backends of the restart test see the same time and the
        // token cannot age between them.
        o.clock = [] { return int64_t{1767225600000}; };
        return o;
    }
    std::unique_ptr<httplib::Client> Client(const Backend& b)
    {
        // The port is the text after the last colon of the push URL: an address ending in ":8080"
        // gives 8080. This relies on the push URL being the bare base, to which the other URLs
        // append their paths.
        auto c = std::make_unique<httplib::Client>("127.0.0.1", std::stoi(b.Urls().push.substr(b.Urls().push.rfind(':') + 1)));
        c->set_read_timeout(10, 0);
        return c;
    }

    testsupport::TempFolder folder{"backend"};
};

TEST_F(BackendTest, AFreshFolderIsSeededAndAGuestRegistersThroughEveryServerOnOnePort)
{
    Backend backend;
    ASSERT_TRUE(backend.Start(Options()));
    auto urls = backend.Urls();
    EXPECT_TRUE(urls.api.ends_with("/api"));
    EXPECT_EQ(urls.db, urls.push + "/db");
    EXPECT_EQ(urls.auth, urls.push + "/auth");
    EXPECT_EQ(urls.storage, urls.push + "/storage");
    struct stat info {};
    ASSERT_EQ(::stat((folder.path() / "backend" / "secret").c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600);

    auto http = Client(backend);
    // What the start-up gate reads before sign-in.
    auto state = JsonOf(http->Get("/db/gameStateV2/android.json"));
    EXPECT_TRUE(state.is_object() && state.contains("isUnderMaintenance")) << state;
    EXPECT_FALSE(JsonOf(http->Get("/db/metadata/version.json")).is_null());

    auto guest = JsonOf(http->Post("/auth/v1/accounts:signUp", R"({"returnSecureToken":true})", "application/json"));
    std::string uid = guest.value("localId", ""), token = guest.value("idToken", "");
    ASSERT_EQ(uid.size(), 28u);
    httplib::Headers headers = {{"Authorization-Token", token},
                                {"User-ID", uid},
                                {"Device-ID", "0123456789abcdef0123456789abcdef"},
                                {"App-Version", "1"},
                                {"App-Platform", "android"}};
    engine::Json body = {{"uid", uid}, {"displayName", "Guest"}, {"avatarUrl", "10"}, {"signInMode", "guest"},
                         {"socialLoginId", ""}, {"deviceId", "0123456789abcdef0123456789abcdef"}};
    auto registered = JsonOf(http->Post("/api/user/register", headers, engine::Dump(body), "application/json"));
    EXPECT_EQ(registered.value("success", -1), 0) << registered;

    // The database checks the same tokens: the own record reads with the token, not without, nor with a forgery.
    auto record = JsonOf(http->Get(("/db/users/" + uid + ".json?auth=" + token).c_str()));
    EXPECT_EQ(record.value("displayName", ""), "Guest") << record;
    EXPECT_EQ(http->Get(("/db/users/" + uid + ".json").c_str())->status, 401);
    EXPECT_EQ(http->Get(("/db/users/" + uid + ".json?auth=" + token + "x").c_str())->status, 401);
    headers.erase(headers.find("Authorization-Token"));
    headers.emplace("Authorization-Token", token + "x");
    EXPECT_EQ(http->Post(("/api/user/" + uid + "/getInviteLink").c_str(), headers, "", "application/json")->status, 401);

    EXPECT_EQ(JsonOf(http->Post("/push/v1/register", "", "application/json")).value("token", "").size(), 64u);
    EXPECT_EQ(http->Get("/storage/none")->status, 404);
    EXPECT_EQ(http->Get("/elsewhere")->status, 404);
    // The first backend is stopped before the next one opens the same data folder.
    backend.Stop();

    // A restart keeps accounts, tokens and records, and seeds nothing again.
    Backend again;
    ASSERT_TRUE(again.Start(Options()));
    EXPECT_TRUE(again.Auth().Verify(token));
    auto http2 = Client(again);
    EXPECT_EQ(JsonOf(http2->Get(("/db/users/" + uid + ".json?auth=" + token).c_str())).value("displayName", ""),
              "Guest");
}

TEST_F(BackendTest, AStartThatCannotListenFailsCleanly)
{
    Backend first;
    ASSERT_TRUE(first.Start(Options()));
    Backend::Options taken = Options();
    // With a data folder of its own, the second backend clashes with the first over the port
    // alone.
    taken.dataDir = folder.path() / "other";
    taken.port = static_cast<uint16_t>(std::stoi(first.Urls().push.substr(first.Urls().push.rfind(':') + 1)));
    Backend second;
    EXPECT_FALSE(second.Start(taken));
    EXPECT_FALSE(second.Running());
    EXPECT_TRUE(first.Running());
}

} // namespace
