/*
 * Pins down when the engine wakes, enables, starts, updates and destroys components, and what
 * lookups, Refs and singletons see along the way. Each test builds a scene through LoadWith, then
 * acts on it directly and advances time with Frames. Recorder components write entries such as
 * "Awake:A" into the fixture's journal, and Take() hands these over and empties it, so a check
 * covers only what happened since the previous one. Whether a Frames call stands between an action
 * and its check is part of what is tested.
 */
#include "EngineFixture.h"

#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

using namespace engine;
using namespace enginetest;

namespace {

class LifecycleTest : public EngineTest {
protected:
    // Components write into this vector by reference, so it has to outlive them and may be emptied
    // but not replaced by another object.
    std::vector<std::string> journal;

    // When this returns, the builder has run and active objects have had Awake and OnEnable, but
    // not Start. A test needs one more Frames(1) to see Start and the first Update. The builder
    // may capture the caller's locals by reference because it runs before the return.
    void LoadWith(std::function<void(Scene&)> builder)
    {
        SceneManager::Register("Test", std::move(builder));
        SceneManager::LoadScene("Test");
        Frames(1);
    }
    // The exchange leaves an empty vector in the same place, so references to the journal held by
    // components stay valid.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

TEST_F(LifecycleTest, ActiveObjectsWakeAtLoadAwakeBeforeAnyOnEnable)
{
    LoadWith([&](Scene& s) {
        auto& a = s.CreateRoot("A");
        a.AddComponent<Recorder>(journal);
        auto& b = GameObject::Create("B", a);
        b.AddComponent<Recorder>(journal);
        auto& hidden = GameObject::Create("Hidden", a);
        hidden.AddComponent<Recorder>(journal);
        // Switching the object off after adding the component still prevents its Awake, because
        // nothing wakes until the builder is done.
        hidden.SetActive(false);
    });
    // Waking takes two passes over the whole scene, parents before children: every Awake first,
    // then every OnEnable. An Awake can thus count on no OnEnable having run yet.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Awake:A", "Awake:B", "OnEnable:A", "OnEnable:B"}));
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Start:A", "Start:B", "Update:A", "Update:B"}));
}

TEST_F(LifecycleTest, InactiveAtLoadWakesAtFirstActivationOnly)
{
    LoadWith([&](Scene& s) {
        auto& root = s.CreateRoot("Root");
        auto& hidden = GameObject::Create("Hidden", root);
        hidden.AddComponent<Recorder>(journal);
        hidden.SetActive(false);
    });
    EXPECT_TRUE(Take().empty());
    auto* hidden = SceneManager::GetActiveScene().roots()[0]->transform().Find("Hidden");
    ASSERT_NE(hidden, nullptr);
    hidden->gameObject().SetActive(true);
    // No frame runs between SetActive and this check: the callbacks run inside the call.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Awake:Hidden", "OnEnable:Hidden"}));
    hidden->gameObject().SetActive(false);
    hidden->gameObject().SetActive(true);
    // Awake is missing from the second activation because it runs once in a component's life,
    // while OnEnable and OnDisable follow every change.
    EXPECT_EQ(Take(), (std::vector<std::string>{"OnDisable:Hidden", "OnEnable:Hidden"}));
    Frames(1);
    // Start comes once, although the object was activated twice before this frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Start:Hidden", "Update:Hidden"}));
}

TEST_F(LifecycleTest, ParentActivationReachesDescendantsAndSettingSameValueDoesNothing)
{
    LoadWith([&](Scene& s) {
        auto& root = s.CreateRoot("Root");
        auto& mid = GameObject::Create("Mid", root);
        GameObject::Create("Leaf", mid).AddComponent<Recorder>(journal);
        mid.SetActive(false);
    });
    auto& mid = *SceneManager::GetActiveScene().roots()[0]->children()[0];
    // The object is already inactive, so the call must not produce a second round of callbacks.
    mid.SetActive(false);
    EXPECT_TRUE(Take().empty());
    // Leaf was never switched off itself. Only its parent held it back, so it wakes as soon as the
    // parent is active.
    mid.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Awake:Leaf", "OnEnable:Leaf"}));
    SceneManager::GetActiveScene().roots()[0]->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"OnDisable:Leaf"}));
}

