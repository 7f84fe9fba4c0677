/*
 * Exercises the shell object that opens and closes a scene's popups, shop, spinner and mail link.
 * The setup registers three scenes: one full, one with just the template's objects and one without
 * a shell, and the tests start in the full one. Loading another scene replaces the shell, so tests
 * call Shell() afresh and don't keep a reference across a Load. Results are read from object
 * visibility, Globals, the log and the recorded device and analytics calls.
 */
#include "ShellFixture.h"

#include "game/foundation/Config.h"
#include "game/foundation/PopupBase.h"
#include "game/foundation/PopupGotReward.h"

#include "engine/ui/UiEvents.h"
#include "services/ads/LocalAds.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace quillora;
using namespace foundationtest;

namespace {

// Works as a prefab in function form: it builds a new popup under the given parent and returns it,
// so calling it twice gives two separate objects.
engine::GameObject& BuildFriendsList(engine::GameObject& parent)
{
    auto& popup = scenes::Widgets::Stretched(parent, "PopupFriendsList");
    popup.AddComponent<PopupBase>();
    return popup;
}

// "Lobby" has every popup and panel of the shell; "Plain" has only what the shell template builds.
class SceneHandlerTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Scene("Lobby", [](engine::GameObject& canvas, SceneHandler* shell) {
            // The objects start inactive, so a later Shown() result can be put down to the show
            // call under test.
            auto hidden = [&](const char* name) -> engine::GameObject& {
                auto& o = scenes::Widgets::Stretched(canvas, name);
                o.SetActive(false);
                return o;
            };
            shell->GoShop = hidden("Shop");
            shell->ContainerAdBreak = hidden("AdBreak");
            shell->GoPopupNotEnoughCoins = hidden("PopupNotEnoughCoins");
            shell->GoPopupGotReward = hidden("PopupGotReward");
            shell->GoPopupDailyRewards = hidden("DailyRewards");
            shell->PrefabFriendsList = BuildFriendsList;
        });
        Scene("Plain");
        Scene("Bare", nullptr, false, false);
        Load("Init");
        Load("Lobby");
    }
};

// Showing the spinner is not counted: two shows followed by one hide leave it hidden. Code that
// overlaps two loading steps therefore loses the spinner at the first hide.
TEST_F(SceneHandlerTest, SpinnerSwallowsPressesAndOneHideHidesItAfterTwoShows)
{
    Shell().ShowLoading();
    Shell().ShowLoading();
    // The press is aimed at the middle of the play button, so it would count as a click if the
    // spinner did not cover it.
    engine::Vec2 play = Find("BtnPlay")->transform().WorldRect().center();
    EXPECT_EQ(engine::UiEvents::HitTest(play)->name, "LoadingSpinner");
    app->Press(play);
    app->Release();
    EXPECT_EQ(playClicks, 0);

    Shell().HideLoading();
    EXPECT_FALSE(Shown("LoadingSpinner"));
    app->Click("BtnPlay");
    EXPECT_EQ(playClicks, 1);
}

