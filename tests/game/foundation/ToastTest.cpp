/*
 * These tests follow toasts through simulated time, moved on by app->Advance(). The Toast
 * component lives in the persistent shell of "Init", while the toasts it makes are objects in the
 * current scene's tagged container, so they go when that scene goes. A toast slides in for 0.5 s,
 * starts to hide 3 s after Show() and is gone at 3.5 s. Until the 3 s are over, a mark makes
 * further toasts be dropped.
 */
#include "ShellFixture.h"

#include "game/account/FirebaseManager.h"
#include "game/foundation/RestHooks.h"
#include "game/foundation/Toast.h"

#include "engine/core/RectTransform.h"

#include <gtest/gtest.h>

using namespace quillora;
using namespace foundationtest;

namespace {

class ToastTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Scene("MainMenu");
        // With both flags false the scene has no shell and so no toast container.
        Scene("Bare", nullptr, false, false);
        // Has to be loaded before Show() is used, because this scene brings the Toast instance.
        Load("Init");
    }

    static void Show(const std::string& text) { Toast::Instance()->Show(text); }

    // The toasts under the current scene's container, oldest first.
    static std::vector<engine::GameObject*> Toasts()
    {
        // Stays empty when the scene has no container. Toasts already marked for destruction are
        // not counted.
        std::vector<engine::GameObject*> out;
        if (auto* container = engine::GameObject::FindWithTag("ContainerToast"))
            for (auto& child : container->children())
                if (child->name == "Toast" && !child->IsDestroyPending())
                    out.push_back(child.get());
        return out;
    }
    static engine::Vec2 At(engine::GameObject* toast) { return toast->transform().anchoredPosition; }
};

TEST_F(ToastTest, SlidesInStaysThreeSecondsSlidesOutAndGoes)
{
    Show("Saved!");
    ASSERT_EQ(Toasts().size(), 1u);
    engine::GameObject* toast = Toasts()[0];
    EXPECT_EQ(app->TextOf("Toast"), "Saved!");
    // The toast starts 270 units above its resting place at (0, 0).
    EXPECT_EQ(At(toast), engine::Vec2(0, 270));

    app->Advance(0.5);
    EXPECT_EQ(At(toast), engine::Vec2(0, 0));
    // Shown below the top edge, above the shell's popups and spinner.
    EXPECT_LT(toast->transform().WorldRect().yMax(), 1920.0f);
    EXPECT_GT(toast->transform().WorldRect().yMin(), 1500.0f);

    // 0.5 + 2.5 = 3 s after Show(): hiding has begun, but the object exists until its slide-out
    // ends.
    app->Advance(2.5);
    EXPECT_TRUE(AppLogHas("Toast: HideSelf() called"));
    ASSERT_EQ(Toasts().size(), 1u);
    app->Advance(0.5);
    EXPECT_TRUE(Toasts().empty());
    EXPECT_FALSE(Shown("Toast"));
    EXPECT_TRUE(AppLogHas("INFO: Toast.Show() called for msg: Saved!"));
}

TEST_F(ToastTest, SecondToastWithinThreeSecondsIsDroppedNotQueued)
{
    Show("First");
    app->Advance(2.9);
    Show("Second");
    EXPECT_EQ(app->TextOf("Toast"), "First");
    EXPECT_TRUE(AppLogHas("INFO: Toast in progress. Ignoring new toast."));
    // Long enough for a queued toast to have appeared and hidden again, which would make the
    // HideSelf() count 2.
    app->Advance(10);
    EXPECT_TRUE(Toasts().empty()) << "the dropped text must not show later";
    EXPECT_EQ(AppLogCount("Toast: HideSelf() called"), 1);
}

TEST_F(ToastTest, SceneWithoutContainerDropsTheTextAndTheNextSceneShowsNormally)
{
    Load("Bare");
    Show("Lost");
    EXPECT_TRUE(AppLogHas("ERROR: Toast Container not present in scene."));
    EXPECT_FALSE(Shown("Toast"));

    // No time has passed on purpose here: a text dropped for want of a container must not set the
    // mark.
    Load("MainMenu");
    Show("Found");
    EXPECT_EQ(app->TextOf("Toast"), "Found");
}

TEST_F(ToastTest, NewToastDuringTheSlideOutShowsAndTheSlideOutDestroysOnlyTheOldOne)
{
    Show("Old");
    app->Advance(3.2);  // 0.2 s into the old toast's slide-out
    Show("New");
    auto both = Toasts();
    ASSERT_EQ(both.size(), 2u);
    // A Ref turns false once its object is destroyed, so the old toast can be checked afterwards
    // without touching a dead pointer.
    engine::Ref<engine::GameObject> oldToast(both[0]), newToast(both[1]);

    // The old toast is now at 3.7 s and gone, the new one at 0.5 s and at rest.
    app->Advance(0.5);
    EXPECT_FALSE(oldToast);
    ASSERT_TRUE(newToast);
    EXPECT_EQ(At(newToast.get()), engine::Vec2(0, 0));
    EXPECT_EQ(app->TextOf("Toast"), "New");

    app->Advance(3);
    EXPECT_FALSE(newToast);
}

TEST_F(ToastTest, ToastGoesWithItsSceneAndTheThreeSecondHideOnlyFreesTheMark)
{
    Show("Leaving");
    // The toast goes with the scene, but the mark belongs to the persistent Toast and stays set.
    Load("MainMenu");
    EXPECT_TRUE(Toasts().empty());
    Show("Too soon");
    EXPECT_TRUE(Toasts().empty()) << "the mark holds for the full 3 s";
    app->Advance(3);
    Show("Next");
    EXPECT_EQ(app->TextOf("Toast"), "Next");
}

TEST_F(ToastTest, MessagesOfTheRestClientAndTheBackendCheckShowAsToasts)
{
    RestHooks::Reset();
    RestHooks::Toast("Please check your internet connection");
    EXPECT_EQ(app->TextOf("Toast"), "Please check your internet connection");
    // Lets the first toast finish; its mark would otherwise drop the next message.
    app->Advance(3.5);

    using Status = FirebaseManager::DependencyStatus;
    Scene("Backend", [](engine::GameObject& canvas, SceneHandler*) {
        engine::GameObject::Create("Firebase", canvas).AddComponent<FirebaseManager>().checkDependencies =
            [](engine::Owner) { return engine::Future<Status>::Completed(Status::Missing); };
    });
    Load("Backend");
    app->RunFrames(1);
    EXPECT_EQ(app->TextOf("Toast"), "Required dependencies not available on the device");
}

} // namespace
