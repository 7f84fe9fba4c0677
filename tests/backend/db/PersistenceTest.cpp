/*
 * Checks that what the database server stores in its SQLite file comes back after a restart, both
 * after an orderly shutdown and after the process is killed. State is kept as a snapshot plus a
 * log of later writes, so the tests write past kSnapshotInterval to have both parts read back. One
 * test also shows that a store that cannot be opened makes the server refuse writes. The kill test
 * uses a child process, since SIGKILL would otherwise take the test program down with it.
 */
#include "tests/backend/support/DbFixture.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

using backendtest::DbFixture;
using backendtest::OnStrandOf;
using engine::Json;

// Counts the rows of a table straight from the file, past the server. It returns -1 when the file
// cannot be opened or the query fails, which keeps a missing table apart from an empty one (0).
int64_t Count(const std::filesystem::path& file, const char* table)
{
    sqlite3* db = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // A table name cannot be bound as an SQL parameter, so it is joined into the text.
        std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        // The statement has to be finalized before the close, or sqlite3_close reports busy and
        // leaves the connection open. Finalizing null does nothing, so a failed prepare may pass
        // here too.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

using PersistenceTest = DbFixture;

TEST_F(PersistenceTest, RestartsFromTheSnapshotAndTheLaterWrites)
{
    // Together with the stamp below, about 101 writes follow the snapshot, which leaves the log
    // well under the 200 rows checked later.
    const int writes = static_cast<int>(backend::Persistence::kSnapshotInterval) + 100;
    ASSERT_TRUE(OnStrandOf(*http, [&] {
        // Mixes the three kinds of write over 500 reused keys, so replay has to repeat overwrites
        // and removals in order. For example, i=0 sets i0, i=1 updates i1/n and counter together,
        // and i=2 removes i14.
        for (int i = 0; i < writes; ++i) {
            bool ok = i % 3 == 0 ? db->ServerSet("/items/i" + std::to_string(i % 500), Json::parse(R"({"n":1})")).ok()
                    : i % 3 == 1 ? db->ServerUpdate(Json::parse("{\"items/i" + std::to_string(i % 500) + "/n\":" +
                                                                std::to_string(i) + ",\"counter\":" + std::to_string(i) + "}")).ok()
                                 : db->ServerRemove("/items/i" + std::to_string((i * 7) % 500)).ok();
            if (!ok)
                return false;
        }
        return db->ServerSet("/stamp", Json::parse(R"({".sv":"timestamp"})")).ok();
    }));
    Json before = Admin("/");
    // Without this, two empty trees would compare equal after the restart and the test would prove
    // nothing.
    ASSERT_FALSE(before.is_null());
    auto file = folder.path() / "backend.sqlite";
    EXPECT_EQ(Count(file, "db_snapshot"), 1);
    EXPECT_LT(Count(file, "db_log"), 200);  // the log before the snapshot is gone

    Shutdown();
    Boot();
    EXPECT_EQ(Admin("/"), before);
    EXPECT_EQ(Admin("/stamp"), 1700000000000);
}

TEST_F(PersistenceTest, RefusesAStoreItCannotRead)
{
    Shutdown();
    auto file = folder.path() / "backend.sqlite";
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);  // a folder where the file should be
    backendtest::FakeTokens none;
    backend::HttpServer server;
    backend::DbServer broken(server, none, file);
    // No HTTP server was started here, so no other thread uses the database and it can be called
    // directly. The write must fail rather than be accepted in memory alone.
    EXPECT_FALSE(broken.Open());
    EXPECT_FALSE(broken.ServerSet("/a", 1).ok());
}

// The writer runs in a child process, which is killed without warning while the parent keeps writing. Every
// write the child acknowledged must be there when the store is opened again.
TEST(PersistenceKill, EveryAcknowledgedWriteSurvivesSigkill)
{
    testsupport::TempFolder folder("quillora-kill");
    auto file = folder.path() / "backend.sqlite";
    int ports[2];
    ASSERT_EQ(pipe(ports), 0);
    // Forks before this test has any thread or server, because a child gets only the thread that
    // calls fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ports[0]);
        backendtest::FakeTokens tokens;
        tokens.Issue("u1");
        backend::HttpServer http;
        backend::DbServer db(http, tokens, file);
        // The server's own writes, one distinct key each, acknowledged once they return.
        http.Route("POST", "/write", [&db](const backend::HttpRequest& r, backend::HttpServer::Reply reply) {
            bool ok = db.ServerSet("/log/k" + r.body, std::stoi(r.body)).ok();
            reply(backend::HttpResponse::Error(ok ? 200 : 500, ok ? "stored" : "failed"));
        });
        // Stays 0 if the store or the server fails to start, and the parent takes 0 as failure.
        uint16_t port = 0;
        if (db.Open() && http.Start("127.0.0.1", 0))
            port = http.Port();
        (void)!write(ports[1], &port, sizeof port);
        // The child must not leave this block, or it would go on to run the parent's half of the
        // test. A handled signal wakes pause, hence the loop.
        for (;;)
            pause();
    }
    // With its own copy of the write end closed, the parent's read ends if the child dies before
    // sending a port, instead of blocking forever.
    close(ports[1]);
    uint16_t port = 0;
    ASSERT_EQ(read(ports[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    close(ports[0]);
    ASSERT_NE(port, 0);

    std::atomic<int> acknowledged{0};
    std::thread writer([&] {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(5, 0);
        for (int i = 0;; ++i) {
            auto r = c.Post("/write", std::to_string(i), "text/plain");
            if (!r || r->status != 200)
                return;
            // Raised only after a 200 has arrived, so a count of n means that k0 to k(n-1) were
            // acknowledged.
            acknowledged = i + 1;
        }
    });
    // Past one snapshot, so both the snapshot and the log after it are read back.
    while (acknowledged < static_cast<int>(backend::Persistence::kSnapshotInterval) + 300)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so that its hold on the file has ended before the
    // store is opened here.
    waitpid(child, &status, 0);
    // The kill breaks the connection, the next post fails and the thread returns. Only after the
    // join is the count final.
    writer.join();
    EXPECT_TRUE(WIFSIGNALED(status));
    int acked = acknowledged;

    backendtest::FakeTokens tokens;
    backend::HttpServer http;
    backend::DbServer db(http, tokens, file);
    ASSERT_TRUE(db.Open());
    Json log = db.Read("/log");
    int missing = 0;
    // The default of -1 never equals an index, so a lost key and a wrong value both count as
    // missing.
    for (int i = 0; i < acked; ++i)
        if (log.value("k" + std::to_string(i), -1) != i)
            ++missing;
    EXPECT_EQ(missing, 0) << "of " << acked;
    // At most the one write in flight at the kill is there beyond them.
    EXPECT_LE(log.size(), static_cast<size_t>(acked) + 1);
}

} // namespace
