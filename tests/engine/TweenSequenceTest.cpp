/*
 * Checks how a sequence lays its steps on one timeline, how it loops and dies, and how it treats
 * killed or late steps. Tests build sequences from ordinary tweens, step frames at 60 a second and
 * compare object state at moments worked out by hand. Durations are whole numbers of frames, 0.25
 * s being 15, so the frame in which a step ends can be checked exactly.
 */
#include "TweenFixture.h"

#include "engine/core/Time.h"

using namespace engine;
using namespace enginetest;

namespace {

class TweenSequenceTest : public TweenTest {
protected:
    // Notes "name@n", n counting the sequence's frames (its first advance is frame 1).
    std::function<void()> Note(std::string name)
    {
        // madeInFrame is read when the callback fires, not when the note is made, so a test must
        // set it before stepping frames.
        return [this, name] { events.push_back(name + "@" + std::to_string(Time::frameCount() - madeInFrame)); };
    }
    uint64_t madeInFrame = 0;
    std::vector<std::string> events;
};

TEST_F(TweenSequenceTest, AppendJoinInsertIntervalAndCallbackLayOutOneTimeline)
{
    madeInFrame = Time::frameCount();
    Sequence seq = Tween::Sequence(box)
                       .Append(Tween::MoveX(box, 600, 0.5f).Ease(Ease::Linear).OnComplete(Note("moveX")))     // 0 - 0.5
                       .Join(Tween::ScaleX(box, 2, 0.25f).Ease(Ease::Linear).OnComplete(Note("scaleX")))     // 0 - 0.25
                       .AppendInterval(0.25f)                                                                 // 0.5 - 0.75
                       .AppendCallback(Note("callback"))                                                      // 0.75
                       .Insert(0.2f, Tween::Fade(tint, 0, 0.5f).Ease(Ease::Linear).OnComplete(Note("fade")))  // 0.2 - 0.7
                       .Append(Tween::MoveY(box, 1000, 0.5f).Ease(Ease::Linear).OnComplete(Note("moveY")));   // 0.75 - 1.25
    EXPECT_EQ(WorldX(), 540);
    Frames(1);
    EXPECT_NEAR(WorldX(), 542, 1e-3f);
    EXPECT_EQ(tint->color.a, 1);
    Frames(26);  // 0.45 s
    // The fade began at 0.2 s, so at 0.45 s it is 0.25 s into its 0.5 s and alpha is half way to
    // 0. The scale ended at frame 15 and rests on its target.
    EXPECT_NEAR(tint->color.a, 0.5f, 1e-4f);
    EXPECT_EQ(T().localScale.x, 2);
    Frames(18);  // 0.75 s: the last move has just started from where the object is
    EXPECT_EQ(WorldX(), 600);
    EXPECT_NEAR(WorldY(), 960, 1e-3f);
    Frames(15);
    // 0.25 s into the last move, half way from 960 to 1000.
    EXPECT_NEAR(WorldY(), 980, 1e-3f);
    Frames(14);
    EXPECT_TRUE(seq.IsActive());
    Frames(1);
    EXPECT_EQ(WorldY(), 1000);
    EXPECT_FALSE(seq.IsActive());
    // Each number is the end time times 60: the fade ends at 0.2 + 0.5 = 0.7 s, which is frame 42.
    EXPECT_EQ(events, (std::vector<std::string>{"scaleX@15", "moveX@30", "fade@42", "callback@45", "moveY@75"}));
}

TEST_F(TweenSequenceTest, DiesSilentlyWhenAStepTargetOrItsOwnerIsDestroyed)
{
    struct Case {
        const char* name;
        bool ownedByOther;
    };
    const Case cases[] = {
        {"a step's target", false},
        {"the sequence's owner", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        T().localScale = {1, 1, 1};
        int calls = 0;
        TweenHandle step = Tween::ScaleX(box, 3, 0.5f).OnComplete([&] { ++calls; });
        // In the first case otherTint is the target of the second step; in the second case it only
        // owns the sequence, whose steps use box and tint. Destroying it must end the sequence
        // either way, even though the fade, due at 0.5 s, has not begun by frame 10.
        Sequence seq = Tween::Sequence(c.ownedByOther ? Owner(otherTint) : Owner())
                           .Append(step)
                           .Append(Tween::Fade(c.ownedByOther ? tint : otherTint, 0, 0.5f))
                           .AppendCallback([&] { ++calls; });
        Frames(10);
        Destroy(*otherTint);
        Frames(1);  // still playing in the destroy frame
        const float frozen = T().localScale.x;
        EXPECT_GT(frozen, 1);
        EXPECT_FALSE(seq.IsActive());
        EXPECT_FALSE(step.IsActive());
        // 90 frames are 1.5 s, more than the whole 1 s timeline, so a surviving step or callback
        // would show.
        Frames(90);
        EXPECT_EQ(T().localScale.x, frozen);
        EXPECT_EQ(calls, 0);
        otherTint = other->AddComponent<Tinted>();
    }
}

TEST_F(TweenSequenceTest, LoopsReplayEveryStepFromItsFirstStart)
{
    struct Case {
        int loops;
        int callsAfterTenPlays;
    };
    for (const auto& c : {Case{2, 2}, Case{-1, 10}}) {
        SCOPED_TRACE(c.loops);
        Tween::Reset();
        T().localScale = {1, 1, 1};
        int calls = 0;
        Sequence seq = Tween::Sequence()
                           .Append(Tween::ScaleX(box, 2, 0.25f).Ease(Ease::Linear))
                           .AppendCallback([&] { ++calls; })
                           .Loops(c.loops);
        Frames(15);  // end of the first play: the callback ran and the next play starts over
        EXPECT_EQ(calls, 1);
        EXPECT_NEAR(T().localScale.x, 1, 1e-4f);
        // 6 of 15 frames give 1.4 only if the step replays from its first start, 1. With a start
        // taken again at 2, a tween to 2 would not move at all.
        Frames(6);
        EXPECT_NEAR(T().localScale.x, 1.4f, 1e-4f);
        Frames(9);
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(seq.IsActive(), c.loops < 0);
        // The endless sequence has already wrapped to scale 1 in this frame, so only the finite
        // one rests at 2.
        if (c.loops > 0) {
            EXPECT_EQ(T().localScale.x, 2);
        }
        // 150 frames in all, which is ten plays of 15 frames.
        Frames(120);
        EXPECT_EQ(calls, c.callsAfterTenPlays);
        seq.Kill();
        Frames(30);
        EXPECT_EQ(calls, c.callsAfterTenPlays);
        EXPECT_FALSE(seq.IsActive());
    }
}

TEST_F(TweenSequenceTest, AKilledStepIsSkippedAndAStartedSequenceRefusesNewSteps)
{
    float v = 0;
    TweenHandle skipped = Tween::ScaleX(box, 2, 0.25f);
    Sequence seq = Tween::Sequence().Append(skipped).Append(Tween::Value(box, 0, 1, 0.25f, [&](float x) { v = x; }));
    EXPECT_TRUE(skipped.IsActive());
    // The killed step keeps its 0.25 s slot: the value step still runs from 0.25 s to 0.5 s and
    // ends at frame 30.
    skipped.Kill();
    Frames(1);
    EXPECT_EQ(T().localScale.x, 1);
    EXPECT_EQ(v, 0);  // the value step still waits for its time

    TweenHandle late = Tween::ScaleY(box, 2, 0.25f);
    seq.Append(late);
    EXPECT_EQ(problems.size(), 1u);
    Frames(29);
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(T().localScale.y, 2);  // refused, so it played on its own
}

} // namespace
