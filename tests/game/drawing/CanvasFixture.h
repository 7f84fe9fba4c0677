#pragma once

#include "game/drawing/DrawingPadV2.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Logger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/Color32.h"
#include "engine/gfx/Texture.h"
#include "engine/io/Files.h"
#include "engine/json/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace canvastest {

using engine::Color32;

inline constexpr Color32 kWhite{255, 255, 255, 255};
inline constexpr Color32 kRed{255, 0, 0, 255};
inline constexpr Color32 kBlack{0, 0, 0, 255};
inline constexpr Color32 kBlue{0, 0, 255, 255};

struct PadOptions {
    int screenWidth = 1080;
    int screenHeight = 1920;
    int padSize = 1080;
    bool userDraw = true;
    bool partyMode = false;
};

// A scene with one canvas as the game builds it: a root canvas, the frame image, a holder whose pivot is the
// screen's bottom-left corner, and the pad (a RawImage with a Collider) centred at the pad's local position. The
// pad of a 1080 x 1920 screen covers screen x 0..1080 and y 420..1500, so pixel (x, y) is under screen point
// (x + 0.25, y + 420.25). Screens keep the 9:16 shape of the reference space.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override { Start(PadOptions{}); }
    void TearDown() override
    {
        app_.reset();
        quillora::Globals::Reset();
        quillora::Logger::Reset();
    }

    void Start(const PadOptions& options)
    {
        app_.reset();
        quillora::Globals::Reset();
        quillora::Logger::Reset();
        testsupport::TestApp::Options appOptions;
        appOptions.screenWidth = options.screenWidth;
        appOptions.screenHeight = options.screenHeight;
        app_ = std::make_unique<testsupport::TestApp>(appOptions);
        quillora::Logger::Init();
        // The pad's local position (540, 960) is in the 1080 x 1920 reference space that the canvas scaler maps
        // onto the screen.
        const float scale = static_cast<float>(options.screenWidth) / 1080.0f;
        engine::SceneManager::Register("CanvasTest", [this, options](engine::Scene& scene) {
            auto& root = scene.CreateRoot("Canvas");
            root.AddComponent<engine::Canvas>();
            root.transform().SetStretch();
            auto& frame = engine::GameObject::Create("PadFrame", root);
            frame.transform().SetStretch();
            frame.AddComponent<engine::Image>();
            auto& holder = engine::GameObject::Create("PadHolder", frame);
            holder.transform().SetStretch();
            holder.transform().pivot = {0, 0};
            auto& pad = engine::GameObject::Create("DrawingPadV2", holder);
            pad.AddComponent<engine::RawImage>();
            auto& canvas = pad.AddComponent<quillora::DrawingPadV2>();
            canvas.PadSize = options.padSize;
            canvas.IsUserDrawEnabled = options.userDraw;
            canvas.IsPartyMode = options.partyMode;
            padObject_ = &pad;
        });
        app_->LoadScene("CanvasTest");
        bottom_ = 960 * scale - static_cast<float>(Pad().TexHeight()) / 2;
        left_ = 540 * scale - static_cast<float>(Pad().TexWidth()) / 2;
        subscriptions_.clear();
        subscriptions_.push_back(quillora::DrawingPadV2::LineDataForDrawingPad.Add(
            [this](const engine::Json& line, double start) { handedOff.push_back({line, start}); }));
        subscriptions_.push_back(quillora::DrawingPadV2::LineDataForPartyDrawingPad.Add(
            [this](const engine::Json& line) { handedOffParty.push_back(line); }));
        handedOff.clear();
        handedOffParty.clear();
    }

    quillora::DrawingPadV2& Pad() { return *quillora::DrawingPadV2::Instance(); }
    testsupport::TestApp& App() { return *app_; }
    engine::Texture& Pixels() { return *Pad().CanvasTexture(); }
    Color32 PixelAt(int x, int y) { return Pixels().GetPixel(x, y); }

    // The screen point over canvas pixel (x, y).
    engine::Vec2 At(float x, float y) const { return {left_ + x + 0.25f, bottom_ + y + 0.25f}; }

    void Tap(float x, float y)
    {
        app_->Press(At(x, y));
        app_->Release();
    }
    // Press at the first point, drag through the rest one frame each, release.
    void Stroke(const std::vector<engine::Vec2>& points)
    {
        app_->Press(At(points[0].x, points[0].y));
        for (size_t i = 1; i < points.size(); ++i)
            app_->Drag(At(points[i].x, points[i].y));
        app_->Release();
    }

    // The stroke list's texts.
    std::vector<std::string> StrokeTexts()
    {
        std::vector<std::string> out;
        for (const auto& element : Pad().drawingDataLocalCopy)
            out.push_back(element.is_string() ? element.get<std::string>() : engine::Dump(element));
        return out;
    }
    engine::Json StrokeAt(size_t index)
    {
        auto parsed = engine::ParseJson(StrokeTexts().at(index));
        return parsed ? *parsed : engine::Json();
    }

    std::string AppLog() const
    {
        auto text = engine::Files::ReadAllText(quillora::Logger::LogFilePath());
        return text.ok() ? *text : std::string();
    }
    bool AppLogHas(const std::string& part) const { return AppLog().find(part) != std::string::npos; }

    size_t CountPixels(const std::function<bool(Color32)>& pred)
    {
        size_t n = 0;
        for (Color32 p : Pixels().Pixels())
            n += pred(p) ? 1 : 0;
        return n;
    }

    struct HandOff {
        engine::Json line;
        double start;
    };
    std::vector<HandOff> handedOff;
    std::vector<engine::Json> handedOffParty;

private:
    std::unique_ptr<testsupport::TestApp> app_;
    engine::Ref<engine::GameObject> padObject_;
    std::vector<engine::Subscription> subscriptions_;
    float left_ = 0, bottom_ = 0;
};

} // namespace canvastest
