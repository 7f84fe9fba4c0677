#pragma once

#include "EngineFixture.h"

#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiEvents.h"

#include <string>

namespace enginetest {

// A scene with one full-screen canvas on the 1080 x 1920 reference screen (one unit is one pixel), pointer
// routing and layout installed; the pointer is driven through Input as a front end would.
class UiTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Input::Reset();
        engine::UiEvents::Reset();
        engine::Input::Install();
        engine::UiEvents::Install();
        engine::Layout::Install();
        engine::SceneManager::Register("Ui", [this](engine::Scene& s) {
            auto& c = s.CreateRoot("Canvas");
            c.AddComponent<engine::Canvas>();
            c.transform().SetStretch();
            canvas = &c;
        });
        engine::SceneManager::LoadScene("Ui");
        Frames(1);
    }
    void TearDown() override
    {
        engine::UiEvents::Reset();
        engine::Input::Reset();
        EngineTest::TearDown();
    }

    // An image of the given size centred at a screen point, under parent (the canvas by default).
    engine::GameObject& Box(const std::string& name, engine::Vec2 centre, engine::Vec2 size,
                            engine::GameObject* parent = nullptr)
    {
        auto& o = engine::GameObject::Create(name, parent ? *parent : *canvas);
        o.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, size);
        o.transform().SetPosition({centre.x, centre.y, 0});
        o.AddComponent<engine::Image>();
        return o;
    }

    static engine::Vec2 Centre(const engine::GameObject& o) { return o.transform().WorldRect().center(); }

    void Press(engine::Vec2 p)
    {
        engine::Input::PointerDown(p);
        Frames(1);
    }
    void MoveTo(engine::Vec2 p)
    {
        engine::Input::PointerMove(p);
        Frames(1);
    }
    void Release(engine::Vec2 p)
    {
        engine::Input::PointerUp(p);
        Frames(1);
    }
    void Click(engine::Vec2 p)
    {
        Press(p);
        Release(p);
    }

    engine::Ref<engine::GameObject> canvas;
};

} // namespace enginetest
