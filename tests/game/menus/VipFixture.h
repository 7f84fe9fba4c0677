#pragma once

#include "tests/game/foundation/RestFixture.h"

#include "game/account/CommonCloudApis.h"
#include "game/account/UserDetails.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/menus/VipPassHandler.h"
#include "game/menus/VipUsers.h"
#include "game/scenes/AppShellRoot.h"
#include "game/scenes/VipPassScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/SpriteLibrary.h"
#include "engine/gfx/Texture.h"
#include "engine/json/Json.h"
#include "engine/ui/Image.h"
#include "services/db/Client.h"
#include "services/db/Core.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace menustest {

// The VIP screens against a loopback REST server and the in-memory database: the signed-in guest "uid-7" whose
// user record UserDetails mirrors (run-long objects made by "Boot"), the scene "VipPass", empty stand-ins of the
// scenes it goes back to and of the game scenes whose rules the VIP cache reads, and the menu hooks recorded in
// `calls`. The metadata prices a pass at 2000 coins with the new drawing tools on.
class VipTest : public foundationtest::RestTest {
protected:
    void SetUp() override
    {
        RestTest::SetUp();
        if (HasFatalFailure())
            return;
        quillora::VipUsers::Reset();
        quillora::VipPassHandler::ResetMenu();
        quillora::VipPassHandler::Menu.AnimateText = [this](engine::GameObject& text) {
            calls.push_back("AnimateText " + text.name);
        };
        quillora::VipPassHandler::Menu.HideBannerAd = [this] { calls.push_back("HideBannerAd"); };
        server.On("/api/user/uid-7/updateDeviceId", testsupport::Reply{200, kOk, "application/json", {}});
        SetMetadata(R"({"vipPass": {"pack1": {"coins": 2000}}, "featureControl": {"isNewDrawingToolEnabled": true}})");
        quillora::Config::SetIsRegisteredUser(true);

        engine::SceneManager::Register("Boot", [](engine::Scene& scene) {
            quillora::scenes::BuildAppShellRoot(scene);
            auto& account = scene.CreateRoot("Account");
            account.AddComponent<quillora::UserDetails>();
            account.AddComponent<quillora::CommonCloudApis>();
        });
        engine::SceneManager::Register(quillora::Constants::SceneName::VipPass, quillora::scenes::BuildVipPassScene);
        for (const std::string& name :
             {quillora::Constants::SceneName::MainMenu, quillora::Constants::SceneName::Profile,
              quillora::Constants::SceneName::GamePlay, quillora::Constants::SceneName::GamePlaySolo,
              quillora::Constants::SceneName::GamePlayParty})
            engine::SceneManager::Register(name, [](engine::Scene& scene) { scene.CreateRoot("Asker"); });
        app->LoadScene("Boot");
    }

    void TearDown() override
    {
        quillora::VipPassHandler::ResetMenu();
        quillora::VipUsers::Reset();
        engine::SpriteLibrary::Shared().Clear();
        RestTest::TearDown();
    }

    static constexpr const char* kOk = R"({"success":0,"data":{}})";

    static void SetMetadata(std::string_view json)
    {
        quillora::Globals::Metadata = std::make_shared<const engine::Json>(engine::Json::parse(json));
    }

    services::db::Client& DbClient() { return dynamic_cast<services::db::Client&>(app->Db()); }
    services::db::Core& Core() { return DbClient().GetCore(); }

    // The server writes a node; what listens gets it on the next frames.
    void ServerSet(const std::string& path, std::string_view json)
    {
        ASSERT_TRUE(Core().AdminSet(path, engine::Json::parse(json)).ok());
        app->RunFrames(2);
    }
    // The player's record, and the frames for UserDetails to mirror it.
    void SetRecord(std::string_view json)
    {
        ServerSet("/users/uid-7", json);
        app->RunUntil([] { return quillora::Globals::IsUserInfoAvailable; }, 5, "the user record");
    }

    void OpenVipPass()
    {
        app->LoadScene(quillora::Constants::SceneName::VipPass);
        app->RunFrames(1);
    }

    static engine::GameObject* Find(const std::string& name) { return engine::GameObject::Find(name); }
    static bool Shown(const std::string& name) { return Find(name) != nullptr; }
    std::string ToastShown() const { return app->TextOf("TextToast"); }

    // A built-in picture of its own, told apart by its width.
    static const engine::Sprite& RegisterPicture(const std::string& name, int width)
    {
        engine::SpriteLibrary::Shared().Register(
            name, engine::Sprite::FromTexture(std::make_shared<engine::Texture>(width, 1)));
        return *engine::SpriteLibrary::Shared().Get(name);
    }
    // The width of the picture an image shows, 0 for none.
    static int PictureWidth(const std::string& objectName)
    {
        engine::GameObject* object = Find(objectName);
        auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
        return image && image->sprite && image->sprite->texture ? image->sprite->texture->width() : 0;
    }

    std::vector<std::string> calls;
};

} // namespace menustest
