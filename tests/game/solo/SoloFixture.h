#pragma once

#include "tests/game/foundation/RestFixture.h"

#include "game/drawing/DrawingPadHooks.h"
#include "game/drawing/GuessingOptionsBase.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/DeploymentSettings.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Logger.h"
#include "game/foundation/RestHooks.h"
#include "game/foundation/UtilsDevice.h"
#include "game/modes/solo/SoloCloudApis.h"
#include "game/modes/solo/SoloGamePlayHandler.h"
#include "game/modes/solo/SoloHooks.h"
#include "game/scenes/AppShellRoot.h"
#include "game/scenes/GamePlaySoloScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/json/Json.h"
#include "engine/json/JsonView.h"
#include "services/db/Client.h"
#include "services/db/DbRef.h"
#include "tests/support/FakeRestServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solotest {

inline constexpr const char* kOwnUid = "uid-7";
inline constexpr const char* kOpponentUid = "uidOpp002";

// The solo scene as the game builds it, on the REST client's harness (RestTest: the loopback server as the REST API
// "<server>/api", the game's log file, the player kOwnUid), with the same server as drawing storage
// ("<server>/storage"), the memory database, the app's persistent shell (toasts) and the player "Me" (avatar "12",
// three solo games played). "MainMenu" and "VipPass" are empty scenes, so that a move there can be seen.
class SoloTest : public foundationtest::RestTest {
protected:
    void SetUp() override
    {
        foundationtest::RestTest::SetUp();
        std::ofstream(engine::Assets::Root() / "settings" / "deployment.json")
            << R"({"localCloudUrl": ")" << server.Url("/api") << R"(", "devStorageUrl": ")"
            << server.Url("/storage") << R"("})";
        quillora::DeploymentSettings::Reload();
        ResetHooks();
        quillora::Config::SetNumSoloGamesPlayed(3);
        // The once-per-installation rules popup would cover every lobby; its own test clears this.
        quillora::Config::SetIsSoloRulesPopupShown(true);
        quillora::Globals::MyUser.DisplayName = "Me";
        quillora::Globals::MyUser.AvatarUrl = "12";

        engine::SceneManager::Register(quillora::Constants::SceneName::GamePlaySolo, [this](engine::Scene& scene) {
            if (!shellBuilt_) {
                quillora::scenes::BuildAppShellRoot(scene);
                shellBuilt_ = true;
            }
            quillora::scenes::BuildGamePlaySolo(scene);
        });
        for (const std::string& name : {quillora::Constants::SceneName::MainMenu, quillora::Constants::SceneName::VipPass})
            engine::SceneManager::Register(name, [](engine::Scene& scene) { scene.CreateRoot("Empty"); });
    }

    void TearDown() override
    {
        foundationtest::RestTest::TearDown();
        ResetHooks();
    }

    static void ResetHooks()
    {
        quillora::SoloHooks::Reset();
        quillora::DrawingPadHooks::Reset();
        quillora::GuessingOptionsBase::ResetScreens();
    }

    // Loads the solo scene and lets it start (and any first request or read land).
    void Open()
    {
        app->LoadScene(quillora::Constants::SceneName::GamePlaySolo);
        Settle();
    }
    // Enough frames for a read, a reply and a download that follows them to land.
    void Settle() { app->RunFrames(10); }
    // The lobby's first load: its four lists are polled every 0.5 s, and its spinner goes once all have answered.
    void LobbyLoaded() { app->Advance(0.6); }

    static quillora::SoloGamePlayHandler& Handler() { return *quillora::SoloGamePlayHandler::Instance(); }
    static quillora::SoloCloudApis& Cloud() { return *quillora::SoloCloudApis::Instance(); }
    static quillora::Globals::SoloRoomDetailsHolder& Room() { return quillora::Globals::SoloRoomDetails; }

    services::db::Client& Db() { return dynamic_cast<services::db::Client&>(app->Db()); }
    void Seed(const std::string& path, std::string_view json)
    {
        auto value = engine::ParseJson(json);
        ASSERT_TRUE(value.ok()) << value.error();
        (void)app->Db().Ref(path).SetValue(*value);
        app->RunFrames(1);
    }
    engine::Json DbValue(const std::string& path)
    {
        std::optional<engine::Json> found;
        app->Db().Ref(path).GetValue().Then([&](const engine::Future<services::db::Snapshot>& read) {
            if (read.IsCompleted())
                found = *read.GetValue().Value();
        });
        app->RunFrames(2);
        return found.value_or(engine::Json());
    }
    static void SetMetadata(std::string_view json)
    {
        auto parsed = engine::ParseJson(json);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        quillora::Globals::Metadata = std::make_shared<const engine::Json>(*parsed);
    }

    // Scripts an endpoint of the solo family: ("room1", "guessDone") -> "/api/asyncRooms/room1/guessDone".
    void Api(const std::string& id, const std::string& operation, std::string reply, int status = 200)
    {
        server.On("/api/asyncRooms/" + id + "/" + operation,
                  testsupport::Reply{status, std::move(reply), "application/json", {}});
    }
    std::vector<testsupport::RecordedRequest> PathRequests(const std::string& path) const
    {
        std::vector<testsupport::RecordedRequest> found;
        for (auto& r : server.Requests())
            if (r.path == path)
                found.push_back(r);
        return found;
    }
    std::vector<testsupport::RecordedRequest> ApiRequests(const std::string& id, const std::string& operation) const
    {
        return PathRequests("/api/asyncRooms/" + id + "/" + operation);
    }

    // The containers shown, by name, joined by "+"; "" when none is.
    static std::string ShownContainer()
    {
        auto& h = Handler();
        std::string shown;
        for (const auto* field : {&h.GoContainerRoomJoinOptions, &h.GoContainerMatchMaking, &h.GoContainerSelectWords,
                                  &h.GoContainerDrawingPhase, &h.GoContainerGuessingPhase,
                                  &h.GoContainerClaimDrawReward, &h.GoContainerDrawingNotGuessed})
            if (*field && (*field)->activeSelf())
                shown += (shown.empty() ? "" : "+") + (*field)->name;
        return shown;
    }
    static bool Shown(std::string_view name) { return engine::GameObject::Find(name) != nullptr; }
    static bool SpinnerShown() { return Shown("LoadingSpinner"); }
    static bool Toasted(const std::string& text) { return LogHas("Toast.Show() called for msg: " + text); }

    std::filesystem::path DataFile(const std::string& name) const { return app->DataDir() / name; }
    void WriteDataFile(const std::string& name, const std::string& content) const { (void)WriteFile(name, content); }
    // The data folder's file names, sorted.
    std::vector<std::string> DataFiles() const
    {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(app->DataDir()))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    bool shellBuilt_ = false;
};

// A drawing document as the canvas writes it: stroke texts, then the canvas entry.
inline std::string DocumentWithStrokes(int strokes)
{
    std::string text = "[";
    for (int i = 0; i < strokes; ++i)
        text += "\"{\\\"points\\\":[[" + std::to_string(i) + ",1],[2,3]],\\\"color\\\":\\\"#000000\\\",\\\"thickness\\\":0.1,"
                "\\\"type\\\":\\\"pencil\\\",\\\"totalSeconds\\\":1.5}\",";
    return text + R"({"_canvas":"#ffffff","_canvasImage":"#FFFFFF"}])";
}

} // namespace solotest
