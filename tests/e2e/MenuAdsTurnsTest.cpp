/*
 * Plays the main menu as a registered guest against a live backend: a rewarded ad, a turn pack, a
 * room code and the age gate. Tests prepare the server's state with ServerSet, wait until the
 * client's copy in Globals has caught up, click buttons by name and wait for the outcome. Waiting
 * before the click matters, since the menu acts on the client's copy. SetUp builds the account,
 * the metadata and the scenes in the order the menu needs them.
 */
#include "tests/support/RoadTest.h"

#include "backend/db/DbServer.h"
#include "backend/server/HttpServer.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/json/JsonView.h"
#include "engine/ui/InputField.h"
#include "game/account/AdsManager.h"
#include "game/account/CommonCloudApis.h"
#include "game/account/TurnsMetadata.h"
#include "game/account/UserDetails.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsScenes.h"
#include "game/menus/JoinRoomWithCode.h"
#include "game/scenes/AppShellRoot.h"
#include "game/scenes/MainMenuScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace {

using quillora::Config;
using quillora::Globals;
namespace Scene = quillora::Constants::SceneName;

// A registered guest on the main menu against the backend over loopback: the rewarded ad of the footer, a turn
// pack bought with coins, and a room code the server looks up.
class MenuAdsTurnsTest : public testsupport::RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        // The metadata is static and would carry over from an earlier test in the same process.
        quillora::TurnsMetadata::Reset();
        engine::SceneManager::Register(Scene::MainMenu, quillora::scenes::BuildMainMenuScene);
        // The game scenes are replaced by a single empty root, so a test can see which scene was
        // entered without running the game itself.
        for (const std::string& name : {Scene::GamePlay, Scene::GamePlaySolo, Scene::GamePlayParty})
            engine::SceneManager::Register(name, [](engine::Scene& scene) { scene.CreateRoot("StandIn"); });
        // The account services are part of the start scene because the guest is registered before
        // the main menu is loaded.
        LoadStartScene("E2eBoot", [](engine::Scene& scene, engine::GameObject& account) {
            quillora::scenes::BuildAppShellRoot(scene);
            account.AddComponent<quillora::CommonCloudApis>();
        });
        uid = NewRegisteredGuest("Guest 2002");
        // Without a uid the database paths built in the tests would point at no user, so setup
        // ends here.
        ASSERT_FALSE(uid.empty());
        // The menu opens the age gate while no rating is chosen, as the last test shows. Choosing
        // one before the menu loads keeps the gate out of the other tests.
        Config::SetAdContentRating("G");
        // The backend's seed metadata, as the metadata load would give it.
        quillora::TurnsMetadata::MaxCount = 5;
        quillora::TurnsMetadata::Pack1Count = 3;
        quillora::TurnsMetadata::Pack1Cost = 100;
        App().LoadScene(Scene::MainMenu);
        App().RunFrames(2);
    }

    std::string uid;
};

TEST_F(MenuAdsTurnsTest, TheFootersRewardedAdIsPaidByTheServerAndOffersTheNextReward)
{
    // Fixing the offer at 25 coins makes the button text, the popup and the payment exact values
    // to compare.
    ServerSet("users/" + uid + "/nextAdReward", engine::Json{{"coins", 25}});
    ASSERT_TRUE(harness->RunUntil([] { return Globals::MyUser.NextAdRewardItemCount == 25; }, 10, "the offer"));
    ASSERT_TRUE(harness->RunUntil([] { return quillora::AdsManager::Instance()->IsRewardedAdAvailable(); }, 10,
                                  "a rewarded ad"));
    EXPECT_EQ(App().TextOf("TextCurrentRewardCount"), "Get 25");
    // Taken just before the click, so the check is on the gain and does not depend on what a new
    // guest starts with.
    const int coinsBefore = Globals::MyUser.Coins;

    App().Click("BtnWatchRewardedAd");
    // The session flag, the popup and the coins are separate effects of one ad, so each has its
    // own wait and its own failure text.
    ASSERT_TRUE(harness->RunUntil([] { return Globals::IsAdWatchedInThisSession; }, 10, "the reward"));
    ASSERT_TRUE(harness->RunUntil([&] { return App().TextOf("TextRewardAmount") == "25"; }, 10,
                                  "the got-reward popup"));
    ASSERT_TRUE(harness->RunUntil([&] { return Globals::MyUser.Coins == coinsBefore + 25; }, 10, "the coins"));
    // The next offer comes from the reply and the record alike, and the button shows it.
    ASSERT_TRUE(Globals::MyUser.NextAdRewardItemType.has_value());
    // The next offer is not fixed by the test, so the button is compared with the record instead
    // of a number.
    EXPECT_EQ(App().TextOf("TextCurrentRewardCount"), "Get " + std::to_string(Globals::MyUser.NextAdRewardItemCount));
}

