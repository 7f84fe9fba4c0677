/*
 * Checks which events database listeners get, in what order and in which frame. Writes through a
 * DbRef or the Core's admin calls queue events for the MemoryDatabase clients on that Core;
 * Frame() drains the main thread, which delivers them, and the callbacks append text to the events
 * list that Take() hands over and empties. A typical test attaches or writes, runs a frame and
 * compares the whole list, so missing, extra and misplaced events show up alike. A dropped
 * ListenerHandle detaches its listener, so handles stay in named variables even where nothing
 * reads them.
 */
#include "engine/core/MainThread.h"
#include "services/db/DbRef.h"
#include "services/db/MemoryDatabase.h"

#include <gtest/gtest.h>

#include <thread>

using engine::Json;
using namespace services::db;

namespace {

using Events = std::vector<std::string>;

class DbListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The main-thread queue is shared by the whole process. Work left over from another test
        // would otherwise run in this test's first frame.
        engine::MainThread::Clear();
        core->SetClock([] { return 1000; });
    }
    void TearDown() override { engine::MainThread::Clear(); }

    void Frame() { engine::MainThread::Drain(); }

    // Records "name:key=json" per event, "name:error=message" per error.
    Database::ValueFn Rec(std::string name)
    {
        // RawJson() is empty for an absent node, which is written here as null. The root has an
        // empty key, so its events read "root:=...".
        return [this, name](const Snapshot& s) { events.push_back(name + ":" + s.Key() + "=" + s.RawJson().value_or("null")); };
    }
    Database::ErrorFn Err(std::string name)
    {
        return [this, name](const DbError& e) { events.push_back(name + ":error=" + e.message); };
    }
    Events Take() { return std::exchange(events, {}); }

    // Must stay ahead of db, which is created from it: members are initialised in the order of
    // their declaration.
    std::shared_ptr<Core> core = std::make_shared<Core>();
    std::shared_ptr<MemoryDatabase> db = MemoryDatabase::Create(core);
    Events events;
};

} // namespace

TEST_F(DbListenerTest, ValueListenerFiresOnAttachThenOnChangesAtOrBelowItsPath)
{
    auto h = db->Ref("/room/state").OnValue({}, Rec("v"));
    EXPECT_TRUE(events.empty()) << "nothing inside the call";
    Frame();
    EXPECT_EQ(Take(), (Events{"v:state=null"})) << "absent node: a null snapshot";

    ASSERT_TRUE(core->AdminSet("/room/state/round", 1));
    ASSERT_TRUE(core->AdminSet("/room/other", 1));  // a sibling: not this listener's business
    Frame();
    EXPECT_EQ(Take(), (Events{R"(v:state={"round":1})"}));

    // Writing a plain number over the parent removes everything below it, so the listener on the
    // child hears null although its own path was never written.
    ASSERT_TRUE(core->AdminSet("/room", 5));  // ancestor overwritten
    Frame();
    EXPECT_EQ(Take(), (Events{"v:state=null"}));

    ASSERT_TRUE(core->AdminSet("/room/state", "x"));
    ASSERT_TRUE(core->AdminSet("/room/state", "y"));
    Frame();
    EXPECT_EQ(Take(), (Events{R"(v:state="x")", R"(v:state="y")"})) << "every intermediate state";
}

TEST_F(DbListenerTest, OwnWritesEchoOnTheNextFrameBeforeTheirCompletion)
{
    auto ref = db->Ref("/a");
    auto h = ref.OnValue({}, Rec("v"));
    Frame();
    Take();
    auto f = ref.SetValue(7);
    // The echo goes out before the completion, so code waiting in Then() can rely on listeners
    // having seen the new value.
    f.Then([this](const engine::Future<void>&) { events.push_back("done"); });
    EXPECT_TRUE(events.empty());
    Frame();
    EXPECT_EQ(Take(), (Events{"v:a=7", "done"}));
}

