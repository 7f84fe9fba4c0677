/*
 * Checks how database writes are stored, refused, completed and logged, and how reads and
 * snapshots report the result. The tests write through client refs or straight into the shared
 * core, then compare the core's tree as exact JSON text. A client write changes the tree during
 * the call, but its future stays open until Frame drains the main-thread queue, so tests often
 * look at the tree first and at the future after a Frame. The fixture fixes the clock, empties
 * that process-wide queue around each test and collects log lines.
 */
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "services/db/DbRef.h"
#include "services/db/MemoryDatabase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using engine::Json;
using namespace services::db;

namespace {

// A fixed clock reading, so a resolved timestamp can be compared by its exact digits instead of by
// a range.
constexpr int64_t kNow = 1700000000123;

class DbWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The queue is static and outlives a fixture; work left by an earlier test would otherwise
        // run in this test's first Frame.
        engine::MainThread::Clear();
        core->SetClock([] { return kNow; });
        logs = engine::Log::AddListener([this](const std::string& m, const std::string&, engine::LogLevel) {
            lines.push_back(m);
        });
    }
    void TearDown() override { engine::MainThread::Clear(); }

    // Stands for one engine frame: runs the queued main-thread work, which is where futures finish
    // and their callbacks run.
    void Frame() { engine::MainThread::Drain(); }
    // Reads the core directly, with no future involved, so it shows a write before any Frame. An
    // absent path dumps as "null".
    std::string Dump(std::string_view path) { return core->Read(path).dump(); }

    std::shared_ptr<Core> core = std::make_shared<Core>();
    std::shared_ptr<MemoryDatabase> db = MemoryDatabase::Create(core);
    std::vector<std::string> lines;
    // Declared after lines so that it is destroyed before it; the listener captures this and
    // appends to lines.
    engine::Subscription logs;
};

} // namespace

TEST_F(DbWriteTest, StoredFormOfValues)
{
    struct Case {
        const char* name;
        Json value;
        const char* stored;
    };
    // The cases share the path /v, so each one also checks that a set replaces what the case
    // before it left. Keys that are whole numbers come first and sort by value, so 9 precedes 10,
    // which text order would reverse. The big unsigned is 2^64 - 1, beyond int64_t, and as a
    // double it rounds to 2^64.
    const std::vector<Case> cases = {
        {"integral double reads back as an integer", 5.0, "5"},
        {"negative zero", -0.0, "0"},
        {"fraction kept", 0.25, "0.25"},
        {"array becomes an index-keyed object, nulls dropped", Json::parse("[1, null, 3]"), R"({"0":1,"2":3})"},
        {"keys in key order", Json::parse(R"({"b":1,"a":2,"10":3,"9":4})"), R"({"9":4,"10":3,"a":2,"b":1})"},
        {"empty object is absent", Json::object(), "null"},
        {"nested empties are absent", Json::parse(R"({"a":{"b":{}},"c":null})"), "null"},
        {"string", "text", R"("text")"},
        {"bool", false, "false"},
        {"big unsigned becomes a double", Json(18446744073709551615ULL), "1.8446744073709552e+19"},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(core->AdminSet("/v", c.value)) << c.name;
        EXPECT_EQ(Dump("/v"), c.stored) << c.name;
    }
}

TEST_F(DbWriteTest, EmptyParentsDisappearUpTheChain)
{
    ASSERT_TRUE(core->AdminSet("/a/b/c", 1));
    ASSERT_TRUE(core->AdminSet("/a/x", 2));
    ASSERT_TRUE(core->AdminRemove("/a/b/c"));
    // /a/b held nothing but c, so it went with it; /a stays because x is still below it.
    EXPECT_EQ(Dump("/"), R"({"a":{"x":2}})");
    // Setting null counts as a removal. x was the last leaf, so /a and then the root become
    // absent.
    ASSERT_TRUE(core->AdminSet("/a/x", nullptr));
    EXPECT_EQ(Dump("/"), "null");

    // A scalar overwritten by a child write becomes an object.
    ASSERT_TRUE(core->AdminSet("/s", 5));
    ASSERT_TRUE(core->AdminSet("/s/k", 1));
    EXPECT_EQ(Dump("/s"), R"({"k":1})");
}

