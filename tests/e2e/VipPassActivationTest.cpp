#include "tests/support/RoadTest.h"

#include "backend/db/DbServer.h"
#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/json/JsonView.h"
#include "game/account/CommonCloudApis.h"
#include "game/account/FirebaseLogin.h"
#include "game/account/UserDetails.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsRest.h"
#include "game/foundation/UtilsTime.h"
#include "game/menus/VipPassHandler.h"
#include "game/menus/VipUsers.h"
#include "game/scenes/AppShellRoot.h"
#include "game/scenes/VipPassScene.h"
#include "services/Services.h"
#include "services/auth/Auth.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using quillora::Config;
using quillora::Globals;

// A player with an owned pass starts it on the VIP screen against the backend over loopback; the pass reaches the
// screen through the user record, and another player then learns of it from the backend's database.
class VipPassActivationTest : public testsupport::RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        engine::SceneManager::Register(quillora::Constants::SceneName::VipPass, quillora::scenes::BuildVipPassScene);
        LoadStartScene("E2eBoot", [](engine::Scene& scene, engine::GameObject& account) {
            quillora::scenes::BuildAppShellRoot(scene);
            account.AddComponent<quillora::CommonCloudApis>();
        });
    }

    // Signs in a new guest and registers it; returns its uid.
    std::string RegisterGuest(const std::string& name) { return harness->RegisterGuest(*caller, name); }
};

TEST_F(VipPassActivationTest, AnOwnedPassStartsOnTheScreenAndAnotherPlayerLearnsOfItFromTheDatabase)
{
    const std::string owner = RegisterGuest("Guest 1001");
    ASSERT_FALSE(HasFailure());
    Config::SetIsRegisteredUser(true);
    ServerSet("users/" + owner + "/inactiveVipPasses", 1);
    ASSERT_TRUE(harness->RunUntil([] { return Globals::MyUser.InactiveVipPassesCount == 1; }, 10, "the owned pass"));

    App().LoadScene(quillora::Constants::SceneName::VipPass);
    App().RunFrames(1);
    EXPECT_EQ(App().TextOf("TextPassValidity"), "Valid for 30 days from activation");
    App().Click("BtnActivate");
    App().Click("BtnConfirmActivate");
    ASSERT_TRUE(harness->RunUntil([&] { return App().TextOf("TextToast") == "VIP pass activated"; }, 10,
                                  "the activation reply"));

    // The server's record follows with the pass; the screen shows its expiry when it arrives.
    ASSERT_TRUE(harness->RunUntil([] { return Globals::MyUser.VipPass.IsActive; }, 10, "the pass in the record"));
    const int64_t expiry = Globals::MyUser.VipPass.Expiry;
    const int64_t now = engine::Clock::NowUnixMillis() / 1000;
    EXPECT_GT(expiry, now + 29 * 86400);
    EXPECT_LE(expiry, now + 30 * 86400);
    EXPECT_EQ(App().TextOf("TextPassValidity"), "Expires in " + quillora::Utils::TimestampToRemainingTime(expiry));
    EXPECT_EQ(Globals::MyUser.InactiveVipPassesCount, 0);
    ASSERT_TRUE(harness->RunUntil(
        [] { return engine::GameObject::Find("ContainerPurchaseWithCoinButton") != nullptr; }, 5,
        "the coin button once no pass is left"));
    EXPECT_EQ(engine::GameObject::Find("ContainerActivateButton"), nullptr);

    // Another player asks about the owner: answered once the backend's database has been read.
    services::Services::Auth().SignOut();
    const std::string other = RegisterGuest("Guest 2002");
    ASSERT_NE(other, owner);
    std::optional<quillora::VipPassDetails> answer;
    quillora::VipUsers::GetPassDetails(
        owner, [&](const quillora::VipPassDetails& details, const engine::Json&) { answer = details; });
    EXPECT_FALSE(answer) << "a real player is not known before the read";
    ASSERT_TRUE(harness->RunUntil([&] { return answer.has_value(); }, 10, "the owner's pass from the database"));
    EXPECT_TRUE(answer->IsActive);
    EXPECT_EQ(answer->Expiry, expiry);
}

} // namespace
