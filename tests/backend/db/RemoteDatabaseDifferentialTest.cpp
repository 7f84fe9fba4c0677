/*
 * Runs the same listeners and writes against the in-memory database and against the remote client
 * talking to a real server, and requires the same events in the same order. Listen attaches to
 * both sides, ServerUpdate changes both, and Settle pumps the client until it has caught up,
 * compares the recorded events and clears them for the next step. The streams are also dropped,
 * revoked and cut off by a stopped server, and the listeners must not notice more than the changed
 * data. The last test checks refusals on the remote side alone.
 */
#include "engine/core/FrameHooks.h"
#include "engine/core/MainThread.h"
#include "services/db/DbRef.h"
#include "services/db/MemoryDatabase.h"
#include "services/db/RemoteDatabase.h"
#include "tests/backend/support/DbFixture.h"

#include <thread>

namespace {

using backendtest::DbFixture;
using backendtest::OnStrandOf;
using engine::Json;
using services::db::Database;
using services::db::DbError;
using services::db::ListenerHandle;
using services::db::Query;
using services::db::Snapshot;
using Events = std::vector<std::string>;

// One scripted sequence of listens and writes runs against the in-memory database and against the remote one
// on the database server; after each step both must have raised the same events in the same order.
class RemoteDatabaseDifferentialTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        engine::MainThread::Clear();
        // The same time as the server's clock, so that a time stamp could not make the two sides
        // differ.
        memoryCore->SetClock([] { return int64_t(1700000000000); });
        token = tokens.Issue("u1");
        httpClient = std::make_shared<services::http::Client>();
        remote = services::db::RemoteDatabase::Create("http://127.0.0.1:" + std::to_string(http->Port()) + "/db",
            httpClient, [this](bool force) {
                // A forced call means the current token was turned down: a new one is issued and
                // counted. Other calls get the token already held.
                if (force) {
                    ++refreshes;
                    token = tokens.Issue("u1");
                }
                return engine::Future<std::string>::Completed(token);
            });
    }
    void TearDown() override
    {
        // The order matters: listeners go first, then the database and the HTTP client they work
        // through, then callbacks still queued for the main thread. The server is shut down last,
        // by the base class.
        handles.clear();
        remote.reset();
        httpClient.reset();
        engine::MainThread::Clear();
        DbFixture::TearDown();
    }

    // The events one database has raised since the last Settle.
    struct Side {
        Events events;
    };
    Database::ValueFn Rec(Side& side, std::string name)
    {
        // Writes an event as name:key=json, with null for no value; a change of coins to 2 seen by
        // "c~" reads "c~:coins=2". The name tells apart listeners that share one list, so the
        // order between them is compared as well.
        return [&side, name](const Snapshot& s) { side.events.push_back(name + ":" + s.Key() + "=" + s.RawJson().value_or("null")); };
    }
    Database::ErrorFn Err(Side& side, std::string name)
    {
        return [&side, name](const DbError& e) { side.events.push_back(name + ":error=" + e.message); };
    }
    // The same listener on both databases.
    void Listen(const std::function<Query(Database&)>& at, services::db::EventType type, const std::string& name)
    {
        // The side picks the database. The query is built anew for each one, because it belongs to
        // the database it was made from.
        for (auto* pair : {&mem, &rem}) {
            Database& db = pair == &mem ? static_cast<Database&>(*memory) : static_cast<Database&>(*remote);
            Query q = at(db);
            auto fn = Rec(*pair, name);
            auto err = Err(*pair, name);
            switch (type) {
            case services::db::EventType::Value: handles.push_back(q.OnValue({}, fn, err)); break;
            case services::db::EventType::ChildAdded: handles.push_back(q.OnChildAdded({}, fn, err)); break;
            case services::db::EventType::ChildChanged: handles.push_back(q.OnChildChanged({}, fn, err)); break;
            case services::db::EventType::ChildRemoved: handles.push_back(q.OnChildRemoved({}, fn, err)); break;
            }
        }
    }
    // A server write on both.
    void ServerUpdate(const char* rootUpdate)
    {
        Json u = Json::parse(rootUpdate);
        // A failed ASSERT leaves only this helper, not the test; the test would then go on to
        // Settle with the two sides apart.
        ASSERT_TRUE(memoryCore->AdminUpdate("/", u));
        ASSERT_TRUE(OnStrandOf(*http, [&] { return db->ServerUpdate(u).ok(); }));
    }
    // Lets both sides settle, then compares what each step raised.
    void Settle(const std::string& step)
    {
        SCOPED_TRACE(step);
        // The in-memory side needs nothing but the main-thread queue, so its list is filled first
        // and its length tells how many events to wait for from the remote side.
        for (int i = 0; i < 3; ++i)
            engine::MainThread::Drain();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The wait ends on the count alone, or after 10 seconds; whether the events match is
        // decided below.
        while (rem.events.size() < mem.events.size() && std::chrono::steady_clock::now() < deadline)
            PumpRemote();
        // A little longer, so that an extra event would show.
        for (int i = 0; i < 20; ++i)
            PumpRemote();
        EXPECT_EQ(rem.events, mem.events);
        // A step that raised nothing on either side would also compare equal, so each step must
        // cause at least one event.
        EXPECT_FALSE(mem.events.empty());
        mem.events.clear();
        rem.events.clear();
    }
    // Does by hand what a running frame does for the client: moves the HTTP traffic, runs the
    // network hooks, then delivers what they queued. The sleep gives the server's thread time to
    // answer.
    void PumpRemote()
    {
        httpClient->Poll();
        engine::FrameHooks::Run(engine::FramePhase::Network);
        engine::MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::shared_ptr<services::db::Core> memoryCore = std::make_shared<services::db::Core>();
    std::shared_ptr<services::db::MemoryDatabase> memory = services::db::MemoryDatabase::Create(memoryCore);
    std::string token;
    int refreshes = 0;
    std::shared_ptr<services::http::Client> httpClient;
    std::shared_ptr<services::db::RemoteDatabase> remote;
    std::vector<ListenerHandle> handles;
    // The recorders keep references to these two. They are declared after handles and so destroyed
    // before it, which is why TearDown clears the handles itself.
    Side mem, rem;
};