TEST_F(DbWriteTest, ServerTimestampResolvesAnywhereInAValue)
{
    auto root = db->Root();
    (void)root.Child("flat").SetValue(ServerTimestamp{});
    (void)root.Child("nested").SetValue(Json{{"at", DbValue::TimestampPlaceholder()},
        {"list", Json::array({DbValue::TimestampPlaceholder(), 1})}});
    (void)root.Child("u").UpdateChildren(Json{{"a/b", DbValue::TimestampPlaceholder()}});
    // No Frame is needed: the placeholder is resolved while the write is applied, not when the
    // future completes.
    EXPECT_EQ(Dump("/flat"), std::to_string(kNow));
    EXPECT_EQ(Dump("/nested"), R"({"at":)" + std::to_string(kNow) + R"(,"list":{"0":)" + std::to_string(kNow) + R"(,"1":1}})");
    EXPECT_EQ(Dump("/u/a/b"), std::to_string(kNow));
    // Only the exact placeholder is special.
    auto f = root.Child("bad").SetValue(Json{{".sv", "other"}});
    // The refusal reaches the future through the queue, so the fault can't be seen before this
    // drain.
    Frame();
    EXPECT_TRUE(f.IsFaulted());
}

TEST_F(DbWriteTest, UpdateChildrenIsOneWriteOfRelativePaths)
{
    ASSERT_TRUE(core->AdminSet("/r", Json::parse(R"({"keep":1,"gone":2,"deep":{"x":1}})")));
    auto f = db->Ref("/r").UpdateChildren(Json{{"gone", nullptr}, {"deep/y", 2}, {"new/a/b", "c"}});
    // The update merges: keep and deep/x are not named and survive, gone is removed by its null,
    // and the missing parents new and new/a are created.
    EXPECT_EQ(Dump("/r"), R"({"deep":{"x":1,"y":2},"keep":1,"new":{"a":{"b":"c"}}})");
    Frame();
    EXPECT_TRUE(f.IsCompleted());

    // Removing every child of a node removes the node; overlapping paths apply in the order given.
    (void)db->Ref("/r").UpdateChildren(Json{{"new/a/b", nullptr}, {"deep/x", nullptr}, {"deep/y", nullptr}});
    EXPECT_EQ(Dump("/r"), R"({"keep":1})");
    (void)db->Ref("/o").UpdateChildren(Json{{"a", {{"x", 1}}}, {"a/y", 2}});
    // a is first set to {"x":1}, then a/y adds to it, so both keys remain.
    EXPECT_EQ(Dump("/o"), R"({"a":{"x":1,"y":2}})");
    (void)db->Ref("/o").UpdateChildren(Json{{"a/z", 3}, {"a", {{"x", 9}}}});
    // a/z is written first and then lost when a is replaced whole. Applying the paths in sorted
    // order would put a first and leave z in place.
    EXPECT_EQ(Dump("/o"), R"({"a":{"x":9}})");

    // One bad entry refuses the whole update.
    auto bad = db->Ref("/r").UpdateChildren(Json{{"keep", 5}, {"a//b", 1}});
    Frame();
    EXPECT_EQ(bad.Error(), "Invalid path");
    // keep comes before the bad path and is valid by itself, yet it still reads 1, so no entry is
    // applied until all have passed.
    EXPECT_EQ(Dump("/r/keep"), "1");
}

TEST_F(DbWriteTest, WritesApplyAtTheCallAndCompleteOnALaterFrame)
{
    auto f = db->Ref("/a").SetValue(1);
    EXPECT_EQ(Dump("/a"), "1") << "a later read sees the write at once";
    EXPECT_FALSE(f.IsDone());
    bool ran = false;
    // Attached while the future is still open, so the callback has to wait for the drain and can't
    // run inside Then.
    f.Then([&](const engine::Future<void>&) { ran = true; });
    EXPECT_FALSE(ran);
    Frame();
    EXPECT_TRUE(f.IsCompleted());
    EXPECT_TRUE(ran);
}

