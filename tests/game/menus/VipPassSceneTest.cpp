/*
 * Drives the VIP pass scene from a user record in the in-memory database and checks what the
 * player sees and what is sent to the server. A test writes the record, lets it be mirrored into
 * Globals, opens the scene and then clicks its buttons. Visible state comes from two sources, the
 * record and the server's replies, and several tests check which one a given element follows. The
 * simulated clock matters too: refreshes, the badge animation and toasts move on when a test
 * advances it.
 */
#include "VipFixture.h"

#include "game/menus/VipEditAvatar.h"
#include "game/menus/VipEditFrame.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/analytics/LocalAnalytics.h"

#include <atomic>
#include <memory>

using namespace quillora;
using menustest::VipTest;

namespace {

// 2026-01-01 00:00 UTC (the harness's start) plus 2 days, 3 hours, 5 minutes and 30 seconds.
constexpr int64_t kExpiry = 1767225600 + 2 * 86400 + 3 * 3600 + 5 * 60 + 30;

// Adds helpers to the shared fixture for the badge, the activation requests and the picker tiles.
// They dereference what Find returns, so the object they read must be on screen.
class VipPassSceneTest : public VipTest {
protected:
    float BadgeScale() const { return Find("ImageValid")->transform().localScale.x; }
    std::vector<testsupport::RecordedRequest> Activations() const { return RequestsTo("/user/uid-7/activateVipPass"); }
    // The tiles under a picker's grid: how many, and which show their selected mark.
    static std::string Tiles(const std::string& grid)
    {
        std::string marks;
        // Tiles waiting to be destroyed are still children of the grid. Counting them would make a
        // refilled grid look as if it held more than its nine tiles.
        for (auto& tile : Find(grid)->children())
            if (!tile->IsDestroyPending())
                marks += tile->transform().Find("ImageSelected")->gameObject().activeSelf() ? '1' : '0';
        return marks;
    }
    // Filters the children as Tiles does, so an index here is the same position as a character in
    // that string. The tap goes to the tile's centre on the screen, so it passes through the same
    // hit testing as a real touch.
    void TapTile(const std::string& grid, int index)
    {
        std::vector<engine::GameObject*> tiles;
        for (auto& tile : Find(grid)->children())
            if (!tile->IsDestroyPending())
                tiles.push_back(tile.get());
        // The cast turns a negative index into a huge number, so this one check covers both ends.
        // On failure it leaves this helper alone, and the calling test goes on.
        ASSERT_LT(static_cast<size_t>(index), tiles.size());
        app->Press(tiles[static_cast<size_t>(index)]->transform().WorldRect().center());
        app->Release();
    }
};

// The active pass ends 2 days, 3 hours, 5 minutes and 30 seconds after the harness's start. The
// text drops the seconds, and those 30 spare ones keep it at "5 minutes" while the frames before
// the check use up a little time.
TEST_F(VipPassSceneTest, TheScreenShowsThePriceValidityBadgeAndTheButtonsOfTheRecord)
{
    const struct {
        const char* what;
        std::string record;
        const char* validity;
        bool badge;
        bool activateButton;
    } cases[] = {
        {"no pass, none owned", R"({"coins": 50})", "Valid for 30 days from activation", false, false},
        {"no pass, two owned", R"({"coins": 50, "inactiveVipPasses": 2})", "Valid for 30 days from activation",
         false, true},
        {"an active pass", R"({"coins": 50, "vipPass": {"expiry": )" + std::to_string(kExpiry) + "}}",
         "Expires in 2 days 3 hours 5 minutes", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        SetRecord(c.record);
        OpenVipPass();
        EXPECT_EQ(app->TextOf("TextPassValidity"), c.validity);
        // With an owned pass the coin button is not shown, so its price label cannot be found and
        // reads as empty text.
        EXPECT_EQ(app->TextOf("TextPassTier1CoinCost"), c.activateButton ? "" : "2000") << "on the coin button";
        EXPECT_EQ(app->TextOf("TextCoinsCount"), "50");
        EXPECT_EQ(Shown("ImageValid"), c.badge);
        EXPECT_EQ(Shown("ContainerActivateButton"), c.activateButton);
        EXPECT_EQ(Shown("ContainerPurchaseWithCoinButton"), !c.activateButton);
        EXPECT_TRUE(Shown("AdvancedDrawingTools"));
        // The list is compared whole, so it fixes the order of the hooks and that each runs once
        // per opening. It is cleared at the top of the loop for that reason.
        EXPECT_EQ(calls, (std::vector<std::string>{"HideBannerAd", "AnimateText TextName"}));
        if (c.badge) {
            // Opening the scene already runs a frame, so the shrinking may have begun; the check
            // therefore allows a little under 3. After 2.1 seconds the scale has come to rest at 3
            // * 0.5 = 1.5.
            EXPECT_GT(BadgeScale(), 2.9f) << "the badge starts at three times its size";
            app->Advance(2.1);
            EXPECT_FLOAT_EQ(BadgeScale(), 1.5f) << "the badge settles at half its first size";
        }
    }
    EXPECT_EQ(Analytics().EventsNamed("VipPassSceneLoaded").size(), 3u);
}

// The price here is a string with a comma, where the fixture's metadata has a number; the label
// must show both kinds unchanged.
TEST_F(VipPassSceneTest, TheCoinBalanceFollowsTheRecordEverySecondAndThePerkFollowsTheSwitch)
{
    SetMetadata(R"({"vipPass": {"pack1": {"coins": "1,500"}}, "featureControl": {"isNewDrawingToolEnabled": false}})");
    SetRecord(R"({"coins": 50})");
    OpenVipPass();
    EXPECT_EQ(app->TextOf("TextPassTier1CoinCost"), "1,500") << "the price as it comes";
    EXPECT_FALSE(Shown("AdvancedDrawingTools"));
    SetRecord(R"({"coins": 900})");
    // The new balance is already in the record at this point. The label catches up at its next
    // one-second refresh, hence the step of a full second.
    app->Advance(1.0);
    EXPECT_EQ(app->TextOf("TextCoinsCount"), "900");
}

// 1999 and 2000 sit on either side of the price of 2000, so having exactly the price is enough.
// Confirming closes the popup, and the request check at the end finds nothing but the device id
// update.
TEST_F(VipPassSceneTest, BuyingWithCoinsAsksForMoreCoinsBelowThePriceAndConfirmsAtIt)
{
    const struct {
        int coins;
        bool enough;
    } cases[] = {{1999, false}, {2000, true}, {2500, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        SetRecord(R"({"coins": )" + std::to_string(c.coins) + "}");
        OpenVipPass();
        app->Click("BtnBuyWithCoins");
        EXPECT_EQ(Shown("PopupNotEnoughCoins"), !c.enough);
        EXPECT_EQ(Shown("PopupConfirmation"), c.enough);
        if (c.enough) {
            app->Click("BtnConfirmBuyWithCoins");
            EXPECT_FALSE(Shown("PopupConfirmation")) << "the confirmation closes";
        }
    }
    EXPECT_TRUE(LogHas("Showing VIP pass purchase confirmation"));
    for (const auto& request : server.Requests())
        EXPECT_EQ(request.path, "/api/user/uid-7/updateDeviceId") << "no purchase is sent";
}

// Runs a refusal and then a success through the same open popup. The refusal must show the
// server's reason, remove the spinner and leave the popup in place, so that the second attempt
// needs just the confirm button.
TEST_F(VipPassSceneTest, ActivationSendsAnEmptyPostAndShowsTheRefusalOrThePass)
{
    server.On("/api/user/uid-7/activateVipPass",
              testsupport::Reply{200, R"({"success": 7, "data": {"reason": "No VIP pass to activate"}})",
                                 "application/json", {}});
    SetRecord(R"({"coins": 10, "inactiveVipPasses": 1})");
    OpenVipPass();
    app->Click("BtnActivate");
    ASSERT_TRUE(Shown("PopupActivatePass"));
    app->Click("BtnConfirmActivate");
    EXPECT_TRUE(Shown("LoadingSpinner"));
    app->RunUntil([&] { return !ToastShown().empty(); }, 5, "the refusal");
    EXPECT_EQ(ToastShown(), "No VIP pass to activate");
    EXPECT_FALSE(Shown("LoadingSpinner"));
    EXPECT_TRUE(Shown("PopupActivatePass")) << "a refusal leaves the scene as it was";
    ASSERT_EQ(Activations().size(), 1u);
    EXPECT_EQ(Activations()[0].method, "POST");
    EXPECT_EQ(Activations()[0].body, "");

    // Lets the refusal's toast disappear. The wait below ends at the first toast it sees, so a
    // leftover one would end it before the second reply arrives.
    app->Advance(4);
    server.On("/api/user/uid-7/activateVipPass", testsupport::Reply{200, kOk, "application/json", {}});
    app->Click("BtnConfirmActivate");
    app->RunUntil([&] { return !ToastShown().empty(); }, 5, "the activation");
    EXPECT_EQ(ToastShown(), "VIP pass activated");
    EXPECT_FALSE(Shown("PopupActivatePass"));
    EXPECT_TRUE(Shown("ImageValid"));
    // The badge reacts to the reply, but the validity text is worked out from the expiry in the
    // record, which the server has not written yet.
    EXPECT_EQ(app->TextOf("TextPassValidity"), "Valid for 30 days from activation") << "the record has not moved";

    // The server's record follows; the buttons are looked at again 1 s after the reply.
    SetRecord(R"({"coins": 10, "inactiveVipPasses": 0, "vipPass": {"expiry": )" + std::to_string(kExpiry) + "}}");
    EXPECT_EQ(app->TextOf("TextPassValidity"), "Expires in 2 days 3 hours 5 minutes");
    // SetRecord takes a few frames, less than the second after which the buttons are checked
    // again, so the old button is still there although the text has changed.
    EXPECT_TRUE(Shown("ContainerActivateButton"));
    app->Advance(1.0);
    EXPECT_FALSE(Shown("ContainerActivateButton"));
    EXPECT_TRUE(Shown("ContainerPurchaseWithCoinButton"));
}

TEST_F(VipPassSceneTest, AnActivationWithAnExpiredTokenIsSentOnceMore)
{
    // The handler holds its own share of the counter, because the server keeps the handler after
    // this test's locals are gone. The first hit gets a 401 and later ones succeed.
    auto hits = std::make_shared<std::atomic<int>>(0);
    server.On("/api/user/uid-7/activateVipPass", [hits](const testsupport::RecordedRequest&) {
        if ((*hits)++ == 0)
            return testsupport::Reply{401, R"({"message":"token expired"})", "application/json", {}};
        return testsupport::Reply{200, kOk, "application/json", {}};
    });
    SetRecord(R"({"inactiveVipPasses": 1})");
    OpenVipPass();
    app->Click("BtnActivate");
    app->Click("BtnConfirmActivate");
    app->RunUntil([&] { return !ToastShown().empty(); }, 5, "the activation");
    EXPECT_EQ(ToastShown(), "VIP pass activated");
    ASSERT_EQ(Activations().size(), 2u);
    // Two requests alone would also fit a blind repeat; the differing headers show that a new
    // token was fetched in between.
    EXPECT_NE(Activations()[1].Header("Authorization-Token"), Activations()[0].Header("Authorization-Token"));
}

TEST_F(VipPassSceneTest, ClosingTheActivationPopupIsCountedAndSendsNothing)
{
    SetRecord(R"({"inactiveVipPasses": 1})");
    OpenVipPass();
    app->Click("BtnActivate");
    app->Click("BtnCloseActivatePopup");
    EXPECT_FALSE(Shown("PopupActivatePass"));
    auto events = Analytics().EventsNamed("VipPassInfoButtonClicked");
    ASSERT_EQ(events.size(), 1u);
    // The event is matched by its last parameter, so adding another one after "data" in the code
    // that logs it would break this check.
    EXPECT_EQ(events[0].parameters.back(), (std::pair<std::string, std::string>{"data", "AsyncDrawingDone"}));
    EXPECT_TRUE(Activations().empty());
}

// An unset target and an empty one both fall back to the main menu. The target is cleared on the
// way back, so a later visit that sets none does not return to a scene from an earlier one.
TEST_F(VipPassSceneTest, BackReturnsToTheSceneThatOpenedItOnceThenToTheMainMenu)
{
    const struct {
        std::optional<std::string> target;
        std::string lands;
    } cases[] = {
        {Constants::SceneName::Profile, Constants::SceneName::Profile},
        {Constants::SceneName::MainMenu, Constants::SceneName::MainMenu},
        {std::nullopt, Constants::SceneName::MainMenu},
        {"", Constants::SceneName::MainMenu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lands);
        Globals::BackTargetSceneForVipPass = c.target;
        OpenVipPass();
        app->Click("BtnBack");
        app->RunFrames(1);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), c.lands);
        EXPECT_EQ(Globals::BackTargetSceneForVipPass, std::nullopt);
    }
}

TEST_F(VipPassSceneTest, TheDetailsAndTheBorderPickerShowTheOwnAvatar)
{
    // Each picture has its own width, so the width tells which was chosen. 200 is the fallback for
    // a missing or not yet downloaded avatar, and "Avatars/0" gets width 1 so that choosing it by
    // mistake would show.
    RegisterPicture("Avatars/10", 10);
    RegisterPicture("Avatars/200", 200);
    RegisterPicture("Avatars/0", 1);
    const struct {
        const char* what;
        const char* avatar;
        bool cached;
        int width;
    } cases[] = {
        {"a built-in avatar", "10", false, 10},
        {"a picture not downloaded yet", "https://pics.example.com/a.png", false, 200},
        {"a downloaded picture", "https://pics.example.com/a.png", true, 33},
        {"none", "", false, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cache is global and outlives the scene. It is emptied per row so that the downloaded
        // picture of one row does not serve the next.
        Globals::UserAvatars.clear();
        if (c.cached)
            Globals::UserAvatars["uid-7"] = engine::Sprite::FromTexture(std::make_shared<engine::Texture>(33, 1));
        SetRecord(R"({"displayName": "Ada L.", "avatarUrl": ")" + std::string(c.avatar) + "\"}");
        OpenVipPass();
        EXPECT_EQ(app->TextOf("TextDisplayName"), "Ada L.");
        EXPECT_EQ(PictureWidth("ImageAvatar"), c.width);
        app->Click("BtnEditAvatarBorder");
        EXPECT_EQ(PictureWidth("ImagePickerAvatar"), c.width);
    }
}

// Opens each picker twice to show that closing forgets an unsaved choice: after tile 7 was tapped,
// the second showing marks the record's own tile again, 4 for borders and 2 for frames.
TEST_F(VipPassSceneTest, APickerShownTwiceKeepsNineTilesWithTheCurrentOneSelected)
{
    for (int id = 0; id < 9; ++id) {
        RegisterPicture("Vip/Avatars/" + std::to_string(id), 100 + id);
        RegisterPicture("Vip/Frames/" + std::to_string(id), 200 + id);
    }
    // The expiry lies 1767500000 - 1767225600 = 274400 seconds, a little over three days, after
    // the harness's start, so the pass is active during the test.
    SetRecord(R"({"vipPass": {"expiry": 1767500000, "avatarBorderId": 4, "frameId": 2}})");
    OpenVipPass();

    const struct {
        const char* open;
        const char* grid;
        const char* close;
        const char* selectedPicture;
        int current;
        int basePicture;
    } pickers[] = {
        {"BtnEditAvatarBorder", "ContainerBorders", "BtnCloseVipEditAvatar", "ImageSelectedAvatarBorder", 4, 100},
        {"BtnEditFrame", "ContainerFrames", "BtnCloseVipEditFrame", "ImageSelectedFrame", 2, 200},
    };
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.grid);
        std::string expected(9, '0');
        expected[static_cast<size_t>(p.current)] = '1';
        for (int showing = 0; showing < 2; ++showing) {
            app->Click(p.open);
            app->RunFrames(1);
            EXPECT_EQ(Tiles(p.grid), expected) << "showing " << showing;
            TapTile(p.grid, 7);
            EXPECT_EQ(Tiles(p.grid), "000000010");
            // Tapping moves the mark but not this picture. For borders it stays at 100 + 4 = 104
            // and for frames at 200 + 2 = 202, even with tile 7 marked.
            EXPECT_EQ(PictureWidth(p.selectedPicture), p.basePicture + p.current)
                << "the picture of the choice when the picker opened";
            app->Click(p.close);
            EXPECT_FALSE(Shown(p.grid));
        }
    }
    EXPECT_TRUE(app->LogContains("setting frame id: 7"));
    EXPECT_EQ(Globals::MyUser.VipPass.AvatarBorderId, 4) << "a choice goes nowhere";
    EXPECT_EQ(Globals::MyUser.VipPass.FrameId, 2);
}

// Drops the recording hooks that the fixture installed, before the scene opens, since the opening
// is what calls them. Without a handler the scene still loads and leaves a log line for each.
TEST_F(VipPassSceneTest, UnsetMenuHooksAreLogged)
{
    VipPassHandler::ResetMenu();
    OpenVipPass();
    EXPECT_TRUE(LogHas("VipPassHandler: nothing handles HideBannerAd"));
    EXPECT_TRUE(LogHas("VipPassHandler: nothing handles AnimateText"));
}

} // namespace
