/*
 * Runs a real HttpServer on loopback with a StorageServer rooted in a temporary folder. Objects go
 * in through storage->Write and come back over HTTP, so both sides must agree on how an object
 * path maps to an address and a file. Well-formed requests use the httplib client; hostile paths
 * go through RawGet, which sends the target untouched. The fixture starts the server before any
 * request and stops it before the storage goes away.
 */
#include "backend/server/HttpServer.h"
#include "backend/storage/StorageServer.h"
#include "tests/backend/support/RawClient.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using backend::HttpServer;
using backend::StorageServer;

class StorageServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The port is not known yet, because Start below binds port 0 and lets the system choose.
        // UrlOf is still expected to give the port that was bound.
        storage = std::make_unique<StorageServer>(http, folder.path() / "storage", "127.0.0.1");
        ASSERT_TRUE(http.Start("127.0.0.1", 0));
        client = std::make_unique<httplib::Client>("127.0.0.1", http.Port());
        client->set_read_timeout(10, 0);
    }
    // Members are destroyed in reverse order, storage before http, so the server has to stop while
    // its storage still exists.
    void TearDown() override { http.Stop(); }

    // The status and body of a request sent byte for byte as given.
    std::pair<int, std::string> RawGet(const std::string& target)
    {
        backendtest::RawClient raw(http.Port());
        // Connection: close asks the server to end the connection after its answer; otherwise
        // ReadToClose would wait for its whole deadline.
        raw.Write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        raw.ReadToClose();
        const std::string& text = raw.Received();
        // In "HTTP/1.1 404 Not Found" the code is at offsets 9 to 11. A missing or cut-off answer
        // gives status 0, which matches no expected status.
        int status = text.size() > 12 ? std::atoi(text.substr(9, 3).c_str()) : 0;
        auto split = text.find("\r\n\r\n");
        return {status, split == std::string::npos ? std::string() : text.substr(split + 4)};
    }

    testsupport::TempFolder folder{"storage-server"};
    HttpServer http;
    std::unique_ptr<StorageServer> storage;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(StorageServerTest, ServesWhatWasWrittenWithoutATokenAndAnAbsentObjectIs404)
{
    const std::string object = "asyncPlay/drawingJson/u1/r1_drawing_1767225600000";
    // The NUL is added by count because a C string literal would end at it. It shows that stored
    // bytes are binary and are not cut at a zero.
    std::string bytes = std::string("{\"strokes\":[]}") + std::string(1, '\0') + "tail";
    ASSERT_TRUE(storage->Write(object, bytes));
    EXPECT_EQ(storage->UrlOf(object), "http://127.0.0.1:" + std::to_string(http.Port()) + "/storage/" + object);

    auto r = client->Get(("/storage/" + object).c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, bytes);
    // The query the client adds to avatar addresses is ignored.
    auto withQuery = client->Get(("/storage/" + object + "?width=320&height=320").c_str());
    ASSERT_TRUE(withQuery);
    EXPECT_EQ(withQuery->body, bytes);

    ASSERT_TRUE(storage->Write(object, "second"));
    EXPECT_EQ(client->Get(("/storage/" + object).c_str())->body, "second") << "a rewrite replaces the object";

    auto absent = client->Get("/storage/asyncPlay/drawingJson/u1/none");
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->status, 404);
    EXPECT_EQ(client->Get("/storage/asyncPlay/drawingJson")->status, 404) << "a folder is not an object";

    // Only the final file is left: the temporary names were renamed away.
    int files = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(folder.path() / "storage"))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(StorageServerTest, PathsOutsideTheStoredObjectsAreRefused)
{
    // The secret lies beside the storage root, one level up, so a single ".." that got through
    // would reach it.
    std::ofstream(folder.path() / "secret") << "private";
    std::filesystem::create_directories(folder.path() / "storage" / "a");
    std::ofstream(folder.path() / "storage" / ".hidden") << "hidden";

    // Plain and percent-encoded dots, encoded slashes, empty segments, a NUL, backslashes and a
    // dot-file each need their own case, since a check made before decoding would miss some of
    // them.
    const char* targets[] = {
        "/storage/../secret",
        "/storage/a/../../secret",
        "/storage/%2e%2e/secret",
        "/storage/a/%2E%2E/%2E%2E/secret",
        "/storage/..%2fsecret",
        "/storage/./a",
        "/storage//secret",
        "/storage/a//b",
        "/storage/a/",
        "/storage/",
        "/storage/a%00b",
        "/storage/a\\..\\secret",
        "/storage/.hidden/..",
    };
    for (const char* target : targets) {
        auto [status, body] = RawGet(target);
        EXPECT_TRUE(status == 400 || status == 404) << target << " answered " << status;
        EXPECT_EQ(body.find("private"), std::string::npos) << target;
    }

    for (const char* path : {"../secret", "a/../../secret", "/abs", "a//b", "", "a/./b", "a b", "a\\b"})
        EXPECT_FALSE(storage->Write(path, "x")) << path;
    // Reading the file back shows that no refused Write touched it, beyond the returned failure.
    std::ifstream in(folder.path() / "secret");
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "private");
}

} // namespace