TEST_F(DbWriteTest, RefusedWritesWriteNothingAndFaultOnALaterFrame)
{
    struct Case {
        const char* name;
        // Held as a callable so that the write happens inside the loop, after the log lines are
        // cleared, and not while the table is built.
        std::function<engine::Future<void>()> write;
        const char* error;
    };
    auto root = db->Root();
    const std::vector<Case> cases = {
        {"empty inner segment", [&] { return db->Ref("/users//name").SetValue(1); }, "Invalid path"},
        {"missing id as a child", [&] { return root.Child("users").Child("").SetValue(1); }, "Invalid path"},
        {"forbidden character", [&] { return root.Child("a.b").RemoveValue(); }, "Invalid path"},
        {"forbidden key inside a value", [&] { return root.Child("v").SetValue(Json{{"a$", 1}}); }, "Invalid path"},
        {"invalid raw JSON", [&] { return root.Child("v").SetRawJson("{nope"); }, "Invalid JSON"},
        {"update that is not an object", [&] { return root.Child("v").UpdateChildren(Json(3)); }, "Invalid update"},
        {"root has no parent", [&] { return root.Parent().SetValue(1); }, "Invalid path"},
    };
    for (auto& c : cases) {
        // Drops the previous case's lines, so the log check below can be met just by this case's
        // own refusal.
        lines.clear();
        auto f = c.write();
        EXPECT_FALSE(f.IsDone()) << c.name;
        Frame();
        EXPECT_TRUE(f.IsFaulted()) << c.name;
        EXPECT_EQ(f.Error(), c.error) << c.name;
        // The tree starts empty and is not reset between cases, so a single leaked write would
        // show here from then on.
        EXPECT_EQ(Dump("/"), "null") << c.name;
        if (std::string(c.error) != "Invalid JSON") {
            EXPECT_FALSE(lines.empty()) << c.name << ": refusal is logged";
        }
    }
}

TEST_F(DbWriteTest, RawJsonAndValueKinds)
{
    auto r = db->Ref("/raw");
    (void)r.SetRawJson(R"({"b":[true,2.50],"a":"x"})");
    EXPECT_EQ(Dump("/raw"), R"({"a":"x","b":{"0":true,"1":2.5}})");
    (void)db->Ref("/f").SetValue(0.1f);
    // Widening 0.1f to double as it is would print 0.10000000149011612; the stored form has to
    // keep the short decimal.
    EXPECT_EQ(Dump("/f"), "0.1");
    (void)db->Ref("/i").SetValue(int64_t{1} << 40);
    // 2^40 doesn't fit in 32 bits, so a narrowing on the way to storage would show.
    EXPECT_EQ(Dump("/i"), "1099511627776");
    (void)db->Ref("/s").SetValue(std::string_view("sv"));
    EXPECT_EQ(Dump("/s"), R"("sv")");
    (void)db->Ref("/s").SetValue(nullptr);
    EXPECT_EQ(Dump("/s"), "null");
}

TEST_F(DbWriteTest, WriteLogListsEveryWriteWithItsClient)
{
    // A second client on the same core: both write into one tree and one log, told apart by the
    // client name.
    auto bot = db->Connect("bot");
    (void)db->Ref("/a").SetValue(ServerTimestamp{});
    (void)bot->Ref("/b").UpdateChildren(Json{{"x/y", 1}});
    ASSERT_TRUE(core->AdminRemove("/a"));
    auto log = core->WriteLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].client, "client");
    EXPECT_EQ(log[0].path, "/a");
    EXPECT_EQ(log[0].operation, "set");
    // The log keeps the resolved time, not the placeholder that was passed in.
    EXPECT_EQ(log[0].value, Json(kNow));
    EXPECT_EQ(log[1].client, "bot");
    EXPECT_EQ(log[1].operation, "update");
    // An update is logged as one entry with its relative paths as given, not expanded into a
    // nested tree.
    EXPECT_EQ(log[1].value.dump(), R"({"x/y":1})");
    EXPECT_EQ(log[2].client, "admin");
    EXPECT_EQ(log[2].operation, "remove");
}