TEST_F(DbListenerTest, WorkQueuedDuringDeliveryWaitsForTheNextFrame)
{
    // Each value writes the next one: a chain of writes advances one frame per hop.
    auto ref = db->Ref("/n");
    auto h = ref.OnValue({}, [&](const Snapshot& s) {
        int n = s.Exists() ? s.Value()->get<int>() : 0;
        events.push_back(std::to_string(n));
        if (n < 5)
            (void)ref.SetValue(n + 1);
    });
    // The attach event finds no node, so n is 0 and the callback writes 1. That write is queued
    // during delivery and has to wait for the next frame.
    Frame();
    EXPECT_EQ(Take(), (Events{"0"}));
    Frame();
    EXPECT_EQ(Take(), (Events{"1"}));

    // A hand pump leaves the frame's main-thread post behind; that post must not deliver what the pump's own
    // callbacks queued ahead of the next frame.
    db->DeliverPending();
    EXPECT_EQ(Take(), (Events{"2"}));
    // The hand pump delivered 2, and its callback queued 3. The post made when 2 was queued is
    // still waiting in the main thread, so this frame must bring 3 alone and not run on to 4.
    Frame();
    EXPECT_EQ(Take(), (Events{"3"}));
    Frame();
    EXPECT_EQ(Take(), (Events{"4"}));
}

TEST_F(DbListenerTest, RemovedListenersGetNothingMoreNotEvenQueuedEvents)
{
    // The callback removes itself through this variable. That works because the first event waits
    // for a frame: raised inside OnValue, it would find self not yet assigned.
    ListenerHandle self;
    self = db->Ref("/a").OnValue({}, [&](const Snapshot& s) {
        events.push_back("self:" + s.RawJson().value_or("null"));
        self.Remove();
    });
    auto other = db->Ref("/a").OnValue({}, Rec("other"));
    ASSERT_TRUE(core->AdminSet("/a", 1));
    ASSERT_TRUE(core->AdminSet("/a", 2));
    // By now null, 1 and 2 are due for both listeners. The first one removes itself on null, which
    // also cancels the two events already queued for it.
    Frame();
    EXPECT_EQ(Take(), (Events{"self:null", "other:a=null", "other:a=1", "other:a=2"}))
        << "removed inside its first callback; two listeners on one path are independent";

    ASSERT_TRUE(core->AdminSet("/a", 3));
    other.Remove();
    Frame();
    EXPECT_TRUE(Take().empty()) << "removed after the event was queued";

    {
        auto scoped = db->Ref("/a").OnValue({}, Rec("scoped"));
    }
    Frame();
    EXPECT_TRUE(Take().empty()) << "a dropped handle detaches";
    EXPECT_EQ(db->ListenerCount(), 0u);
    EXPECT_EQ(core->ListenerCount(), 0u);
}

TEST_F(DbListenerTest, GoneOwnerIsNeverCalled)
{
    // Held by pointer so that it can end while h and c are still alive. Only the end of the owner,
    // not a dropped handle, can then stop the calls.
    auto owner = std::make_unique<engine::Lifetime>();
    auto h = db->Ref("/a").OnValue(*owner, Rec("v"));
    auto c = db->Ref("/").OnChildAdded(*owner, Rec("c"));
    ASSERT_TRUE(core->AdminSet("/a", 1));
    owner.reset();
    Frame();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(core->ListenerCount(), 0u) << "detached at the first event after the owner went";
}

TEST_F(DbListenerTest, ChildEvents)
{
    ASSERT_TRUE(core->AdminSet("/list", Json::parse(R"({"b": {"n": 2}, "a": {"n": 1}, "10": 0})")));
    auto added = db->Ref("/list").OnChildAdded({}, Rec("added"));
    auto changed = db->Ref("/list").OnChildChanged({}, Rec("changed"));
    auto removed = db->Ref("/list").OnChildRemoved({}, Rec("removed"));
    // The key 10 comes first because integer keys sort before text. Only the added listener hears
    // about children that were there before; the other two get nothing on attaching.
    Frame();
    EXPECT_EQ(Take(), (Events{"added:10=0", R"(added:a={"n":1})", R"(added:b={"n":2})"})) << "existing children in key order";

    ASSERT_TRUE(core->AdminSet("/list/c", true));
    // The write lands two levels below a, but it is reported as a change of the direct child a,
    // with that child's whole new value.
    ASSERT_TRUE(core->AdminSet("/list/a/n/deep", 5));
    ASSERT_TRUE(core->AdminRemove("/list/b"));
    Frame();
    EXPECT_EQ(Take(), (Events{"added:c=true", R"(changed:a={"n":{"deep":5}})", R"(removed:b={"n":2})"}));

    // Removing the parent is reported child by child, in key order, and each event carries the
    // last value the child had.
    ASSERT_TRUE(core->AdminRemove("/list"));
    Frame();
    EXPECT_EQ(Take(), (Events{R"(removed:10=0)", R"(removed:a={"n":{"deep":5}})", "removed:c=true"}));
}

