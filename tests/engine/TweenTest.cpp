/*
 * Checks single tweens from creation to end: timing, delays, start and end values, loops, killing,
 * replacing, dead targets and callbacks. Tests make tweens on the fixture's objects, step whole
 * frames at 60 a second and compare values at moments worked out by hand. A tween made between
 * frames advances first in the next frame, so n frames mean n advances; one made in a frame's
 * update waits for the frame after. Tables of cases run over the same objects, so an iteration has
 * to restore or read again what the one before it changed.
 */
#include "TweenFixture.h"

#include "engine/core/Time.h"

#include <stdexcept>

using namespace engine;
using namespace enginetest;

namespace {

TEST_F(TweenTest, FirstAdvanceIsTheNextFrameAndCompletionLandsExactlyOnTheTarget)
{
    // Starts at 10, the Value case's own start, because the loop reads the starting value before
    // that tween has written anything.
    float seen = 10;
    // A case makes a tween of the given duration and samples one channel of its target; "to" is
    // the exact final value of that channel.
    struct Case {
        const char* name;
        std::function<TweenHandle(float seconds)> make;
        std::function<float()> read;
        float to;
    };
    const Case cases[] = {
        {"Scale", [&](float s) { return Tween::Scale(box, 2.5f, s); }, [&] { return T().localScale.z; }, 2.5f},
        {"ScaleX", [&](float s) { return Tween::ScaleX(box, 3, s); }, [&] { return T().localScale.x; }, 3},
        {"ScaleY", [&](float s) { return Tween::ScaleY(box, 0.5f, s); }, [&] { return T().localScale.y; }, 0.5f},
        {"MoveX", [&](float s) { return Tween::MoveX(box, 700, s); }, [&] { return WorldX(); }, 700},
        {"MoveY", [&](float s) { return Tween::MoveY(box, 1234, s); }, [&] { return WorldY(); }, 1234},
        {"LocalMove", [&](float s) { return Tween::LocalMove(box, {10, -20, 5}, s); },
         [&] { return T().localPosition().y; }, -20},
        {"AnchorPos", [&](float s) { return Tween::AnchorPos(T(), {-300, 40}, s); },
         [&] { return T().anchoredPosition.x; }, -300},
        {"Color", [&](float s) { return Tween::Color(tint, {0.2f, 0.4f, 0.6f, 0.8f}, s); },
         [&] { return tint->color.g; }, 0.4f},
        {"Fade colour", [&](float s) { return Tween::Fade(tint, 0.25f, s); }, [&] { return tint->color.a; }, 0.25f},
        {"Fade alpha", [&](float s) { return Tween::Fade(fader, 0, s); }, [&] { return fader->alpha; }, 0},
        {"Value", [&](float s) { return Tween::Value(box, 10, 20, s, [&](float v) { seen = v; }); },
         [&] { return seen; }, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int completions = 0;
        TweenHandle h;
        // The job refers to locals of this iteration. It runs once in the next frame and is then
        // cleared, before they go out of scope.
        driver->job = [&] { h = c.make(0.5f).Ease(Ease::Linear).OnComplete([&] { ++completions; }); };
        // Read anew for each case because earlier ones leave the object changed: ScaleX, for
        // example, starts from the 2.5 that Scale left behind.
        const float start = c.read();
        Frames(1);  // made in this frame's update: the tween phase of the same frame leaves it alone
        EXPECT_EQ(c.read(), start);
        EXPECT_TRUE(h.IsActive());
        Frames(1);
        // One advance is 1/60 s of 0.5 s, so 1/30 of the way: a move from 540 to 700 would stand
        // at about 545.33.
        EXPECT_NEAR(c.read(), start + (c.to - start) * FramesToSeconds(1) / 0.5f, 1e-3f);
        // Brings the count to 29 of 30 advances, the last moment at which the tween must still be
        // short of its target.
        Frames(28);
        EXPECT_NE(c.read(), c.to);
        EXPECT_TRUE(h.IsActive());
        EXPECT_EQ(completions, 0);
        Frames(1);  // the 30th advance reaches 0.5 s
        EXPECT_EQ(c.read(), c.to);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(h.IsActive());
        Frames(2);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, StartIsTakenWhenTheDelayEndsAndNothingIsWrittenBefore)
{
    // 0.25 s of delay and 0.5 s of play take 45 frames: 10 + 5 waiting, then 15 + 14 + 1 moving.
    TweenHandle h = Tween::MoveX(box, 700, 0.5f).Delay(0.25f).Ease(Ease::Linear);
    Frames(10);
    EXPECT_EQ(WorldX(), 540);
    SetWorldX(600);  // moved by game code while the tween waits
    Frames(5);       // 15 frames: the delay is over, the tween starts from where the object is now
    EXPECT_NEAR(WorldX(), 600, 1e-3f);
    Frames(15);
    // Half way from 600 to 700. A start taken when the tween was made, at 540, would give 620
    // here.
    EXPECT_NEAR(WorldX(), 650, 1e-3f);
    Frames(14);
    EXPECT_TRUE(h.IsActive());
    Frames(1);
    EXPECT_EQ(WorldX(), 700);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, RelativeAddsTheEndToTheStartAndFromSetsTheStartAtOnce)
{
    struct Case {
        const char* name;
        std::function<TweenHandle()> make;
        float rightAfterMaking;
        float landing;
    };
    // Each case begins with x at 600. From writes its value at once, so x is 300 before a frame
    // has run. Relative then adds 100 to the start that applies: 600 + 100 without From, 300 + 100
    // with it. Without Relative the 100 is the end itself.
    const Case cases[] = {
        {"relative to the position at start", [&] { return Tween::MoveX(box, 100, 0.25f).Relative(); }, 600, 700},
        {"relative to From", [&] { return Tween::MoveX(box, 100, 0.25f).From(300).Relative(); }, 300, 400},
        {"absolute from From", [&] { return Tween::MoveX(box, 100, 0.25f).From(300); }, 300, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetWorldX(600);
        TweenHandle h = c.make();
        EXPECT_NEAR(WorldX(), c.rightAfterMaking, 1e-3f);
        Frames(15);
        EXPECT_EQ(WorldX(), c.landing);
        EXPECT_FALSE(h.IsActive());
    }

    // Every channel of a vector tween.
    T().SetLocalPosition({1, 2, 3});
    // From must replace the position in all three axes, not just the first; the ends are then 5 +
    // 10, 5 + 20 and 5 + 30.
    Tween::LocalMove(box, {10, 20, 30}, 0.25f).From(Vec3{5, 5, 5}).Relative();
    EXPECT_EQ(T().localPosition(), (Vec3{5, 5, 5}));
    Frames(15);
    EXPECT_EQ(T().localPosition(), (Vec3{15, 25, 35}));
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrementalAtTheirBoundariesCompleteAfterTheLast)
{
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        // Values at frames 15, 30 and 45, with 30 frames to a loop, and then the value at the very
        // end.
        float mid0, boundary1, mid1, landing;
    };
    // At frame 30 Restart already shows the next loop's start, 0, while the other types show 10.
    // Incremental shifts its range by 10 per loop, so it passes 15 at frame 45 and lands on 3 * 10
    // = 30.
    const Case cases[] = {
        {"restart", LoopType::Restart, 3, 5, 0, 5, 10},
        {"yoyo odd count ends at the end", LoopType::Yoyo, 3, 5, 10, 5, 10},
        {"yoyo even count ends at the start", LoopType::Yoyo, 2, 5, 10, 5, 0},
        {"incremental", LoopType::Incremental, 3, 5, 10, 15, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float v = -1;
        int completions = 0;
        TweenHandle h = Tween::Value(box, 0, 10, 0.5f, [&](float x) { v = x; })
                            .Ease(Ease::Linear)
                            .Loops(c.loops, c.type)
                            .OnComplete([&] { ++completions; });
        Frames(15);
        EXPECT_NEAR(v, c.mid0, 1e-3f);
        Frames(15);
        EXPECT_NEAR(v, c.boundary1, 1e-3f);
        Frames(15);
        EXPECT_NEAR(v, c.mid1, 1e-3f);
        // 45 frames have run, so this stops one short of the end: with 3 loops 44 more make 89 of
        // 90, with 2 loops 14 more make 59 of 60.
        Frames(30 * c.loops - 46);
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(h.IsActive());
        Frames(1);
        EXPECT_EQ(v, c.landing);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(h.IsActive());
    }
}

TEST_F(TweenTest, EndlessLoopNeverCompletesUntilKilled)
{
    int writes = 0, completions = 0;
    TweenHandle h = Tween::Value(box, 0, 1, 0.1f, [&](float) { ++writes; })
                        .Loops(-1, LoopType::Yoyo)
                        .OnComplete([&] { ++completions; });
    // A loop is 6 frames, so this covers 100 loops. 600 writes mean exactly one write per frame,
    // at the turning points too.
    Frames(600);
    EXPECT_EQ(writes, 600);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(h.IsActive());
    h.Kill();
    Frames(5);
    EXPECT_EQ(writes, 600);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, DestroyedTargetOrOwnerDiesSilentlyAfterItsDestroyFrame)
{
    struct Case {
        const char* name;
        std::function<void()> destroy;
    };
    const Case cases[] = {
        {"the object", [&] { Destroy(*other); }},
        {"the component only", [&] { Destroy(*otherTint); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before must have put the component back, or the tweens below would have no
        // target.
        ASSERT_TRUE(otherTint);
        int writes = 0, completions = 0, lastFrameCompletions = 0;
        TweenHandle value = Tween::Value(otherTint, 0, 1, 0.5f, [&](float) { ++writes; }).OnComplete([&] {
            ++completions;
        });
        TweenHandle fade = Tween::Fade(otherTint, 0, 0.5f).OnComplete([&] { ++completions; });
        // Due exactly in the destroy frame: the target still answers then, so it completes.
        Tween::Value(otherTint, 0, 1, FramesToSeconds(11), [](float) {}).OnComplete([&] { ++lastFrameCompletions; });
        Frames(10);
        EXPECT_EQ(writes, 10);
        // Destroying takes effect at the end of a frame, so the target is still there and the
        // tweens are still active until the next frame has run.
        c.destroy();
        EXPECT_TRUE(value.IsActive());
        Frames(1);  // the destroy frame: written once more, then the component is gone
        EXPECT_EQ(writes, 11);
        EXPECT_EQ(lastFrameCompletions, 1);
        EXPECT_FALSE(otherTint);
        EXPECT_FALSE(value.IsActive());
        EXPECT_FALSE(fade.IsActive());
        // The 0.5 s tweens had 19 frames left, so 60 more would reveal a late write or completion.
        Frames(60);
        EXPECT_EQ(writes, 11);
        EXPECT_EQ(completions, 0);

        // A fresh "Other" for the next case.
        if (!other)
            other = GameObject::Create("Other");
        // Destroying only the component leaves the object alive, so in that case it just gets a
        // new component.
        otherTint = other->AddComponent<Tinted>();
    }
}

TEST_F(TweenTest, KeepsRunningWhileTheTargetIsInactive)
{
    // An inactive target is not a destroyed one: the tween must go on writing and end on time,
    // after 15 frames.
    box->SetActive(false);
    TweenHandle h = Tween::ScaleX(box, 2, 0.25f);
    Frames(15);
    EXPECT_EQ(T().localScale.x, 2);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillCompleteJumpsToTheEndAndCompletes)
{
    struct Case {
        const char* name;
        float delay;
        int loops;
        bool complete;
        float landing;  // -1: wherever it was
        int completions;
    };
    // The scale starts at 1 and the tween is relative by 2, so a full play lands on 3 and two yoyo
    // loops come back to 1. The 1 s delay outlasts the 10 frames run before the kill, so in those
    // cases the tween has not yet taken its start.
    const Case cases[] = {
        {"kill while playing", 0, 1, false, -1, 0},
        {"complete while playing", 0, 1, true, 3, 1},
        {"kill in the delay", 1, 1, false, 1, 0},
        {"complete in the delay takes the start then", 1, 1, true, 3, 1},
        {"complete an even yoyo lands on the start", 0, 2, true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        T().localScale = {1, 1, 1};
        int completions = 0;
        TweenHandle h = Tween::ScaleX(box, 2, 0.5f)
                            .Relative()
                            .Delay(c.delay)
                            .Loops(c.loops, LoopType::Yoyo)
                            .OnComplete([&] { ++completions; });
        Frames(10);
        const float before = T().localScale.x;
        h.Kill(c.complete);
        EXPECT_EQ(T().localScale.x, c.landing < 0 ? before : c.landing);
        EXPECT_EQ(completions, c.completions);
        EXPECT_FALSE(h.IsActive());
        const float after = T().localScale.x;
        // Takes the delayed cases to frame 70, past their 60 frames of delay, so a tween that
        // survived the kill would have begun to move the scale.
        Frames(60);
        EXPECT_EQ(T().localScale.x, after);
        EXPECT_EQ(completions, c.completions);
        h.Kill(true);  // over already: nothing happens
        EXPECT_EQ(completions, c.completions);
    }
}

TEST_F(TweenTest, SamePropertyLaterMadeWinsEachFrameOtherPropertiesRunAlongside)
{
    int completions = 0;
    TweenHandle earlier = Tween::MoveX(box, 700, 0.5f).From(540).Ease(Ease::Linear).OnComplete([&] { ++completions; });
    // From fixes both starts at 540, so neither depends on what the other wrote. Half way through,
    // the earlier tween is at 620 and the later one overwrites that with 470.
    TweenHandle later = Tween::MoveX(box, 400, 0.5f).From(540).Ease(Ease::Linear).OnComplete([&] { ++completions; });
    Tween::ScaleX(box, 2, 0.5f).Ease(Ease::Linear);
    Tween::Fade(tint, 0, 0.5f).Ease(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(WorldX(), 470, 1e-3f);
    EXPECT_NEAR(T().localScale.x, 1.5f, 1e-4f);
    EXPECT_NEAR(tint->color.a, 0.5f, 1e-4f);
    Frames(15);
    EXPECT_EQ(WorldX(), 400);
    EXPECT_EQ(T().localScale.x, 2);
    EXPECT_EQ(tint->color.a, 0);
    EXPECT_EQ(completions, 2);  // both ran to their end; the later one wrote last
}

TEST_F(TweenTest, ReplaceKillsEarlierTweensOnTheSameTargetAndPropertyOnly)
{
    struct Case {
        const char* name;
        std::function<TweenHandle()> earlier;
        std::function<TweenHandle()> later;
        bool killed;
    };
    // Two tweens clash when they write a common part of the same target: world, local and anchored
    // moves share the position, a uniform scale includes the y axis, a colour includes its alpha.
    // Separate axes, components and objects do not clash, and value tweens have no property to
    // compare.
    const Case cases[] = {
        {"same property", [&] { return Tween::MoveX(box, 1, 1); }, [&] { return Tween::MoveX(box, 2, 1); }, true},
        {"world x against local position", [&] { return Tween::MoveX(box, 1, 1); },
         [&] { return Tween::LocalMove(box, {}, 1); }, true},
        {"anchored position against world y (a transform counts as its object)",
         [&] { return Tween::AnchorPos(T(), {}, 1); }, [&] { return Tween::MoveY(box, 1, 1); }, true},
        {"uniform scale against one axis", [&] { return Tween::Scale(box, 2, 1); },
         [&] { return Tween::ScaleY(box, 2, 1); }, true},
        {"colour against its alpha", [&] { return Tween::Color(tint, {}, 1); }, [&] { return Tween::Fade(tint, 0, 1); },
         true},
        {"x against y", [&] { return Tween::MoveX(box, 1, 1); }, [&] { return Tween::MoveY(box, 1, 1); }, false},
        {"scale x against scale y", [&] { return Tween::ScaleX(box, 2, 1); }, [&] { return Tween::ScaleY(box, 2, 1); },
         false},
        {"colour alpha against a group alpha", [&] { return Tween::Fade(tint, 0, 1); },
         [&] { return Tween::Fade(fader, 0, 1); }, false},
        {"another object", [&] { return Tween::MoveX(other, 1, 1); }, [&] { return Tween::MoveX(box, 1, 1); }, false},
        {"value tweens have no property", [&] { return Tween::Value(box, 0, 1, 1, [](float) {}); },
         [&] { return Tween::Value(box, 0, 1, 1, [](float) {}); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No frames run in this loop, so tweens of the previous case would otherwise still be
        // active.
        Tween::Reset();
        TweenHandle a = c.earlier();
        TweenHandle b = c.later().Replace();
        EXPECT_EQ(a.IsActive(), !c.killed);
        EXPECT_TRUE(b.IsActive());
    }

    // Only earlier ones: a looped pulse made first survives a Replace on an older handle.
    Tween::Reset();
    TweenHandle old = Tween::Scale(box, 1.2f, 0.5f);
    TweenHandle pulse = Tween::Scale(box, 1.1f, 0.5f).Loops(-1, LoopType::Yoyo);
    // The order of making decides, not the order of the calls: old was made first, so it may not
    // kill pulse, but pulse may kill old.
    old.Replace();
    EXPECT_TRUE(pulse.IsActive());
    pulse.Replace();
    EXPECT_FALSE(old.IsActive());
    // 30 frames bring the pulse to the end of its first loop, 1.1, the point where the yoyo turns
    // back.
    Frames(30);
    EXPECT_NEAR(T().localScale.x, 1.1f, 1e-3f);  // the pulse alone drives the scale
}

TEST_F(TweenTest, KillAllKillsTheTargetsTweensAndSequencesSilently)
{
    int completions = 0;
    auto done = [&] { ++completions; };
    TweenHandle scale = Tween::Scale(box, 2, 1).OnComplete(done);
    TweenHandle anchor = Tween::AnchorPos(T(), {50, 50}, 1).OnComplete(done);
    TweenHandle fade = Tween::Fade(tint, 0, 1);         // targets the component, not the object
    TweenHandle elsewhere = Tween::MoveX(other, 0, 1);  // another object
    // Only the second step targets box, and it has not begun by frame 10, yet it is enough for the
    // whole sequence to be killed.
    Sequence seq = Tween::Sequence().Append(Tween::ScaleY(other, 2, 1)).Append(Tween::ScaleY(box, 3, 1));
    Frames(10);
    const Vec3 scaleBefore = T().localScale;

    // The three are scale, anchor and the sequence, which counts once. The anchor tween belongs
    // here because it was given the box's own transform.
    EXPECT_EQ(Tween::KillAll(box), 3);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(anchor.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_TRUE(fade.IsActive());
    EXPECT_TRUE(elsewhere.IsActive());
    EXPECT_EQ(Tween::KillAll(box), 0);
    EXPECT_EQ(Tween::KillAll(tint), 1);

    Frames(120);
    // Up to frame 10 the scale was driven by the first tween alone, as the sequence's step on box
    // was due at 1 s. No change after 120 frames shows that both are dead.
    EXPECT_EQ(T().localScale, scaleBefore);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(other->transform().position().x, 0);

    Tween::ScaleX(box, 5, 1);
    // The match works in the other direction too: a reference to the transform finds a tween that
    // was made on the object.
    EXPECT_EQ(Tween::KillAll(Ref<RectTransform>(T())), 1);
}

TEST_F(TweenTest, OnCompleteMayStartATweenOnTheSameObjectAndKillOthers)
{
    TweenHandle second;
    float v = 0;
    TweenHandle victim = Tween::Value(box, 0, 100, 10, [&](float x) { v = x; });
    Tween::ScaleX(box, 2, 0.5f).Ease(Ease::Linear).OnComplete([&] {
        // This runs while the tween phase is under way, so both the new tween and the kill change
        // the set of tweens in the middle of an advance.
        second = Tween::ScaleX(box, 1, 0.5f).Ease(Ease::Linear);
        victim.Kill();
    });
    Frames(30);
    EXPECT_EQ(T().localScale.x, 2);
    EXPECT_TRUE(second.IsActive());
    EXPECT_FALSE(victim.IsActive());
    const float frozen = v;
    Frames(1);  // made in the last frame's tween phase: first advances now, from where the first one landed
    // One of 30 steps from 2 to 1. The new tween must have taken its start after the first one's
    // final write, or it would not begin at 2.
    EXPECT_NEAR(T().localScale.x, 2 - 1.0f / 30, 1e-4f);
    Frames(29);
    EXPECT_EQ(T().localScale.x, 1);
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(v, frozen);
}

TEST_F(TweenTest, NullTargetGivesAHandleThatDoesNothing)
{
    // Each chained setting must accept a handle without a target, including From, which otherwise
    // writes to the target at once.
    TweenHandle h = Tween::Scale(Ref<GameObject>(), 2, 1).Ease(Ease::OutBack).From(0).Loops(3).OnComplete([] {});
    EXPECT_FALSE(h.IsActive());
    h.Kill(true);
    EXPECT_FALSE(Tween::Fade(Ref<Faded>(), 0, 1).IsActive());
    EXPECT_EQ(Tween::KillAll(Ref<GameObject>()), 0);
    Frames(2);
    // A null target is not treated as an error: nothing is logged, either when the handles are
    // made and killed or in the frames after.
    EXPECT_TRUE(problems.empty());
}

TEST_F(TweenTest, ThrowingCallbacksAreLoggedAndTheTweenGoesOn)
{
    int writes = 0;
    Tween::Value(box, 0, 1, 0.1f, [&](float) {
        ++writes;
        throw std::runtime_error("bad setter");
    }).OnComplete([] { throw std::runtime_error("bad completion"); });
    // Made after the throwing tween and due in the same 6 frames, so it completes only if an
    // exception does not cut the tween phase short.
    TweenHandle bystander = Tween::ScaleX(box, 2, 0.1f);
    Frames(6);
    EXPECT_EQ(writes, 6);
    EXPECT_EQ(T().localScale.x, 2);
    EXPECT_FALSE(bystander.IsActive());
    // Six setter calls and one completion each threw once. The setter is still called in every
    // frame after its first throw, and the completion still runs.
    ASSERT_EQ(problems.size(), 7u);
    EXPECT_NE(problems.front().find("bad setter"), std::string::npos);
    EXPECT_NE(problems.back().find("bad completion"), std::string::npos);
}

// The frame loop's reset reaches the tweens through the frame hooks: one owned by something that outlives the
// reset stops all the same.
TEST_F(TweenTest, AppResetStopsEveryTween)
{
    engine::Lifetime owner;
    int calls = 0;
    TweenHandle value = Tween::Value(owner, 0, 1, 1, [&](float) { ++calls; });
    Frames(2);
    ASSERT_TRUE(value.IsActive());
    App::Reset();
    // Only 2 of 60 frames had played, so the tween cannot have become inactive by reaching its
    // end.
    EXPECT_FALSE(value.IsActive());
    const int before = calls;
    Frames(5);
    EXPECT_EQ(calls, before);
}

} // namespace