TEST_F(DbWriteTest, SeedFromAFile)
{
    // The process id keeps test processes running side by side from overwriting each other's seed
    // file.
    auto file = std::filesystem::temp_directory_path() / ("db_seed_" + std::to_string(::getpid()) + ".json");
    {
        // The inner scope closes the stream, so the text is on disk before LoadSeed opens the
        // file.
        std::ofstream out(file);
        out << R"({"config": {"b": 2, "a": [10, 20]}})";
    }
    ASSERT_TRUE(db->LoadSeed(file));
    EXPECT_EQ(Dump("/config"), R"({"a":{"0":10,"1":20},"b":2})");
    {
        std::ofstream out(file);
        out << "{broken";
    }
    auto bad = db->LoadSeed(file);
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.error(), "Invalid JSON");
    EXPECT_EQ(Dump("/config/b"), "2") << "a bad seed leaves the tree";
    std::filesystem::remove(file);
    // With the file gone, loading reports failure through its result, just as broken content does.
    EXPECT_FALSE(db->LoadSeed(file));
}

TEST_F(DbWriteTest, SnapshotReading)
{
    ASSERT_TRUE(core->AdminSet("/u", Json::parse(R"({"name": "N", "10": 1, "2": {"x": true}})")));
    auto f = db->Ref("/u").GetValue();
    EXPECT_FALSE(f.IsDone());
    Frame();
    ASSERT_TRUE(f.IsCompleted());
    const Snapshot& s = f.GetValue();
    EXPECT_EQ(s.Key(), "u");
    EXPECT_TRUE(s.Exists());
    EXPECT_EQ(s.RawJson(), R"({"2":{"x":true},"10":1,"name":"N"})");
    EXPECT_EQ(s.Value(), s.Value()) << "built once and shared";
    std::vector<std::string> keys;
    for (auto& c : s.Children())
        keys.push_back(c.Key());
    EXPECT_EQ(keys, (std::vector<std::string>{"2", "10", "name"}));
    EXPECT_EQ(s.ChildrenCount(), 3u);
    // The argument is a path relative to the snapshot, so one call can look more than one level
    // down.
    EXPECT_TRUE(s.HasChild("2/x"));
    EXPECT_FALSE(s.HasChild("2/y"));
    EXPECT_EQ(s.Child("2/x").Key(), "x");
    EXPECT_EQ(s.Child("name").RawJson(), R"("N")");
    // An empty name gives a snapshot that doesn't exist, not the node itself.
    EXPECT_FALSE(s.Child("").Exists());

    auto missing = db->Ref("/nope/deeper").GetValue();
    Frame();
    ASSERT_TRUE(missing.IsCompleted());
    const Snapshot& n = missing.GetValue();
    EXPECT_FALSE(n.Exists());
    EXPECT_EQ(n.Key(), "deeper");
    // For a missing node Value still points to something, a JSON null, so it can be dereferenced;
    // RawJson is the one that comes back empty.
    ASSERT_TRUE(n.Value());
    EXPECT_TRUE(n.Value()->is_null());
    EXPECT_FALSE(n.RawJson());
    EXPECT_EQ(n.ChildrenCount(), 0u);
}

TEST_F(DbWriteTest, OneShotReadsFaultOrDropWithTheirOwner)
{
    // A second ordering on one query is refused. Like a bad path, it surfaces as a fault on the
    // future, not at the call.
    auto invalidQuery = db->Ref("/a").OrderByKey().OrderByValue().GetValue();
    auto invalidPath = db->Ref("/a//b").GetValue();
    engine::Lifetime owner;
    auto dropped = db->Ref("/a").GetValue(owner);
    owner.Kill();
    Frame();
    EXPECT_EQ(invalidQuery.Error(), "Invalid query");
    EXPECT_EQ(invalidPath.Error(), "Invalid path");
    // The owner died before the drain, so the read is dropped: its future stays open instead of
    // faulting or being cancelled.
    EXPECT_FALSE(dropped.IsDone());
}
