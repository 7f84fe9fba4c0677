#pragma once

#include "EngineFixture.h"

#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/ui/Tween.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace enginetest {

// Stand-ins for the widgets: a colour member with float channels, or an alpha member.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};
class Tinted : public engine::Component {
public:
    Rgba color;
};
class Faded : public engine::Component {
public:
    float alpha = 1;
};

// Runs a job inside the update phase of the next frame, so tests can make tweens in the middle of a frame.
class Driver : public engine::Component {
public:
    std::function<void()> job;
    void Update() override
    {
        if (job)
            std::exchange(job, nullptr)();
    }
};

// A loaded scene with a "Box" (tinted, faded) and a second object, stepped at 60 frames a second.
class TweenTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Tween::Reset();
        engine::Screen::Reset();
        engine::SceneManager::Register("Tweens", [this](engine::Scene& s) {
            auto& b = s.CreateRoot("Box");
            box = b;
            tint = b.AddComponent<Tinted>();
            fader = b.AddComponent<Faded>();
            driver = b.AddComponent<Driver>();
            auto& o = s.CreateRoot("Other");
            other = o;
            otherTint = o.AddComponent<Tinted>();
        });
        engine::SceneManager::LoadScene("Tweens");
        Frames(1);
    }
    void TearDown() override
    {
        engine::Tween::Reset();
        EngineTest::TearDown();
    }

    engine::RectTransform& T() const { return box->transform(); }
    float WorldX() const { return box->transform().position().x; }
    float WorldY() const { return box->transform().position().y; }
    void SetWorldX(float x)
    {
        auto p = T().position();
        p.x = x;
        T().SetPosition(p);
    }

    engine::Ref<engine::GameObject> box;
    engine::Ref<engine::GameObject> other;
    engine::Ref<Tinted> tint;
    engine::Ref<Tinted> otherTint;
    engine::Ref<Faded> fader;
    engine::Ref<Driver> driver;
};

// Seconds of n frames, as the frame loop adds them up.
inline float FramesToSeconds(int n) { return static_cast<float>(n) * static_cast<float>(1.0 / 60.0); }

} // namespace enginetest