TEST_F(DbListenerTest, EventOrderWithinOneWrite)
{
    ASSERT_TRUE(core->AdminSet("/l", Json::parse(R"({"x": 1, "z": 1, "w": 1})")));
    // Attached in the opposite of the raise order.
    auto value = db->Ref("/l").OnValue({}, Rec("value"));
    auto changed = db->Ref("/l").OnChildChanged({}, Rec("changed"));
    auto added = db->Ref("/l").OnChildAdded({}, Rec("added"));
    auto removed = db->Ref("/l").OnChildRemoved({}, Rec("removed"));
    Frame();
    Take();
    // One update with every kind of change: null removes x and w, v and y are new, and z gets
    // another value. The events come grouped as removed, added, changed and value, in key order
    // within a group, whatever the order of attaching was.
    ASSERT_TRUE(core->AdminUpdate("/l", Json{{"x", nullptr}, {"w", nullptr}, {"y", 2}, {"v", 2}, {"z", 3}}));
    Frame();
    EXPECT_EQ(Take(), (Events{"removed:w=1", "removed:x=1", "added:v=2", "added:y=2", "changed:z=3",
                          R"(value:l={"v":2,"y":2,"z":3})"}));
}

TEST_F(DbListenerTest, QueryWindowRaisesEnterAndLeave)
{
    ASSERT_TRUE(core->AdminSet("/s", Json::parse(R"({"a": {"score": 1}, "b": {"score": 2}, "c": {"score": 3}})")));
    auto q = db->Ref("/s").OrderByChild("score").LimitToFirst(2);
    auto value = q.OnValue({}, Rec("value"));
    auto added = q.OnChildAdded({}, Rec("added"));
    auto changed = q.OnChildChanged({}, Rec("changed"));
    auto removed = q.OnChildRemoved({}, Rec("removed"));
    // These first events follow the order of attaching, so the value comes before the children.
    // For the writes below it comes last.
    Frame();
    EXPECT_EQ(Take(), (Events{R"(value:s={"a":{"score":1},"b":{"score":2}})", R"(added:a={"score":1})",
                          R"(added:b={"score":2})"}));

    // The scores are now c 0, a 1 and b 2, so the first two are c and a. For this query b counts
    // as removed, although it is still in the database.
    ASSERT_TRUE(core->AdminSet("/s/c/score", 0));  // c enters first place, b leaves
    Frame();
    EXPECT_EQ(Take(), (Events{R"(removed:b={"score":2})", R"(added:c={"score":0})",
                          R"(value:s={"c":{"score":0},"a":{"score":1}})"}))
        << "the value keeps query order";

    ASSERT_TRUE(core->AdminSet("/s/b/name", "outside"));  // outside the window
    Frame();
    EXPECT_TRUE(Take().empty());

    ASSERT_TRUE(core->AdminSet("/s/a/name", "inside"));
    Frame();
    EXPECT_EQ(Take(), (Events{R"(changed:a={"name":"inside","score":1})",
                          R"(value:s={"c":{"score":0},"a":{"name":"inside","score":1}})"}));

    // With c gone the window holds a and b. b returns with the name it was given while outside,
    // although that write raised no event.
    ASSERT_TRUE(core->AdminRemove("/s/c"));  // b comes back in
    Frame();
    EXPECT_EQ(Take(), (Events{R"(removed:c={"score":0})", R"(added:b={"name":"outside","score":2})",
                          R"(value:s={"a":{"name":"inside","score":1},"b":{"name":"outside","score":2}})"}));
}

