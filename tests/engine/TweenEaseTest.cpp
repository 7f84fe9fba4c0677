/*
 * Pins the easing curves to known values, exact end points and clamping outside 0 to 1, then
 * checks that a tween without an explicit ease follows OutQuad. The curve tests call the easing
 * function directly; only the last test runs frames.
 */
#include "TweenFixture.h"

#include "engine/ui/Ease.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace enginetest;

namespace {

struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

TEST(TweenEaseTest, CurvesAtKnownPoints)
{
    // InBack dips below 0 and OutBack rises above 1, so results inside the range must not be
    // clamped. OutBounce first touches 1 at 1/2.75.
    const EasePoint points[] = {
        {Ease::Linear, 0.25f, 0.25f},      {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 0.2928932f},  {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 1 / 2.75f, 1.0f}, {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.9f, 0.988125f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(p.ease) << " at " << p.t);
        EXPECT_NEAR(ApplyEase(p.ease, p.t), p.expected, 1e-5f);
    }
}

TEST(TweenEaseTest, EveryCurveStartsAndEndsExactlyAndClampsOutside)
{
    // Walks the enum by number, so a curve is covered only if its value lies between Linear and
    // OutElastic.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::OutElastic); ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(ApplyEase(e, 0), 0.0f);
        EXPECT_EQ(ApplyEase(e, 1), 1.0f);
        EXPECT_EQ(ApplyEase(e, -0.5f), 0.0f);
        EXPECT_EQ(ApplyEase(e, 1.5f), 1.0f);
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEaseChangesTheCurve)
{
    float plain = 0, quadIn = 0;
    Tween::Value(box, 0, 1, 0.5f, [&](float v) { plain = v; });
    Tween::Value(box, 0, 1, 0.5f, [&](float v) { quadIn = v; }).Ease(Ease::InQuad);
    // 15 frames are 0.25 s, half of each tween: OutQuad gives 1 - 0.5 * 0.5 = 0.75 and InQuad 0.5
    // * 0.5 = 0.25.
    Frames(15);
    EXPECT_NEAR(plain, 0.75f, 1e-4f);
    EXPECT_NEAR(quadIn, 0.25f, 1e-4f);
}

} // namespace