// Awake depends on the object being active, OnEnable and Start on the component being enabled as
// well. A disabled component on an active object therefore gets Awake alone, however many frames
// pass.
TEST_F(LifecycleTest, DisabledComponentWakesButWaitsForEnableToRunOnEnable)
{
    Recorder* rec = nullptr;
    LoadWith([&](Scene& s) {
        rec = &s.CreateRoot("A").AddComponent<Recorder>(journal);
        rec->SetEnabled(false);
    });
    EXPECT_EQ(Take(), (std::vector<std::string>{"Awake:A"}));
    Frames(2);
    EXPECT_TRUE(Take().empty());
    rec->SetEnabled(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"OnEnable:A"}));
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Start:A", "Update:A"}));
}

TEST_F(LifecycleTest, TemplateCopyWakesAtOnceAndKeepsTemplateName)
{
    LoadWith([&](Scene& s) { s.CreateRoot("Canvas"); });
    auto& canvas = *SceneManager::GetActiveScene().roots()[0];
    // A template is a function that builds the objects under the given parent and returns the root
    // of what it built.
    Template popup = [&](GameObject& parent) -> GameObject& {
        auto& root = GameObject::Create("PopupJoinWithCode", parent);
        root.AddComponent<Recorder>(journal);
        GameObject::Create("Body", root).AddComponent<Recorder>(journal);
        return root;
    };
    auto& copy = Instantiate(popup, canvas);
    EXPECT_EQ(copy.name, "PopupJoinWithCode");
    // Both Awakes come before the first OnEnable, so the copy is woken as a whole after the
    // template has returned, not component by component as each is added.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Awake:PopupJoinWithCode", "Awake:Body", "OnEnable:PopupJoinWithCode",
                                                "OnEnable:Body"}));
    EXPECT_EQ(GameObject::Find("PopupJoinWithCode"), &copy);
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeWakesAtOnceAndStartsNextFrame)
{
    LoadWith([&](Scene& s) { s.CreateRoot("A"); });
    auto& a = *SceneManager::GetActiveScene().roots()[0];
    // Outside a scene builder or a template, AddComponent on an active object runs Awake and
    // OnEnable before it returns.
    a.AddComponent<Recorder>(journal);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Awake:A", "OnEnable:A"}));
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Start:A", "Update:A"}));
}