TEST_F(RemoteDatabaseDifferentialTest, SameEventsInTheSameOrderAcrossADroppedStream)
{
    using services::db::EventType;
    // The data is loaded before any listener exists, so the first Settle sees only the events of
    // attaching.
    ServerUpdate(R"({"users/u1":{"coins":1,"turns":{"count":3},"emojis":[1,2,3]},
        "asyncPlay/recentUsers/users":{"10":{"n":1},"11":{"n":2},"12":{"n":3}},
        "asyncPlay/recentUsers/slots":{"10":"a","11":"b","12":"c","13":"d"}})");

    auto user = [](Database& d) -> Query { return d.Ref("/users/u1"); };
    // Starts with 10 (n 1) and 11 (n 2) in the window and 12 waiting outside.
    auto byN = [](Database& d) -> Query { return d.Ref("/asyncPlay/recentUsers/users").OrderByChild("n").LimitToFirst(2); };
    // From key 11 on there are 11, 12 and 13, and the last two of them are 12 and 13.
    auto byKey = [](Database& d) -> Query {
        return d.Ref("/asyncPlay/recentUsers/slots").OrderByKey().StartAt(services::db::DbValue("11")).LimitToLast(2);
    };
    Listen(user, EventType::Value, "v");
    Listen(user, EventType::ChildAdded, "c+");
    Listen(user, EventType::ChildChanged, "c~");
    Listen(user, EventType::ChildRemoved, "c-");
    Settle("attach to a record");
    Listen(byN, EventType::ChildAdded, "n+");
    Listen(byN, EventType::ChildRemoved, "n-");
    Listen(byN, EventType::ChildChanged, "n~");
    Listen(byN, EventType::Value, "nv");
    Settle("attach to an ordered, limited query");
    Listen(byKey, EventType::Value, "kv");
    Listen(byKey, EventType::ChildAdded, "k+");
    Settle("attach to a key query");

    // One update with three paths: coins and turns change while bombs is new, so the value, added
    // and changed listeners all have something to report.
    ServerUpdate(R"({"users/u1/coins":2,"users/u1/bombs":1,"users/u1/turns/count":4})");
    Settle("a multi-path update");
    // Each side writes through its own client here, so the remote one must raise its own write
    // just once, although the server's stream reports it too.
    memory->Ref("/users/u1/isNotificationEnabled").SetValue(services::db::DbValue(true));
    remote->Ref("/users/u1/isNotificationEnabled").SetValue(services::db::DbValue(true));
    Settle("the client's own write");
    // With n 0, child 5 sorts first: the window becomes 5 and 10, and 11 leaves it.
    ServerUpdate(R"({"asyncPlay/recentUsers/users/5":{"n":0}})");
    Settle("a child enters the window and pushes another out");
    // The order is now 5 (0), 11 (2), 10 (2.5), 12 (3). The first two are 5 and 11, so 11 comes in
    // and 10 goes out.
    ServerUpdate(R"({"asyncPlay/recentUsers/users/10/n":2.5})");
    Settle("a child changes its place inside the window");
    // The last two keys are now 13 and 14, so 12 leaves the window at its lower end.
    ServerUpdate(R"({"asyncPlay/recentUsers/slots/14":"e"})");
    Settle("the last-limited window moves");
    ServerUpdate(R"({"users/u1/turns":null})");
    Settle("a child removed");

    // The stream drops; a write lands while it is down; the reconnect's first value brings exactly that change.
    remote->DropStreams();
    // A single round lets the client act on the drop before the write is made.
    PumpRemote();
    ServerUpdate(R"({"users/u1/coins":7,"users/u1/emojis/3":4})");
    Settle("a change while the stream was down");
    // Ten listeners are attached, but they share three distinct queries, and the count is per
    // query.
    EXPECT_EQ(remote->SyncedCount(), 3u);

    // Without 5 the order is 11 (2), 10 (2.5), 12 (3), so 10 returns to the window, now behind 11.
    ServerUpdate(R"({"asyncPlay/recentUsers/users/5":null})");
    Settle("a child leaves after the reconnect and another comes back");
    ServerUpdate(R"({"users/u1":null})");
    Settle("the record removed");
}