TEST_F(DbListenerTest, MultiPathUpdateRaisesEachAffectedListenerOnce)
{
    auto a = db->Ref("/a").OnValue({}, Rec("a"));
    auto ab = db->Ref("/a/b").OnValue({}, Rec("ab"));
    auto c = db->Ref("/c").OnValue({}, Rec("c"));
    auto d = db->Ref("/d").OnValue({}, Rec("d"));
    auto root = db->Ref("/").OnValue({}, Rec("root"));
    Frame();
    Take();
    (void)db->Root().UpdateChildren(Json{{"a/b", 1}, {"a/x", 2}, {"c", 3}});
    Frame();
    // /a and the root each cover more than one of the written paths, yet each hears a single event
    // with the final state. /d was not touched and stays silent.
    EXPECT_EQ(Take(), (Events{R"(a:a={"b":1,"x":2})", "ab:b=1", "c:c=3", R"(root:={"a":{"b":1,"x":2},"c":3})"}));
}

TEST_F(DbListenerTest, WriteThatChangesNothingRaisesNothing)
{
    ASSERT_TRUE(core->AdminSet("/a", Json::parse(R"({"x": 1, "y": {"z": [1, 2]}})")));
    auto v = db->Ref("/a").OnValue({}, Rec("v"));
    auto c = db->Ref("/a").OnChildChanged({}, Rec("c"));
    Frame();
    Take();
    auto ref = db->Ref("/a");
    // None of these writes alters the tree: an object with the keys 0 and 1 equals the array [1,
    // 2], 1.0 equals 1, removing what is absent does nothing, and an empty object stores nothing.
    std::vector<engine::Future<void>> writes = {
        ref.SetValue(Json::parse(R"({"y": {"z": {"0": 1, "1": 2.0}}, "x": 1.0})")),
        ref.UpdateChildren(Json{{"x", 1}, {"gone", nullptr}}),
        ref.Child("absent").RemoveValue(),
        ref.Child("y/z/1").SetValue(2),
        ref.Child("w").SetValue(Json::object()),
    };
    Frame();
    EXPECT_TRUE(Take().empty());
    for (auto& w : writes)
        EXPECT_TRUE(w.IsCompleted());
}

TEST_F(DbListenerTest, InvalidListenersGetAnErrorAndDetach)
{
    // A wrong path or query does not fail at the call. It reaches the error callback with the next
    // frame, and the listener is gone after that.
    auto badPath = db->Ref("/a//b").OnValue({}, Rec("path"), Err("path"));
    auto badQuery = db->Ref("/a").OrderByKey().LimitToFirst(0).OnChildAdded({}, Rec("query"), Err("query"));
    EXPECT_TRUE(events.empty());
    Frame();
    EXPECT_EQ(Take(), (Events{"path:error=Invalid path", "query:error=Invalid query"}));
    ASSERT_TRUE(core->AdminSet("/a", Json{{"k", 1}}));
    Frame();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(db->ListenerCount(), 0u);
}

TEST_F(DbListenerTest, FailureSwitches)
{
    auto users = db->Ref("/users");
    // The last argument is how many matching writes to refuse, here just the first. Without it the
    // refusal stays until ClearFailures().
    db->FailWrites("/users", "Permission denied", 1);
    auto denied = users.Child("1").SetValue(1);
    auto allowed = users.Child("1").SetValue(2);
    auto sibling = db->Ref("/usersX").SetValue(1);
    Frame();
    EXPECT_EQ(denied.Error(), "Permission denied");
    EXPECT_TRUE(allowed.IsCompleted()) << "the count ran out";
    EXPECT_TRUE(sibling.IsCompleted()) << "prefixes match whole segments";
    EXPECT_EQ(core->Read("/users/1"), Json(2));

    db->FailWrites("/users/2", "Permission denied");
    // The prefix is also matched against paths given as keys of an update: users/2/name lies below
    // /users/2.
    auto viaUpdate = db->Root().UpdateChildren(Json{{"users/2/name", "x"}, {"free", 1}});
    ASSERT_TRUE(core->AdminSet("/users/2/name", "admin")) << "admin writes bypass the switches";
    Frame();
    EXPECT_EQ(viaUpdate.Error(), "Permission denied");
    EXPECT_TRUE(core->Read("/free").is_null()) << "a refused update writes none of its paths";

    db->FailReads("/users", "Read denied");
    auto r1 = users.Child("1").GetValue();
    auto r2 = users.OrderByKey().GetValue();
    auto r3 = db->Ref("/other").GetValue();
    Frame();
    EXPECT_EQ(r1.Error(), "Read denied");
    EXPECT_EQ(r2.Error(), "Read denied") << "until cleared";
    EXPECT_TRUE(r3.IsCompleted());

    db->FailListeners("/users", "Listen denied", 1);
    // l1 uses up the count of one, so l2 attaches normally. It gets its value although reads below
    // /users are still refused, so the read switch does not touch listeners.
    auto l1 = users.OnValue({}, Rec("l1"), Err("l1"));
    auto l2 = users.Child("1").OnValue({}, Rec("l2"), Err("l2"));
    Frame();
    EXPECT_EQ(Take(), (Events{"l1:error=Listen denied", "l2:1=2"}));

    db->ClearFailures();
    // Without ClearFailures() the write would still meet the refusal on /users/2, and the read
    // below it the one on /users.
    auto w = users.Child("2/name").SetValue("y");
    auto r = users.Child("1").GetValue();
    Frame();
    EXPECT_TRUE(w.IsCompleted());
    EXPECT_TRUE(r.IsCompleted());
}