// A service callback arrives through MainThread::Post, in the frame's posts phase, before that frame's starts:
// whatever it wakes still waits for the next frame for Start and its first Update.
TEST_F(LifecycleTest, WokenByAServiceCallbackStartsInTheNextFrameNotThisOne)
{
    // Each case gives the action to run inside the posted callback and the name of the object
    // whose component it should wake.
    struct Case {
        const char* name;
        std::function<void(GameObject& root)> wake;
        std::string woken;
    };
    const Case cases[] = {
        {"an inactive object activated",
         [](GameObject& root) { root.transform().Find("Hidden")->gameObject().SetActive(true); }, "Hidden"},
        {"a component added", [&](GameObject& root) { root.AddComponent<Recorder>(journal); }, "Root"},
        {"a copy made from a template",
         [&](GameObject& root) {
             Instantiate([&](GameObject& parent) -> GameObject& {
                 auto& copy = GameObject::Create("Copy", parent);
                 copy.AddComponent<Recorder>(journal);
                 return copy;
             }, root);
         },
         "Copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is built afresh for every case, so an object woken or added by one does not
        // show up in the next.
        LoadWith([&](Scene& s) {
            auto& hidden = GameObject::Create("Hidden", s.CreateRoot("Root"));
            hidden.AddComponent<Recorder>(journal);
            hidden.SetActive(false);
        });
        // Drops whatever the load left in the journal, so that the checks below see only the
        // component woken by the callback.
        Take();
        Ref<GameObject> root(SceneManager::GetActiveScene().roots()[0].get());
        // The callback runs in the Frames(1) below, while c and the journal still exist, so
        // capturing those by reference is enough. The Ref is copied into it.
        MainThread::Post([&, root] { c.wake(*root); });
        Frames(1);
        EXPECT_EQ(Take(), (std::vector<std::string>{"Awake:" + c.woken, "OnEnable:" + c.woken}));
        Frames(1);
        EXPECT_EQ(Take(), (std::vector<std::string>{"Start:" + c.woken, "Update:" + c.woken}));
    }
}

// Records its id on each Update, so the journal shows the order in which components were updated.
// The order is set in the constructor, before the component's first frame.
class Ordered : public Component {
public:
    Ordered(std::vector<std::string>& j, std::string id, int order) : journal(j), id(std::move(id))
    {
        executionOrder = order;
    }
    void Update() override { journal.push_back(id); }
    std::vector<std::string>& journal;
    std::string id;
};

TEST_F(LifecycleTest, UpdateFollowsExecutionOrderThenHierarchy)
{
    LoadWith([&](Scene& s) {
        auto& a = s.CreateRoot("A");
        a.AddComponent<Ordered>(journal, "late", 100);
        a.AddComponent<Ordered>(journal, "first", 0);
        s.CreateRoot("B").AddComponent<Ordered>(journal, "second", 0);
        s.CreateRoot("C").AddComponent<Ordered>(journal, "early", -5);
    });
    Frames(1);
    // Lower numbers run first, so -5 comes before 0 and 0 before 100, even though "late" was added
    // first. The two components with order 0 follow the hierarchy, A before B.
    EXPECT_EQ(journal, (std::vector<std::string>{"early", "first", "second", "late"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndRefsTurnNull)
{
    Ref<GameObject> ref;
    Ref<Recorder> child;
    LoadWith([&](Scene& s) {
        auto& a = s.CreateRoot("A");
        a.AddComponent<Recorder>(journal);
        child = &GameObject::Create("Child", a).AddComponent<Recorder>(journal);
        ref = &a;
    });
    Take();
    Destroy(*ref);
    Destroy(*ref);  // twice is harmless
    // Destroy only marks the object. Until the end of the frame its Ref still holds, Find still
    // returns it and no callback has run.
    EXPECT_TRUE(ref);
    EXPECT_TRUE(ref->IsDestroyPending());
    EXPECT_EQ(GameObject::Find("A"), ref.get());
    EXPECT_TRUE(Take().empty());
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child);
    // An object marked before its first Start still gets Start and Update in its last frame. The
    // teardown then runs OnDisable for the object and its child before the first OnDestroy.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Start:A", "Start:Child", "Update:A", "Update:Child", "OnDisable:A",
                                                "OnDisable:Child", "OnDestroy:A", "OnDestroy:Child"}));
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject)
{
    Recorder* rec = nullptr;
    LoadWith([&](Scene& s) { rec = &s.CreateRoot("A").AddComponent<Recorder>(journal); });
    Ref<Recorder> ref = rec;
    Destroy(*rec);
    Frames(1);
    EXPECT_FALSE(ref);
    ASSERT_NE(GameObject::Find("A"), nullptr);
    EXPECT_EQ(GameObject::Find("A")->GetComponent<Recorder>(), nullptr);
}

// Destroys another object from within its own OnDestroy. The Ref is tested first because the
// victim may already be gone by then.
class Spawner : public Component {
public:
    void OnDestroy() override
    {
        if (victim)
            Destroy(*victim);
    }
    Ref<GameObject> victim;
};