TEST_F(MenuAdsTurnsTest, ATurnPackIsBoughtWithCoins)
{
    ServerSet("users/" + uid + "/coins", 500);
    ServerSet("users/" + uid + "/turns", engine::Json{{"count", 2}, {"nextRefillTime", 0}, {"isInfinite", false}});
    // The two writes may arrive in separate updates; clicking after only one could buy with an old
    // balance.
    ASSERT_TRUE(harness->RunUntil(
        [] { return Globals::MyUser.Coins == 500 && Globals::MyUser.Turns.Count == 2; }, 10, "the balances"));
    App().Click("BtnTurns");
    App().RunFrames(1);
    App().Click("BtnBuyPack1");
    // Pack 1 adds 3 turns for 100 coins: 2 + 3 = 5 and 500 - 100 = 400. As 5 is also MaxCount, the
    // fall in coins is what shows a purchase.
    ASSERT_TRUE(harness->RunUntil(
        [] { return Globals::MyUser.Turns.Count == 5 && Globals::MyUser.Coins == 400; }, 10, "the bought turns"));
}

TEST_F(MenuAdsTurnsTest, ARoomCodeIsLookedUpByTheServer)
{
    // The code is planted directly in the database. Its game mode "async" is what leads to the
    // solo scene below.
    ServerSet("server/roomCodes/Z12345", engine::Json{{"gameMode", "async"}});
    App().Click("BtnJoinWithCode");
    App().RunFrames(1);
    // The text is set on the field itself instead of being typed. The click and the frame above
    // must come first, so that the popup can be found.
    engine::GameObject::Find("PopupJoinWithCode")
        ->GetComponent<quillora::JoinRoomWithCode>()
        ->InputRoomCode->SetText("Z12345");
    App().Click("BtnJoin");
    ASSERT_TRUE(harness->RunUntil([] { return quillora::Utils::GetCurrentSceneName() == Scene::GamePlaySolo; }, 10,
                                  "the solo scene"));
    EXPECT_EQ(Globals::SoloRoomDetails.DeepLinkRoomCode, "Z12345");
}

TEST_F(MenuAdsTurnsTest, AnAgeGroupChosenAtTheGateReachesTheRecord)
{
    // SetUp loaded the menu with a rating already chosen, so the choice is cleared and the menu
    // loaded again to bring up the gate.
    Config::SetAdContentRating(quillora::Constants::AdContentRating::NotSelected);
    App().LoadScene(Scene::MainMenu);
    ASSERT_TRUE(harness->RunUntil(
        [] {
            engine::GameObject* gate = engine::GameObject::Find("PopupAgeGate");
            return gate && gate->ActiveInHierarchy();
        },
        10, "the age gate"));
    App().Click("BtnAgeGroupT");
    App().Click("BtnConfirmAge");
    // Read on the server's thread, one read at a time, so that none is still queued when the test ends.
    struct Read {
        // Both flags are atomic because the server's thread writes them while the test's thread
        // polls them.
        std::atomic<bool> pending{false};
        std::atomic<bool> matched{false};
    };
    // Shared with the posted function, so the flags stay alive even if the wait gives up before
    // that function has run.
    auto read = std::make_shared<Read>();
    auto& server = harness->Server();
    ASSERT_TRUE(harness->RunUntil(
        [&] {
            // Pending is looked at first: once it is false, the result of the last read is
            // complete. If that read did not match, the code below posts another.
            if (read->pending)
                return false;
            if (read->matched)
                return true;
            read->pending = true;
            server.Context().http.Post([&server, id = uid, read] {
                const engine::Json rating = server.Context().db.Read("users/" + id + "/contentRating");
                read->matched = engine::JsonView(rating).Text() == "T";
                // Cleared last, after matched is stored; the other way round the test could see an
                // idle read with an old result and end while this function was still writing.
                read->pending = false;
            });
            return false;
        },
        10, "the record's content rating"));
    EXPECT_EQ(Config::AdContentRating(), "T");
    EXPECT_EQ(engine::GameObject::Find("PopupAgeGate"), nullptr) << "the gate closed";
}

} // namespace