TEST_F(DbListenerTest, DroppedConnectionCancelsEveryListener)
{
    auto a = db->Ref("/a").OnValue({}, Rec("a"), Err("a"));
    auto b = db->Ref("/b").OnChildAdded({}, Rec("b"), Err("b"));
    Frame();
    Take();
    db->DropConnection("Disconnected");
    // Written after the drop but before the frame: the listeners hear their error and nothing of
    // this value.
    ASSERT_TRUE(core->AdminSet("/a", 1));
    Frame();
    EXPECT_EQ(Take(), (Events{"a:error=Disconnected", "b:error=Disconnected"}));
    EXPECT_EQ(core->ListenerCount(), 0u);
}

TEST_F(DbListenerTest, ClientsOnOneCoreSeeEachOthersWrites)
{
    auto bot = db->Connect("bot");
    auto mine = db->Ref("/room").OnValue({}, Rec("mine"));
    auto theirs = bot->Ref("/room").OnValue({}, Rec("theirs"));
    Frame();
    Take();

    (void)bot->Ref("/room/turn").SetValue("bot");
    EXPECT_EQ(db->PendingCount(), 1u);
    EXPECT_EQ(bot->PendingCount(), 2u) << "its own echo and its completion";
    db->DeliverPending();  // each client drains its own queue
    EXPECT_EQ(Take(), (Events{R"(mine:room={"turn":"bot"})"}));
    bot->DeliverPending();
    EXPECT_EQ(Take(), (Events{R"(theirs:room={"turn":"bot"})"}));

    bot->FailWrites("/", "Permission denied");
    auto f = db->Ref("/room/turn").SetValue("me");
    Frame();
    EXPECT_TRUE(f.IsCompleted()) << "switches belong to one client";
    EXPECT_EQ(Take(), (Events{R"(mine:room={"turn":"me"})", R"(theirs:room={"turn":"me"})"}));

    // The handle called theirs is still held, so it is the closed connection that removes the
    // listener. The one left belongs to db.
    bot.reset();  // a closed connection takes its listeners along
    EXPECT_EQ(core->ListenerCount(), 1u);
}

TEST_F(DbListenerTest, AdminWritesFromAnotherThreadDeliverOnTheMainThread)
{
    auto mainThread = std::this_thread::get_id();
    // Tells MainThread which thread is the main one before another thread starts to write.
    engine::MainThread::BindToCurrentThread();
    std::vector<std::thread::id> seenOn;
    auto h = db->Ref("/srv").OnChildAdded({}, [&](const Snapshot&) { seenOn.push_back(std::this_thread::get_id()); });
    std::thread server([&] {
        for (int i = 0; i < 50; ++i)
            (void)core->AdminSet("/srv/" + std::to_string(i), i);
    });
    // After the join all 50 writes have been made and only their delivery is left for the frame.
    server.join();
    EXPECT_TRUE(seenOn.empty());
    Frame();
    ASSERT_EQ(seenOn.size(), 50u);
    for (auto id : seenOn)
        EXPECT_EQ(id, mainThread);
}
