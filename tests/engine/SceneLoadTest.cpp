/*
 * Checks when a scene load takes effect and in what order objects wake and die around it. The
 * fixture registers three small scenes, each a root with one leaf, whose recorders append to one
 * shared journal. A test requests a load, steps frames so that the queued request is carried out,
 * then compares the journal, the active scene or the load count.
 */
#include "EngineFixture.h"

#include "engine/core/Ref.h"

using namespace engine;
using namespace enginetest;

namespace {

class SceneLoadTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        for (const char* name : {"One", "Two", "Three"})
            SceneManager::Register(name, [this, name](Scene& s) {
                auto& root = s.CreateRoot(std::string("Root") + name);
                root.AddComponent<Recorder>(journal);
                GameObject::Create(std::string("Leaf") + name, root).AddComponent<Recorder>(journal);
            });
    }
    std::vector<std::string> journal;
};

TEST_F(SceneLoadTest, LoadHappensAtEndOfFrameAndLastRequestWins)
{
    SceneManager::LoadScene("One");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "");
    SceneManager::LoadScene("Three");
    // Three requests within one frame give a single load, so the count below is 1 and not 3.
    SceneManager::LoadScene("Two");
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Two");
    EXPECT_EQ(SceneManager::LoadCount(), 1u);
    EXPECT_NE(GameObject::Find("RootTwo"), nullptr);
}

TEST_F(SceneLoadTest, UnknownNameIsLoggedAndIgnored)
{
    SceneManager::LoadScene("One");
    Frames(1);
    SceneManager::LoadScene("Nowhere");
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "One");
    EXPECT_EQ(SceneManager::LoadCount(), 1u);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Nowhere"), std::string::npos);
}

TEST_F(SceneLoadTest, UnloadDisablesEverythingBeforeDestroyingAnything)
{
    SceneManager::LoadScene("One");
    Frames(2);
    journal.clear();
    SceneManager::LoadScene("Two");
    Frames(1);
    // Update entries depend on how many frames were stepped, not on the load, so they go before
    // the exact comparison.
    std::erase_if(journal, [](const std::string& e) { return e.starts_with("Update:"); });
    EXPECT_EQ(journal, (std::vector<std::string>{"OnDisable:RootOne", "OnDisable:LeafOne", "OnDestroy:RootOne",
                                                 "OnDestroy:LeafOne", "Awake:RootTwo", "Awake:LeafTwo",
                                                 "OnEnable:RootTwo", "OnEnable:LeafTwo"}));
}

TEST_F(SceneLoadTest, KeptObjectsSurviveLoadsAndReloadRebuildsTheScene)
{
    SceneManager::LoadScene("One");
    Frames(1);
    auto& kept = GameObject::Create("Kept");
    kept.AddComponent<Recorder>(journal);
    DontDestroyOnLoad(kept);
    // A Ref turns false once its object is destroyed, which tells the old "RootOne" from the
    // rebuilt one of the same name.
    Ref<GameObject> keptRef = &kept;
    Ref<GameObject> oldRoot = GameObject::Find("RootOne");

    auto* leaf = GameObject::Find("LeafOne");
    DontDestroyOnLoad(*leaf);  // refused: not a root
    EXPECT_FALSE(problems.empty());

    SceneManager::ReloadCurrentScene();
    Frames(1);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(oldRoot);
    EXPECT_NE(GameObject::Find("RootOne"), nullptr);
    EXPECT_EQ(GameObject::Find("Kept"), keptRef.get());
    EXPECT_EQ(SceneManager::LoadCount(), 2u);
}

TEST_F(SceneLoadTest, SceneLoadedEventComesAfterTheNewSceneWoke)
{
    std::vector<std::string> seen;
    auto sub = SceneManager::SceneLoaded().Add([&](const std::string& name) {
        // Waking writes to the journal, so an empty journal here would mean the event came too
        // early.
        seen.push_back(name + (journal.empty() ? " before wake" : " after wake"));
    });
    SceneManager::LoadScene("One");
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"One after wake"}));
}

} // namespace
