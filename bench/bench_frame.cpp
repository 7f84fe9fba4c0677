// One software-rendered 1080 x 1920 frame of a busy screen: 200 widgets, 50 texts and a 1080 x 1080 canvas.

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/gfx/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace engine;

namespace {

void BuildBusyScreen(Scene& s)
{
    auto& canvas = s.CreateRoot("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.transform().SetStretch();

    auto pad = std::make_shared<Texture>(1080, 1080, Color32{255, 255, 255, 255});
    // Draws a slanted blue band 200 pixels wide that moves right one pixel every four rows: x 350
    // to 549 at y = 200, x 524 to 723 at y = 899. It stays inside the 1080-pixel texture.
    for (int y = 200; y < 900; ++y)
        for (int x = 300 + y / 4; x < 500 + y / 4; ++x)
            pad->SetPixel(x, y, {30, 90, 200, 255});
    auto& canvasImage = GameObject::Create("DrawingCanvas", canvas);
    canvasImage.transform().SetAnchor({0.5f, 0.5f}, {0, 100}, {1080, 1080});
    canvasImage.AddComponent<RawImage>().texture = pad;

    for (int i = 0; i < 200; ++i) {
        auto& w = GameObject::Create("Widget" + std::to_string(i), canvas);
        // Eight columns by 25 rows. The steps of 130 and 72 exceed the 120 x 60 size, so widgets
        // do not overlap each other; the last, i = 199, sits at 970, 1788.
        w.transform().SetAnchor({0, 0}, {static_cast<float>(60 + (i % 8) * 130), static_cast<float>(60 + (i / 8) * 72)},
                                {120, 60});
        auto& image = w.AddComponent<Image>();
        // Every third widget is translucent, 67 of the 200, so the frame mixes blended and opaque
        // fills.
        image.color = {0.2f + (i % 5) * 0.15f, 0.5f, 0.8f, i % 3 == 0 ? 0.6f : 1.0f};
    }
    for (int i = 0; i < 50; ++i) {
        auto& t = GameObject::Create("Text" + std::to_string(i), canvas);
        // Two columns by 25 rows, from 270, 100 to 810, 1780, placed over the same area as the
        // widgets.
        t.transform().SetAnchor({0, 0}, {270.0f + (i % 2) * 540, 100.0f + (i / 2) * 70}, {520, 60});
        auto& text = t.AddComponent<Text>();
        text.fontSize = 36;
        text.color = Color::black;
        text.SetText("Player " + std::to_string(i) + " guessed the word!");
    }
}

// The scene is registered before it is loaded by name, and one step runs before the first render.
// The loop then renders without stepping, so it times drawing of an unchanged scene and no update
// work. App state is reset before and after, to keep this run apart from others in the process.
void BM_RenderBusyFrame(benchmark::State& state)
{
    Log::SetEchoToStderr(false);
    App::Reset();
    Screen::SetSize(1080, 1920);
    SceneManager::Register("Busy", BuildBusyScreen);
    SceneManager::LoadScene("Busy");
    App::Step(1.0 / 60);
    Renderer::RenderFrame();  // first frame lays out texts and fills the glyph cache
    for (auto _ : state) {
        const Texture& fb = Renderer::RenderFrame();
        // Reading the centre pixel gives the rendered frame a use that the optimiser has to keep.
        benchmark::DoNotOptimize(fb.GetPixel(540, 960));
    }
    App::Reset();
}
BENCHMARK(BM_RenderBusyFrame)->Unit(benchmark::kMillisecond);

} // namespace