TEST_F(SceneHandlerTest, ShowAndHideOperationsTable)
{
    struct Case {
        const char* object;
        std::function<void(SceneHandler&)> show;
        std::function<void(SceneHandler&)> hide;
    };
    // A null hide function marks a row where just the opening is checked; the loop tests for it
    // before calling.
    const Case cases[] = {
        {"Shop", [](SceneHandler& s) { s.ShowShop(); }, [](SceneHandler& s) { s.HideShop(); }},
        {"PopupNotEnoughCoins", [](SceneHandler& s) { s.ShowPopupNotEnoughCoins(); },
         [](SceneHandler& s) { s.HidePopupNotEnoughCoins(); }},
        {"PopupGotReward", [](SceneHandler& s) { s.ShowPopupGotReward(250); },
         [](SceneHandler& s) { s.HidePopupGotReward(); }},
        {"DailyRewards", [](SceneHandler& s) { s.ShowDailyRewards(); }, nullptr},
        {"AdBreak", [](SceneHandler& s) { s.ShowAdBreak(); }, nullptr},
        {"PopupQuestion",
         [](SceneHandler& s) { s.AskQuestion("T", "M", 1, "OK", "", Constants::PopupType::GenericMessage); },
         [](SceneHandler& s) { s.HidePopupQuestion(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        c.show(Shell());
        EXPECT_TRUE(Shown(c.object));
        if (c.hide) {
            c.hide(Shell());
            EXPECT_FALSE(Shown(c.object));
        }
    }
    // The amount from the got-reward row outlives the hiding of its popup, as hiding does not
    // reset it.
    EXPECT_EQ(Globals::CurrentRewardAmount, 250);
    EXPECT_EQ(Analytics().EventsNamed("ShopShown").size(), 1u);
}

TEST_F(SceneHandlerTest, ItemsShopOpensAfterATenthOfASecondAndClosingClearsThePageMarks)
{
    Shell().ShowItemsShop();
    EXPECT_TRUE(Globals::IsItemsToBeShownInShop);
    // These two steps bracket the delay. At 60 frames a second, five frames take about 0.083 s,
    // still short of 0.1 s, and a further 0.02 s brings it to about 0.103 s. A different frame
    // length would need different numbers.
    app->RunFrames(5);
    EXPECT_FALSE(Shown("Shop"));
    app->Advance(0.02);
    EXPECT_TRUE(Shown("Shop"));

    Globals::IsColorsToBeShownInShop = true;
    Globals::IsEmojisToBeShownInShop = true;
    Globals::CurrentGameMode = Constants::GameMode::Solo;
    // All three page marks are set by now, so this shows that closing clears them together, not
    // just the one for the page that was opened.
    Shell().ShopClosed();
    EXPECT_FALSE(Globals::IsItemsToBeShownInShop);
    EXPECT_FALSE(Globals::IsColorsToBeShownInShop);
    EXPECT_FALSE(Globals::IsEmojisToBeShownInShop);
}

// A second call does not reuse the first popup. Both copies stay under the parent, and
// NumPopupsActive counts them both.
TEST_F(SceneHandlerTest, RunTimePopupsAreCopiesUnderTheDynamicParent)
{
    Shell().ShowFriendsList();
    Shell().ShowFriendsList();
    auto& parent = *Shell().GoDynamicallyAddedObjects;
    ASSERT_EQ(parent.children().size(), 2u);
    EXPECT_EQ(parent.children()[1]->name, "PopupFriendsList");
    EXPECT_EQ(Globals::NumPopupsActive, 2);

    // A missing template has to leave the list of children untouched and log an error.
    Shell().ShowUpdateAvailablePopup();  // this scene has no such template
    EXPECT_EQ(parent.children().size(), 2u);
    EXPECT_TRUE(AppLogHas("ERROR: SceneHandler: this scene cannot show the update-available popup"));
}

// The pointers for these objects are unset in "Plain", so the show methods must check them first;
// the log line tells which one was absent.
TEST_F(SceneHandlerTest, ObjectsTheSceneLacksAreLoggedNotFollowed)
{
    Load("Plain");
    Shell().ShowShop();
    Shell().ShowDailyRewards();
    Shell().ShowFriendsList();
    EXPECT_TRUE(AppLogHas("ERROR: SceneHandler: this scene has no shop"));
    EXPECT_TRUE(AppLogHas("ERROR: SceneHandler: this scene has no daily rewards"));
    EXPECT_TRUE(AppLogHas("ERROR: SceneHandler: this scene cannot show the friends list"));
}

TEST_F(SceneHandlerTest, TheGotRewardPopupShowsTheAmountItWasGiven)
{
    // "Lobby" replaces this popup with a bare widget that has no text or component. "Plain" keeps
    // the template's own popup, which has the amount label and the PopupGotReward component used
    // here.
    Load("Plain");
    Shell().ShowPopupGotReward(5);
    EXPECT_EQ(Globals::CurrentRewardAmount, 5);
    ASSERT_TRUE(Shell().GoPopupGotReward->activeSelf());
    EXPECT_EQ(app->TextOf("TextRewardAmount"), "5");
    Shell().GoPopupGotReward->GetComponent<PopupGotReward>()->BtnClosedClicked();
    EXPECT_FALSE(Shell().GoPopupGotReward->activeSelf());
}

// The instance follows the loaded scene and becomes null in a scene without a shell, so code that
// can run there has to check it.
TEST_F(SceneHandlerTest, InstanceIsTheCurrentScenesShell)
{
    ASSERT_NE(SceneHandler::Instance(), nullptr);
    Load("Plain");
    ASSERT_NE(SceneHandler::Instance(), nullptr);
    EXPECT_EQ(SceneHandler::Instance()->gameObject().scene()->name(), "Plain");
    Load("Bare");
    EXPECT_EQ(SceneHandler::Instance(), nullptr);
}

TEST_F(SceneHandlerTest, FeedbackMailCarriesNameUidAndVersionEscaped)
{
    Config::SetUid("u-42");
    Globals::AppVersion = "1.2.3";
    Globals::MyUser.DisplayName = "Ana B";
    Shell().OpenSendMail();
    // Subject and body are escaped separately, then joined with plain ? and & signs. "Ana B"
    // becomes Ana%20B, a line break becomes %0A and the @ in the address becomes %40.
    const std::string expected =
        "mailto:support%40quillora.example.com"
        "?subject=Quillora%20feedback%3A%20Ana%20B"
        "&body=%0A%0A%0A-----------------------------------------------"
        "%0APlease%20write%20your%20message%20above%20this%20line%0A%0AUser%20id%3A%20u-42%0AVersion%3A%201.2.3";
    EXPECT_EQ(Device().OpenedUrls(), std::vector<std::string>{expected});
}

// EscapeUrl is static and needs no scene, so this runs without the fixture.
TEST(SceneHandlerEscapeUrl, SpacesBecomePercentTwentyAndEverythingElseIsEscaped)
{
    // Dots, underscores, hyphens and stars pass through unchanged. Escaping works byte by byte, so
    // a two-byte UTF-8 letter gives two percent codes, as in the last row.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"},  // a real plus stays a plus
        {"x@y.z_-*", "x%40y.z_-*"},
        {"50% & more?", "50%25%20%26%20more%3F"},
        {"line\nbreak", "line%0Abreak"},
        {"\xC3\xA9", "%C3%A9"},
    };
    for (auto [text, escaped] : cases)
        EXPECT_EQ(SceneHandler::EscapeUrl(text), escaped) << text;
}

TEST_F(SceneHandlerTest, AdsInspectorOutcomeIsLoggedWhenItCloses)
{
    // The cast is to a reference, so it throws at once if another ads service is installed,
    // instead of leaving a null pointer to be used later.
    auto& ads = dynamic_cast<services::ads::LocalAds&>(services::Services::Ads());
    Shell().ShowAdsInspector();
    app->RunFrames(2);
    EXPECT_TRUE(AppLogHas("INFO: no error in ads inspector"));

    // The scripted error text is logged as it stands, and still at INFO level, just like the
    // outcome without an error.
    ads.Script().failInspector = "Inspector not available";
    Shell().ShowAdsInspector();
    app->RunFrames(2);
    EXPECT_TRUE(AppLogHas("INFO: Inspector not available"));
}

} // namespace
