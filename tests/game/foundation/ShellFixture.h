#pragma once

#include "game/foundation/Globals.h"
#include "game/foundation/Logger.h"
#include "game/foundation/SceneHandler.h"
#include "game/scenes/AppShellRoot.h"
#include "game/scenes/SceneShellTemplate.h"
#include "game/scenes/Widgets.h"

#include "engine/audio/AudioRecorder.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "services/Services.h"
#include "services/analytics/LocalAnalytics.h"
#include "services/device/LocalDevice.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace foundationtest {

// A headless app with the game's log open and fresh run-time state. Scenes are made with Scene(): a full-screen
// canvas "Canvas" holding "BtnPlay" (a button that counts its clicks), whatever the test adds, and the scene shell
// on top. The first scene loaded, "Init", also carries the app's persistent shell (Toast and SoundManager).
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        quillora::Globals::Reset();
        quillora::Logger::Reset();
        engine::AudioRecorder::Clear();
        app = std::make_unique<testsupport::TestApp>();
        quillora::Logger::Init();
        Scene("Init", nullptr, true);
    }

    void TearDown() override
    {
        app.reset();
        engine::SceneManager::Reset(true);
        quillora::Logger::Reset();
        quillora::Globals::Reset();
        engine::AudioRecorder::Clear();
    }

public:
    // Registers a scene. extra adds objects under the canvas and may change the shell; withShell false makes a
    // scene with no shell at all (no spinner, no popups, no toast container).
    void Scene(const std::string& name,
               std::function<void(engine::GameObject& canvas, quillora::SceneHandler* shell)> extra = nullptr,
               bool withAppShell = false, bool withShell = true)
    {
        engine::SceneManager::Register(name, [this, extra, withAppShell, withShell](engine::Scene& s) {
            if (withAppShell)
                quillora::scenes::BuildAppShellRoot(s);
            engine::GameObject& canvas = s.CreateRoot("Canvas");
            canvas.AddComponent<engine::Canvas>();
            canvas.transform().SetStretch();
            engine::GameObject& play = quillora::scenes::Widgets::Button(
                canvas, "BtnPlay", {0.5f, 0.5f}, {0, -300}, {400, 150}, engine::Color::black, "TextPlay", "Play", 40);
            subscriptions.push_back(play.GetComponent<engine::Button>()->onClick.Add([this] { ++playClicks; }));
            quillora::SceneHandler* shell = nullptr;
            if (withShell)
                shell = quillora::scenes::BuildSceneShell(canvas).GetComponent<quillora::SceneHandler>();
            if (extra)
                extra(canvas, shell);
        });
    }

    void Load(const std::string& name) { app->LoadScene(name); }

    std::string AppLog() const
    {
        auto text = engine::Files::ReadAllText(quillora::Logger::LogFilePath());
        return text.ok() ? *text : std::string("<no log file>");
    }
    bool AppLogHas(const std::string& part) const { return AppLog().find(part) != std::string::npos; }
    int AppLogCount(const std::string& part) const
    {
        const std::string log = AppLog();
        int n = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + part.size()))
            ++n;
        return n;
    }

    static quillora::SceneHandler& Shell() { return *quillora::SceneHandler::Instance(); }
    static engine::GameObject* Find(const std::string& name) { return engine::GameObject::Find(name); }
    static bool Shown(const std::string& name) { return Find(name) != nullptr; }

    services::analytics::LocalAnalytics& Analytics() { return app->Analytics(); }
    services::device::LocalDevice& Device()
    {
        return dynamic_cast<services::device::LocalDevice&>(services::Services::Device());
    }

    std::unique_ptr<testsupport::TestApp> app;
    int playClicks = 0;
    std::vector<engine::Subscription> subscriptions;
};

} // namespace foundationtest
