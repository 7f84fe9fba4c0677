#pragma once

#include "game/account/Metadata.h"
#include "game/drawing/BrushColorSelector.h"
#include "game/drawing/DrawingPad.h"
#include "game/drawing/DrawingPadHooks.h"
#include "game/drawing/DrawingPadV2.h"
#include "game/drawing/UtilsColors.h"
#include "game/foundation/Config.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Logger.h"
#include "game/foundation/SceneHandler.h"
#include "game/scenes/AppShellRoot.h"
#include "game/scenes/DrawingPadTemplate.h"
#include "game/scenes/SceneShellTemplate.h"
#include "game/scenes/Widgets.h"

#include "engine/audio/AudioRecorder.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/Texture.h"
#include "engine/io/Files.h"
#include "engine/json/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiEvents.h"
#include "services/db/Client.h"
#include "services/db/Core.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace paneltest {

using engine::Color32;

inline constexpr const char* kUid = "uid-7";
inline constexpr const char* kRoomPath = "/rooms/room-1";
inline constexpr const char* kDrawingPath = "/rooms/room-1/users/uid-7/drawing";

// The drawing screens as the game builds them: "GamePlaySolo" with the solo panel, "GamePlay" with the
// multiplayer panel, each a canvas root with the canvas and the tool panel from the template, a Metadata
// component filled from Globals::Metadata, the scene shell with a shop object on top. The first load also
// builds the app's persistent shell (Toast, SoundManager). The player is "uid-7"; the multiplayer room's path is
// "/rooms/room-1".
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetState();
        app = std::make_unique<testsupport::TestApp>();
        quillora::Logger::Init();
        quillora::Config::SetUid(kUid);
        quillora::Globals::RoomDetails.Path = kRoomPath;
        quillora::Globals::SoloRoomDetails.RoomId = "solo-1";
        quillora::Globals::SoloRoomDetails.WordToGuess = "apple";
        Register(quillora::Constants::SceneName::GamePlaySolo, quillora::DrawingPad::GameMode::Solo);
        Register(quillora::Constants::SceneName::GamePlay, quillora::DrawingPad::GameMode::Multiplayer);
    }

    void TearDown() override
    {
        app.reset();
        engine::SceneManager::Reset(true);
        ResetState();
    }

    static void ResetState()
    {
        quillora::Logger::Reset();
        quillora::Globals::Reset();
        quillora::DrawingPadHooks::Reset();
        quillora::Utils::freeColors.reset();
        engine::AudioRecorder::Clear();
    }

    void Register(const std::string& name, quillora::DrawingPad::GameMode mode)
    {
        engine::SceneManager::Register(name, [this, mode](engine::Scene& scene) {
            if (!shellBuilt_) {
                quillora::scenes::BuildAppShellRoot(scene);
                shellBuilt_ = true;
            }
            auto& services = scene.CreateRoot("Services");
            services.AddComponent<quillora::Metadata>().CacheData();
            auto& canvas = scene.CreateRoot("Canvas");
            canvas.AddComponent<engine::Canvas>();
            canvas.transform().SetStretch();
            objects = quillora::scenes::BuildDrawingPad(canvas, mode);
            auto* shell = quillora::scenes::BuildSceneShell(canvas).GetComponent<quillora::SceneHandler>();
            auto& shop = quillora::scenes::Widgets::Stretched(canvas, "Shop");
            shop.SetActive(false);
            shell->GoShop = shop;
            // Popups park the canvas out of reach while they are open.
            shell->GoDrawingPads.emplace_back(&objects.canvas->gameObject());
        });
    }

    // Loads a drawing screen and lets the panel finish starting (its default buttons come 0.1 s in).
    void Open(const std::string& scene, int gameMode)
    {
        quillora::Globals::CurrentGameMode = gameMode;
        app->LoadScene(scene);
        app->Advance(0.2);
    }
    void OpenSolo() { Open(quillora::Constants::SceneName::GamePlaySolo, quillora::Constants::GameMode::Solo); }
    void OpenMultiplayer()
    {
        Open(quillora::Constants::SceneName::GamePlay, quillora::Constants::GameMode::Multiplayer);
    }

    // Publishes a metadata document, as a load does, before the next scene reads it.
    static void SetMetadata(std::string_view json)
    {
        auto parsed = engine::ParseJson(json);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        quillora::Globals::Metadata = std::make_shared<const engine::Json>(*parsed);
    }
    static void SetColors(std::vector<std::string> colors) { quillora::Globals::MyUser.Colors = std::move(colors); }

    static quillora::DrawingPad& Panel() { return *quillora::DrawingPad::Instance(); }
    static quillora::DrawingPadV2& Canvas() { return *quillora::DrawingPadV2::Instance(); }
    Color32 PixelAt(int x, int y) { return Canvas().CanvasTexture()->GetPixel(x, y); }

    static engine::GameObject* Find(std::string_view name) { return engine::GameObject::Find(name); }
    static bool Shown(std::string_view name) { return Find(name) != nullptr; }
    // Shown and not collapsed to scale 0.
    static bool Visible(std::string_view name)
    {
        engine::GameObject* object = Find(name);
        return object && object->transform().lossyScale().x > 0;
    }

    // A press and release at the object's centre, which must be the topmost hit there.
    void Tap(engine::GameObject& target)
    {
        const engine::Vec2 centre = target.transform().WorldRect().center();
        bool onTarget = false;
        for (engine::GameObject* o = engine::UiEvents::HitTest(centre); o; o = o->parent())
            onTarget = onTarget || o == &target;
        ASSERT_TRUE(onTarget) << "'" << target.name << "' is covered at its centre";
        app->Press(centre);
        app->Release();
    }
    void Tap(std::string_view name) { app->Click(name); }

    // The live swatches under a row ("ContainerBrushColors" or "ScrollViewAllBrushColors"), in shown order.
    static std::vector<quillora::BrushColorSelector*> Swatches(std::string_view row)
    {
        std::vector<quillora::BrushColorSelector*> out;
        engine::GameObject* parent = Find(row);
        if (!parent)
            return out;
        for (const auto& child : parent->children())
            if (!child->IsDestroyPending() && child->activeSelf())
                if (auto* swatch = child->GetComponent<quillora::BrushColorSelector>())
                    out.push_back(swatch);
        return out;
    }
    static std::vector<std::string> Codes(std::string_view row)
    {
        std::vector<std::string> codes;
        for (auto* swatch : Swatches(row))
            codes.push_back(swatch->hexColorCode);
        return codes;
    }
    // The codes whose selection mark is on.
    static std::vector<std::string> Marked(std::string_view row)
    {
        std::vector<std::string> codes;
        for (auto* swatch : Swatches(row))
            if (swatch->GoImageSelected && swatch->GoImageSelected->activeSelf())
                codes.push_back(swatch->hexColorCode);
        return codes;
    }
    void TapColor(const std::string& code, std::string_view row = "ContainerBrushColors")
    {
        for (auto* swatch : Swatches(row))
            if (swatch->hexColorCode == code) {
                Tap(swatch->gameObject());
                return;
            }
        ADD_FAILURE() << "no swatch " << code << " in " << row;
    }

    // Canvas pixel (x, y) is under screen point (x + 0.25, y + 420.25).
    static engine::Vec2 At(float x, float y) { return {x + 0.25f, y + 420.25f}; }
    void Stroke(std::vector<engine::Vec2> points)
    {
        app->Press(At(points[0].x, points[0].y));
        for (size_t i = 1; i < points.size(); ++i)
            app->Drag(At(points[i].x, points[i].y));
        app->Release();
    }
    // A short horizontal line through y.
    void Line(float y) { Stroke({{300, y}, {400, y}, {500, y}}); }

    services::db::Client& Db() { return dynamic_cast<services::db::Client&>(app->Db()); }
    services::db::Core& Core() { return Db().GetCore(); }
    engine::Json DrawingNode() { return Core().Read(kDrawingPath); }

    std::string AppLog() const
    {
        auto text = engine::Files::ReadAllText(quillora::Logger::LogFilePath());
        return text ? *text : std::string();
    }
    bool AppLogHas(std::string_view part) const { return AppLog().find(part) != std::string::npos; }

    static int SoundsPlayed(std::string_view clip)
    {
        int n = 0;
        for (const auto& event : engine::AudioRecorder::Events())
            n += event.clip == clip ? 1 : 0;
        return n;
    }

    std::unique_ptr<testsupport::TestApp> app;
    quillora::scenes::DrawingPadObjects objects;

private:
    bool shellBuilt_ = false;
};

} // namespace paneltest