// A single frame must remove both objects: a Destroy called while the pass is running is carried
// out in that pass and not left for the next frame.
TEST_F(LifecycleTest, OnDestroyMayDestroyMoreInTheSamePass)
{
    Ref<GameObject> a, b;
    LoadWith([&](Scene& s) {
        a = &s.CreateRoot("A");
        b = &s.CreateRoot("B");
        a->AddComponent<Spawner>().victim = b;
    });
    Destroy(*a);
    Frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

class Solo : public Singleton<Solo> {};

TEST_F(LifecycleTest, SingletonHoldsMostRecentlyWokenAndClearsOnlyForItself)
{
    Solo* first = nullptr;
    LoadWith([&](Scene& s) { first = &s.CreateRoot("One").AddComponent<Solo>(); });
    EXPECT_EQ(Solo::Instance(), first);
    Solo& second = GameObject::Find("One")->AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), &second);
    // The first one no longer holds the instance, so its end must leave the pointer to the second
    // alone.
    Destroy(*first);
    Frames(1);
    EXPECT_EQ(Solo::Instance(), &second);
    Destroy(second);
    Frames(1);
    EXPECT_EQ(Solo::Instance(), nullptr);
}

class Kept : public Singleton<Kept> {};
// With FirstWins the earliest woken component stays the instance while later ones wait. Kept uses
// the default, where the latest takes over.
class Gate : public Singleton<Gate, SingletonPolicy::FirstWins> {};

// A scene's own copy of a component that another object keeps: when the copy goes, the kept one answers again.
TEST_F(LifecycleTest, SingletonPassesToALivingOneWhenItsHolderGoes)
{
    Kept* kept = nullptr;
    Gate* gate = nullptr;
    LoadWith([&](Scene& s) {
        kept = &s.CreateRoot("Kept").AddComponent<Kept>();
        gate = &GameObject::Find("Kept")->AddComponent<Gate>();
    });
    auto& a = GameObject::Find("Kept")->AddComponent<Kept>();
    auto& b = GameObject::Find("Kept")->AddComponent<Kept>();
    auto& lateGate = GameObject::Find("Kept")->AddComponent<Gate>();
    // Kept now has three living components, woken in the order kept, a, b. The instance is b, and
    // as each holder is destroyed it falls back to a and then to kept. Gate goes the other way,
    // from gate to lateGate.
    EXPECT_EQ(Kept::Instance(), &b);
    EXPECT_EQ(Gate::Instance(), gate);
    Destroy(b);
    Frames(1);
    EXPECT_EQ(Kept::Instance(), &a) << "the most recently woken of those left";
    Destroy(a);
    Frames(1);
    EXPECT_EQ(Kept::Instance(), kept);
    Destroy(*gate);
    Frames(1);
    EXPECT_EQ(Gate::Instance(), &lateGate) << "the earliest of those left";
    Destroy(*kept);
    Destroy(lateGate);
    Frames(1);
    EXPECT_EQ(Kept::Instance(), nullptr);
    EXPECT_EQ(Gate::Instance(), nullptr);
}

// B is active itself but sits under an inactive parent, which is enough to hide it from Find and
// FindWithTag. Transform's Find walks a path of names from its own object and does not look at the
// active state.
TEST_F(LifecycleTest, FindSeesActiveObjectsOnlyButTransformFindReachesInactive)
{
    LoadWith([&](Scene& s) {
        auto& root = s.CreateRoot("Root");
        auto& a = GameObject::Create("A", root);
        GameObject::Create("B", a).tag = "Marked";
        a.SetActive(false);
    });
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Marked"), nullptr);
    auto* root = GameObject::Find("Root");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->transform().Find("A/B"), nullptr);
    EXPECT_EQ(root->transform().Find("A/Missing"), nullptr);
    root->transform().Find("A")->gameObject().SetActive(true);
    EXPECT_NE(GameObject::FindWithTag("Marked"), nullptr);
}

} // namespace