TEST_F(RemoteDatabaseDifferentialTest, ARevokedTokenIsRefreshedAndTheListenerGoesOn)
{
    ServerUpdate(R"({"users/u1":{"coins":1}})");
    Listen([](Database& d) -> Query { return d.Ref("/users/u1"); }, services::db::EventType::Value, "v");
    Settle("attach");
    // The server ends the stream with auth_revoked instead of sending the change; the client takes a fresh
    // token, listens again, and the first value brings the change once.
    tokens.Revoke(token);
    ServerUpdate(R"({"users/u1/coins":2})");
    Settle("the change across the refresh");
    // One refusal must lead to one forced refresh; a higher count would mean that the client asked
    // again with the token it had just been given.
    EXPECT_EQ(refreshes, 1);
    ServerUpdate(R"({"users/u1/coins":3})");
    Settle("the next change on the new stream");
}

TEST_F(RemoteDatabaseDifferentialTest, ReconnectsOnceTheServerIsBackAndBringsWhatChangedMeanwhile)
{
    ServerUpdate(R"({"users/u1":{"coins":1,"bombs":2}})");
    auto user = [](Database& d) -> Query { return d.Ref("/users/u1"); };
    Listen(user, services::db::EventType::Value, "v");
    Listen(user, services::db::EventType::ChildChanged, "c~");
    Settle("attach");

    // The server goes away: the stream ends and its reconnects are refused for a while, backing off.
    uint16_t port = http->Port();
    http->Stop();
    // At least 50 ms of pumping, for the client to see its stream end and its first attempts to
    // reconnect fail.
    for (int i = 0; i < 50; ++i)
        PumpRemote();
    // Nothing is in step with the server any more, but the location shared by the two listeners is
    // kept, and that is what the client reconnects for.
    EXPECT_EQ(remote->SyncedCount(), 0u);
    EXPECT_EQ(remote->LocationCount(), 1u);
    // The server's own write while nobody is connected (no io thread runs, so straight from here).
    Json meanwhile = Json::parse(R"({"users/u1/coins":5})");
    ASSERT_TRUE(memoryCore->AdminUpdate("/", meanwhile));
    ASSERT_TRUE(db->ServerUpdate(meanwhile));
    ASSERT_TRUE(http->Start("127.0.0.1", port));
    Settle("back on the same address");
    EXPECT_EQ(remote->SyncedCount(), 1u);
    // The event after the reconnect could come from its first value alone; this later write shows
    // that the new stream also carries changes.
    ServerUpdate(R"({"users/u1/bombs":3})");
    Settle("and live again");
}

TEST_F(RemoteDatabaseDifferentialTest, RefusalsReachTheListenerAsTheyDoInMemory)
{
    // The in-memory database has no rules; the remote one reports the server's refusal as an error.
    Side& side = rem;
    // The client's token belongs to u1, so the server refuses it the record of u2.
    auto h = remote->Ref("/users/u2").OnValue({}, Rec(side, "other"), Err(side, "other"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (rem.events.empty() && std::chrono::steady_clock::now() < deadline)
        PumpRemote();
    // Compares the whole list: exactly one error and no value event beside it, not even a null
    // one.
    EXPECT_EQ(rem.events, (Events{"other:error=Permission denied"}));

    bool failed = false;
    // coins is a field that only the server may write, so this fails even in the user's own
    // record. The outcome comes through the future while the loop below pumps.
    remote->Ref("/users/u1/coins").SetValue(services::db::DbValue(int64_t(5))).Then([&](const engine::Future<void>& f) {
        failed = f.Status() == engine::AsyncStatus::Faulted && f.Error() == "Permission denied";
    });
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!failed && std::chrono::steady_clock::now() < deadline)
        PumpRemote();
    EXPECT_TRUE(failed);
    // Asks the server itself, so a value the client might hold locally cannot hide a write that
    // went through.
    EXPECT_TRUE(Admin("/users/u1/coins").is_null());
}

} // namespace
