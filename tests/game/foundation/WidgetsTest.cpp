/*
 * Builds small interface widgets in a running test app, wires their fields by hand, moves
 * simulated time forward and checks what a player would see or hear: texts, colours, positions,
 * toasts, log lines, saved settings and sounds. A widget that starts work on becoming active is
 * added to an inactive object, given its fields and then activated; the reverse order would start
 * it unwired. Tables of cases run in one app, so state such as the log, counters and Globals
 * carries over from case to case, and some tables depend on their order. Static callbacks that
 * capture a test's local variables are cleared before the test ends.
 */
#include "tests/game/account/AdsFixture.h"

#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Screen.h"
#include "engine/io/Prefs.h"
#include "engine/json/NumberText.h"
#include "engine/gfx/TextLayout.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/drawing/EmojisMapping.h"
#include "game/foundation/AnimatedText.h"
#include "game/foundation/AutoRotate.h"
#include "game/foundation/CustomCanvasScaler.h"
#include "game/foundation/FlyingEmoji.h"
#include "game/foundation/FlyingReward.h"
#include "game/foundation/FlyingToastMessage.h"
#include "game/foundation/LoadingText.h"
#include "game/foundation/PopupNotEnoughCoins.h"
#include "game/foundation/PopupPowerupsHelp.h"
#include "game/foundation/ShareInviteCode.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/TestCanvasScaling.h"
#include "game/foundation/ToggleButton.h"
#include "game/foundation/TurnStatus.h"
#include "game/foundation/TurnUsed.h"
#include "game/foundation/UiAnimator.h"
#include "game/foundation/WatchRewardedAdButton.h"
#include "game/foundation/Wobble.h"
#include "services/device/LocalDevice.h"
#include "game/scenes/Widgets.h"

using namespace quillora;

namespace {

class WidgetsTest : public accounttest::AdsTest {
protected:
    // Creates the object in whichever scene is active at the time of the call.
    engine::GameObject& Root(const std::string& name)
    {
        return engine::SceneManager::GetActiveScene().CreateRoot(name);
    }
    // The label starts white, which Cycling depends on: it takes another colour on the first
    // character as the sign that the cycle is running.
    engine::Text& AddLabel(engine::GameObject& parent, const std::string& name, const std::string& text)
    {
        return scenes::Widgets::AddText(scenes::Widgets::Panel(parent, name, {0.5f, 0.5f}, {0, 0}, {600, 100}), text,
                                        40, engine::Color::white);
    }
    // Whether the name's first character has taken a colour of the cycle.
    static bool Cycling(engine::Text& text)
    {
        const auto& chars = text.Layout().Characters();
        // An empty text has no first character to read, so it counts as not cycling. That lets the
        // check be used before the name has arrived.
        return !chars.empty() && !(chars[0].color == engine::Color::white);
    }
};

// The text is looked for every half second, first at 0 s, so the fifth check falls at 2 s and the
// tenth and last at 4.5 s.
TEST_F(WidgetsTest, TheVipNameWaitsForItsTextForTenChecks)
{
    auto& canvas = Root("Names");
    const struct {
        const char* what;
        double textAfter;  // < 0: never
        bool cycles;
    } cases[] = {{"text at once", 0, true}, {"text after 2 s (the 5th check)", 2, true},
                 {"still empty after 4.5 s", -1, false}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Text& text = AddLabel(canvas, "Name" + std::to_string(index++), c.textAfter == 0 ? "Ann Lee" : "");
        auto& animated = text.gameObject().AddComponent<AnimatedText>();
        animated.Animate();
        animated.Animate();  // a second call starts no second cycle
        if (c.textAfter > 0) {
            // Stops at 1.9 s, after the fourth check and just before the fifth, so the text set
            // next is found by the check at 2 s.
            app->Advance(c.textAfter - 0.1);
            EXPECT_FALSE(Cycling(text));
            text.SetText("Ann Lee");
        }
        // For a late text 0.3 s carries the clock from 1.9 to 2.2 s, past the fifth check. For the
        // text that never comes, 4.6 s goes just beyond the tenth at 4.5 s.
        app->Advance(c.cycles ? 0.3 : 4.6);
        if (!c.cycles)
            text.SetText("Ann Lee");  // too late: the checks have given up
        app->Advance(0.5);
        EXPECT_EQ(Cycling(text), c.cycles);
        // Holds for the case that gave up as well, so isAnimating says that the animation was
        // asked for, not that colours are moving.
        EXPECT_TRUE(animated.isAnimating) << "the mark stays until hidden";
        animated.StopAnimation();
        EXPECT_FALSE(animated.isAnimating);
        EXPECT_FALSE(Cycling(text)) << "the text's own colour is back";
    }
}

TEST_F(WidgetsTest, TheVipColoursRunAlongTheNameABlankUsesOneUpAndHidingRestoresTheText)
{
    auto& canvas = Root("Names");
    engine::Text& text = AddLabel(canvas, "Name", "A B");
    auto& animated = text.gameObject().AddComponent<AnimatedText>();
    const auto& palette = Globals::NameAnimationColors();
    // Reads the colour of the laid-out character, not of the label as a whole, and compares it as
    // a 32-bit colour, so tiny float differences do not matter.
    auto colourOf = [&](size_t i) { return text.Layout().Characters()[i].color.ToColor32(); };
    animated.Animate();
    // One character every 0.15 s: "A" takes colour 0, the blank colour 1 unseen, "B" colour 2, then "A" colour 3.
    app->Advance(0.35);
    EXPECT_EQ(colourOf(0), palette[0].ToColor32());
    EXPECT_EQ(colourOf(2), palette[2].ToColor32()) << "the blank used up a colour";
    // Brings the total to 0.5 s, just past the fourth step at 0.45 s. The cycle is back at "A" by
    // then, but the palette goes on with colour 3 instead of starting over.
    app->Advance(0.15);
    EXPECT_EQ(colourOf(0), palette[3].ToColor32());

    // Hiding has the same effect as StopAnimation, and showing the object again does not restart
    // the cycle; that takes a new call to Animate.
    text.gameObject().SetActive(false);
    EXPECT_FALSE(animated.isAnimating);
    text.gameObject().SetActive(true);
    EXPECT_EQ(colourOf(0), engine::Color::white.ToColor32()) << "hidden, the text's own colour is back";
    app->Advance(1);
    EXPECT_EQ(colourOf(0), engine::Color::white.ToColor32()) << "no cycle until asked again";
}

// A ToggleButton is told its setting by ConfigName alone. Each round goes from on to off and back
// to on, checking the saved number, the two pictures and the effect elsewhere in the game.
TEST_F(WidgetsTest, EachSwitchShowsItsSettingAndRunsItsEffect)
{
    auto& panel = Root("Settings");
    const struct {
        const char* key;
        bool shownOnWhenMissing;
        // Evaluated right after the switch goes off. A key with no special effect uses a function
        // that is simply true, so it still goes through the saving and picture checks.
        std::function<bool()> offEffect;
    } cases[] = {
        {"isMusicOn", true, [] { return SoundManager::Instance()->musicAudio->mute; }},
        {"isSoundOn", true, [] { return Ads().IsMuted() && SoundManager::Instance()->soundFx->mute; }},
        {"isNotificationOn", false, [] { return !Config::IsNotificationOn(); }},
        {"isNewGameRequestsAllowed", true, [] { return !Config::IsNewGameRequestsAllowed(); }},
        {"someOtherKey", true, [] { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        engine::GameObject& object = scenes::Widgets::Panel(panel, std::string("Toggle_") + c.key, {0.5f, 0.5f},
                                                            {0, 0}, {200, 100});
        auto& toggle = object.AddComponent<ToggleButton>();
        toggle.ImageOn = scenes::Widgets::Panel(object, "ImageOn", {0.5f, 0.5f}, {0, 0}, {10, 10});
        toggle.ImageOff = scenes::Widgets::Panel(object, "ImageOff", {0.5f, 0.5f}, {0, 0}, {10, 10});
        toggle.ConfigName = c.key;
        // The component sits on an active object and gets its fields after being added, so a frame
        // must pass before the pictures reflect the setting.
        app->RunFrames(1);
        EXPECT_EQ(toggle.ImageOn->activeSelf(), c.shownOnWhenMissing) << "a missing key shows the setting's default";
        EXPECT_EQ(toggle.ImageOff->activeSelf(), !c.shownOnWhenMissing);
        // Brings the one setting that defaults to off into the on state, so that the next press
        // means "off" in each case.
        if (!c.shownOnWhenMissing)
            toggle.ToggleConfig();  // the first press turns it on
        toggle.ToggleConfig();
        // The fallback 9 is neither of the two valid values, so a key that was never written would
        // fail here.
        EXPECT_EQ(engine::Prefs::GetInt(c.key, 9), 0);
        EXPECT_TRUE(toggle.ImageOff->activeSelf());
        EXPECT_TRUE(c.offEffect());
        const bool toasted = ToastShown() == "Setting updated. This will take some time to take effect.";
        // Just the setting for new game requests announces a delay; the others must stay silent.
        EXPECT_EQ(toasted, std::string(c.key) == "isNewGameRequestsAllowed");
        toggle.ToggleConfig();
        EXPECT_EQ(engine::Prefs::GetInt(c.key, 9), 1);
        EXPECT_TRUE(toggle.ImageOn->activeSelf());
        app->Advance(5);  // the toast goes
    }
    EXPECT_FALSE(Ads().IsMuted()) << "sound back on unmutes the ads";
}

// The timer shows the refill time below the maximum, "Full" at the maximum even if a refill time
// is set, and is hidden for unlimited turns. A click opens the popup in the first situation alone.
TEST_F(WidgetsTest, TheTurnCounterShowsCountAndRefillTime)
{
    TurnsMetadata::MaxCount = 5;
    auto& panel = Root("Turns");
    auto& status = panel.AddComponent<TurnStatus>();
    status.TextTurnCount = AddLabel(panel, "TextTurnCount", "");
    status.TextTurnTimer = AddLabel(panel, "TextTurnTimer", "");
    status.GoPopupNotEnoughTurns = engine::GameObject::Find("PopupNotEnoughTurns");
    const struct {
        const char* what;
        // The second number is seconds until the refill, relative to now; the loop turns it into
        // an absolute time. 125 seconds read "02:05".
        TurnDetails turns;
        const char* count;
        const char* timer;
        bool opens;
    } cases[] = {
        {"3 of 5", {3, 125, false}, "3", "02:05", true},
        {"5 of 5", {5, 125, false}, "5", "Full", false},
        {"unlimited", {0, 0, true}, "\xE2\x88\x9E", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copied first and shifted afterwards, so the table keeps relative times. At 10.2 s, for
        // example, the base rounds up to 11 and the refill lands at 136, leaving 125.8 s, shown as
        // "02:05"; rounding down would leave 124.8 s and show "02:04".
        Globals::MyUser.Turns = c.turns;
        // Seconds from the next whole second, so the part of a second already gone does not count.
        Globals::MyUser.Turns.NextRefillTime += (engine::Clock::NowUnixMillis() + 999) / 1000;
        // Closed before each case, since a popup left open by the previous one would hide whether
        // this click opened it.
        status.GoPopupNotEnoughTurns->SetActive(false);
        status.Refresh();
        EXPECT_EQ(status.TextTurnCount->text(), c.count);
        EXPECT_EQ(status.TextTurnTimer->gameObject().activeSelf(), !c.turns.IsInfinite);
        // The label is hidden for unlimited turns, so its text is not pinned there.
        if (!c.turns.IsInfinite) {
            EXPECT_EQ(status.TextTurnTimer->text(), c.timer);
        }
        status.OnClick();
        EXPECT_EQ(status.GoPopupNotEnoughTurns->activeSelf(), c.opens);
    }
}

TEST_F(WidgetsTest, OnlyTheMainMenuLiftsTheUnlimitedCounterAndOnlyGamePlayHidesTheResultPads)
{
    TurnsMetadata::MaxCount = 5;
    std::vector<bool> padsShown;
    // A static callback that records each call in order. It captures a local vector by reference,
    // so it must be cleared before this test returns.
    TurnsManager::SetResultDrawingPadsVisibility = [&](bool visible) { padsShown.push_back(visible); };
    for (const std::string& name : {Constants::SceneName::MainMenu, Constants::SceneName::GamePlay,
                                    Constants::SceneName::GamePlaySolo}) {
        SCOPED_TRACE(name);
        // The builder runs when LoadScene is called, so each scene gets its own counter and popup
        // under the name that the widget tests against.
        engine::SceneManager::Register(name, [](engine::Scene& scene) {
            auto& counter = scene.CreateRoot("BtnTurnStatus");
            // A height other than 0 makes the lift visible, and the uneven x shows that the move
            // leaves it alone.
            counter.transform().SetLocalPosition({-130, 40, 0});
            auto& status = counter.AddComponent<TurnStatus>();
            status.GoTurnStatus = counter;
            auto& popup = scene.CreateRoot("PopupNotEnoughTurns");
            popup.AddComponent<TurnsManager>();
            // Starts closed, so that it is the click which opens it.
            popup.SetActive(false);
            status.GoPopupNotEnoughTurns = popup;
        });
        app->LoadScene(name);
        // Looked up after each load, because the objects belong to the scene just built.
        auto& status = *engine::GameObject::Find("BtnTurnStatus")->GetComponent<TurnStatus>();
        const bool menu = name == Constants::SceneName::MainMenu;
        const bool gamePlay = name == Constants::SceneName::GamePlay;

        // Unlimited turns move the counter to height 0 in the main menu; in the two game scenes it
        // stays at 40.
        Globals::MyUser.Turns = {0, 0, true};
        status.Refresh();
        EXPECT_EQ(status.GoTurnStatus->transform().localPosition().y, menu ? 0 : 40);
        EXPECT_EQ(status.GoTurnStatus->transform().localPosition().x, -130);

        // Drops whatever was recorded earlier, so the list holds just this opening and closing.
        // Turns are then limited and below the maximum, or the click would not open the popup.
        padsShown.clear();
        Globals::MyUser.Turns = {3, 0, false};
        status.OnClick();
        ASSERT_TRUE(status.GoPopupNotEnoughTurns->activeSelf());
        status.GoPopupNotEnoughTurns->GetComponent<TurnsManager>()->BtnCloseClicked();
        EXPECT_FALSE(status.GoPopupNotEnoughTurns->activeSelf());
        // In GamePlay the order matters too: false on opening, then true on closing. In the other
        // scenes the callback must not be called at all.
        const std::vector<bool> expected = gamePlay ? std::vector<bool>{false, true} : std::vector<bool>{};
        EXPECT_EQ(padsShown, expected) << "hidden when the popup opens, shown when it closes";
    }
    TurnsManager::SetResultDrawingPadsVisibility = nullptr;
}

TEST_F(WidgetsTest, TheRewardedAdButtonOffersTheNextRewardAndCopiesItBeforeTheAd)
{
    auto& panel = Root("Footer");
    auto& button = panel.AddComponent<WatchRewardedAdButton>();
    button.TextCurrentRewardCount = AddLabel(panel, "TextCurrentRewardCount", "");
    button.ImageCurrentReward = scenes::Widgets::AddImage(scenes::Widgets::Panel(panel, "ImageCurrentReward",
                                                                                 {0.5f, 0.5f}, {0, 0}, {10, 10}),
                                                          engine::Color::white);
    // The textures differ in width, 3 against 4, so the width alone tells which picture is on
    // display.
    button.SpriteBomb = engine::Sprite::FromTexture(std::make_shared<engine::Texture>(3, 1));
    button.SpriteCoin = engine::Sprite::FromTexture(std::make_shared<engine::Texture>(4, 1));
    const struct {
        const char* type;
        int count;
        int pictureWidth;  // 0: none
    } cases[] = {{"bombs", 2, 3}, {"coins", 25, 4}, {"stickers", 7, 0}};
    // The reward is stored before the event is raised, because the button reads it from Globals
    // when the event arrives. The last round leaves 7 stickers as the next reward, and the checks
    // after the loop build on that.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Globals::MyUser.NextAdRewardItemType = c.type;
        Globals::MyUser.NextAdRewardItemCount = c.count;
        Globals::UserDetailsUpdatedEvent.Raise();
        EXPECT_EQ(button.TextCurrentRewardCount->text(), "Get " + std::to_string(c.count));
        const auto& sprite = button.ImageCurrentReward->sprite;
        // An unknown type must clear the picture: without that, the coin from the round before
        // would still be there with width 4.
        EXPECT_EQ(sprite ? sprite->texture->width() : 0, c.pictureWidth);
    }
    // Pressed before StartAds, so no ad is ready and the player gets a toast instead.
    button.ShowRewardedAd();
    EXPECT_EQ(ToastShown(), "Ad not available. Please try after some time.");
    StartAds();
    // Set to true first, so that the button's reset to false can be seen.
    Globals::IsAdForRevealingLetters = true;
    button.ShowRewardedAd();
    // The offered reward is copied to the Prev fields on the press itself, so it survives if the
    // next offer replaces it while the ad is running.
    EXPECT_EQ(Globals::MyUser.PrevAdRewardItemType, "stickers");
    EXPECT_EQ(Globals::MyUser.PrevAdRewardItemCount, 7);
    EXPECT_FALSE(Globals::IsAdForRevealingLetters);
    EXPECT_EQ(CountCalls("rewarded.Show"), 1);
}

// Rewards and toasts share one course: scale 0 at the start, full size within 0.6 s, then a rise
// that ends with the object's destruction.
TEST_F(WidgetsTest, FlyingMessagesGrowRiseAndGoAndOnlyALikeIsTinted)
{
    // The background's starting colour. A generic toast must leave it untouched; a liked drawing
    // must swap it for ColorDrawingLiked.
    const engine::Color templateColor{0.2f, 0.2f, 0.2f, 1};
    const struct {
        const char* what;
        int type;  // -1: a flying reward
        bool tinted;
    } cases[] = {{"a reward", -1, false}, {"a generic toast", FlyingToastMessage::Generic, false},
                 {"a liked drawing", FlyingToastMessage::DrawingLiked, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& object = Root(std::string("Flying") + c.what);
        engine::Text& text = AddLabel(object, "TextFlying", "");
        engine::Image& background = scenes::Widgets::AddImage(object, templateColor);
        if (c.type < 0) {
            auto& reward = object.AddComponent<FlyingReward>();
            reward.TextRewardAmount = text;
            reward.Show("+25");
            EXPECT_EQ(text.text(), "+25");
        } else {
            auto& toast = object.AddComponent<FlyingToastMessage>();
            toast.TextMessage = text;
            toast.ImageBackground = background;
            // The toast takes its text and kind from one JSON object, under "message" and "type".
            toast.Show(engine::Json{{"message", "Ann liked your drawing"}, {"type", c.type}});
            EXPECT_EQ(text.text(), "Ann liked your drawing");
            EXPECT_EQ(background.color == toast.ColorDrawingLiked, c.tinted);
            EXPECT_EQ(background.color == templateColor, !c.tinted);
        }
        EXPECT_EQ(object.transform().localScale.x, 0) << "it starts from nothing";
        // A Ref turns false once its object is destroyed, whereas the plain reference must not be
        // used after that.
        engine::Ref<engine::GameObject> ref(&object);
        app->Advance(0.6);
        EXPECT_FLOAT_EQ(object.transform().localScale.x, 1);
        // 5.1 s after Show in total, enough for the growth and the whole rise.
        app->Advance(4.5);
        EXPECT_FALSE(ref) << "gone when the rise ends";
    }
}

TEST_F(WidgetsTest, AFlyingEmojiShowsItsPictureAtItsWidthOrLogsAnUnknownId)
{
    // The mapping holds a single picture, so 0 is the one valid id. 7 lies past the end and -1
    // before the start.
    auto& mapping = Root("EmojisMapping").AddComponent<EmojisMapping>();
    // A prefab here is a function that creates the picture under the parent it is given, which is
    // why a successful Show leaves one child.
    mapping.PrefabEmojisTier0 = {[](engine::GameObject& parent) -> engine::GameObject& {
        return scenes::Widgets::Panel(parent, "Emoji0", {0.5f, 0.5f}, {0, 0}, {10, 10});
    }};
    const struct {
        int id;
        bool known;
    } cases[] = {{0, true}, {7, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto& canvas = Root("EmojiCanvas" + std::to_string(c.id));
        engine::GameObject& object = scenes::Widgets::Panel(canvas, "FlyingEmoji", {0.5f, 0.5f}, {0, 0}, {150, 150});
        auto& emoji = object.AddComponent<FlyingEmoji>();
        // Taken before Show, as the height against which both the rise and the lack of motion are
        // measured.
        const float startY = object.transform().localPosition().y;
        engine::Ref<engine::GameObject> ref(&object);
        emoji.Show(c.id);
        app->Advance(1);
        if (!c.known) {
            EXPECT_TRUE(LogHas("Invalid emoji id: " + std::to_string(c.id)));
            EXPECT_EQ(object.transform().localPosition().y, startY) << "no motion";
            EXPECT_TRUE(object.children().empty());
            // An unknown id adds no picture and starts no motion, so the size and lifetime checks
            // below do not apply.
            continue;
        }
        ASSERT_EQ(object.children().size(), 1u);
        // The picture is created 10 by 10 and must be stretched to the 150 of the emoji object
        // around it.
        EXPECT_FLOAT_EQ(object.children()[0]->transform().rect().width, 150);
        EXPECT_FLOAT_EQ(object.children()[0]->transform().rect().height, 150);
        EXPECT_GT(object.transform().localPosition().y, startY);
        app->Advance(4.2);
        EXPECT_FALSE(ref);
    }
}

TEST_F(WidgetsTest, TheLoadingLabelCountsItsDotsAndTheSpinnerTurns)
{
    auto& panel = Root("Loading");
    auto& label = panel.AddComponent<LoadingText>();
    label.TextLoading = AddLabel(panel, "TextLoading", "");
    // The label was assigned after the component had been added to an active object. Switching the
    // panel off and on starts the count afresh with the label in place.
    panel.SetActive(false);
    panel.SetActive(true);
    std::vector<std::string> shown;
    for (int step = 0; step < 6; ++step) {
        // One frame plus the rest of the step adds up to exactly kStepSecs, so each reading is
        // taken one frame into its step, away from the moment of change.
        app->RunFrames(1);
        shown.push_back(label.TextLoading->text());
        app->Advance(LoadingText::kStepSecs - testsupport::TestApp::kFrame);
    }
    // Four texts repeat: after three dots the label returns to none, so steps 5 and 6 equal steps
    // 1 and 2.
    EXPECT_EQ(shown, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading",
                                               "Loading."}));

    auto& spinner = Root("Spinner").AddComponent<AutoRotate>();
    app->Advance(1.5);
    // 1.5 s at 10 degrees a second gives 15. The tolerance of 0.3 degrees equals 0.03 s of
    // turning, room for frame steps.
    EXPECT_NEAR(spinner.gameObject().transform().eulerZ, 15, 0.3f) << "10 degrees a second";

    // The scene shell's spinner icon turns while the spinner shows.
    engine::RectTransform& icon = *SceneHandler::Instance()->GoLoadingSpinner->transform().Find("SpinnerIcon");
    // The icon's angle need not be zero here, so the turn is measured as a difference.
    const float before = icon.eulerZ;
    SceneHandler::Instance()->ShowLoading();
    app->Advance(1);
    EXPECT_NEAR(icon.eulerZ - before, 10, 0.3f);
}

TEST_F(WidgetsTest, TheSmallPopupsCloseAndYesOpensTheShopOnItsCoinsHalfASecondLater)
{
    int coinsShown = 0;
    // Static, and it captures the local counter by reference, hence the reset after the loop.
    PopupNotEnoughCoins::ShowShopCoins = [&] { ++coinsShown; };
    // "yes" has to come last: the counter and the analytics events add up over the loop, and the
    // first two cases expect zero of each.
    const struct {
        const char* button;
        // A pointer to a member function lets one loop press the three different buttons.
        void (PopupNotEnoughCoins::*press)();
        bool opensShop;
    } cases[] = {{"close", &PopupNotEnoughCoins::BtnCloseClicked, false},
                 {"no", &PopupNotEnoughCoins::BtnNoClicked, false},
                 {"yes", &PopupNotEnoughCoins::BtnYesClicked, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Each press closes the popup, so it is opened again for every case.
        SceneHandler::Instance()->ShowPopupNotEnoughCoins();
        auto* popup = SceneHandler::Instance()->GoPopupNotEnoughCoins->GetComponent<PopupNotEnoughCoins>();
        (popup->*c.press)();
        EXPECT_FALSE(Shown("PopupNotEnoughCoins"));
        EXPECT_EQ(Analytics().EventsNamed("ShopShown").size(), c.opensShop ? 1u : 0u);
        // 0.4 s is too early for the coins section and 0.6 s is late enough, which brackets the
        // half-second delay. The ShopShown event, by contrast, is there right after the press.
        app->Advance(0.4);
        EXPECT_EQ(coinsShown, 0);
        app->Advance(0.2);
        EXPECT_EQ(coinsShown, c.opensShop ? 1 : 0) << "the coins section 0.5 s after the shop opens";
    }
    PopupNotEnoughCoins::ShowShopCoins = nullptr;

    auto& help = Root("PopupPowerupsHelp");
    // Lets the test see the destruction without touching the dead object; the frame afterwards
    // gives it time to take effect.
    engine::Ref<engine::GameObject> ref(&help);
    help.AddComponent<PopupPowerupsHelp>().BtnCloseClicked();
    app->RunFrames(1);
    EXPECT_FALSE(ref) << "the help popup is destroyed";
}

// Activating the holder hides the active items or moves them aside, lowers the music and brings
// the items in 1.5 s apart. Deactivating it stops the sequence and restores the music. Inactive
// items are skipped and take up no time slot.
TEST_F(WidgetsTest, TheStaggeredEntranceBringsInOnlyTheActiveItemsOneByOne)
{
    const struct {
        const char* what;
        UiAnimator::AnimationTypes type;
        bool fromParent;  // else the items are listed one by one
    } cases[] = {{"zoom, a parent's children", UiAnimator::Zoom, true},
                 {"right to left, listed items", UiAnimator::RightToLeft, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& list = Root(std::string("List") + c.what);
        std::vector<engine::GameObject*> items;
        for (int i = 0; i < 5; ++i) {
            items.push_back(&scenes::Widgets::Panel(list, "Item" + std::to_string(i), {0.5f, 0.5f}, {0, 40.0f * i},
                                                    {100, 30}));
            items.back()->transform().SetLocalPosition({0, 40.0f * i, 0});
        }
        // Leaves 0, 2 and 4 active. Gaps in the middle show that the order follows the active
        // items and not the index.
        items[1]->SetActive(false);
        items[3]->SetActive(false);
        auto& holder = Root(std::string("Animator") + c.what);
        // Activation starts the entrance, so the type and the items must be set while the holder
        // is inactive.
        holder.SetActive(false);
        auto& animator = holder.AddComponent<UiAnimator>();
        animator.AnimationType = c.type;
        // Items come either from the children of one parent or from an explicit list; each case
        // fills one of the two.
        if (c.fromParent)
            animator.TransformParent = list;
        else
            for (engine::GameObject* item : items)
                animator.TransformObjects.emplace_back(item);
        // Whether an item stands where it belongs, rather than hidden or off to the right.
        auto inPlace = [&](int i) {
            const auto& t = items[static_cast<size_t>(i)]->transform();
            // A zoom ends at scale 1 and a slide at x = 0, where the items were placed, so each
            // type has its own test for having arrived.
            return c.type == UiAnimator::Zoom ? t.localScale.x == 1 : t.localPosition().x == 0;
        };
        // Removes sounds recorded earlier, so that the pops counted below belong to this entrance.
        engine::AudioRecorder::Clear();
        holder.SetActive(true);
        EXPECT_FLOAT_EQ(SoundManager::Instance()->MusicVolume(), 0.1f) << "the music is lowered";
        for (int i : {0, 2, 4})
            EXPECT_FALSE(inPlace(i)) << i;
        for (int i : {1, 3})
            EXPECT_TRUE(inPlace(i)) << "an inactive item is left alone: " << i;
        // Item 2 was placed at y = 2 * 40 = 80, and a slide must keep that height while x is off
        // to the side.
        if (c.type == UiAnimator::RightToLeft) {
            EXPECT_EQ(items[2]->transform().localPosition().y, 80) << "only x moves";
        }

        // The readings at 1.6 s and 2.6 s fall between arrivals: first item 0 alone is in place,
        // then item 2 as well, with item 4 still to come.
        app->Advance(1.6);
        EXPECT_TRUE(inPlace(0));
        EXPECT_FALSE(inPlace(2));
        app->Advance(1);
        EXPECT_TRUE(inPlace(2));
        EXPECT_FALSE(inPlace(4));
        holder.SetActive(false);  // hidden before the last item came in
        EXPECT_FLOAT_EQ(SoundManager::Instance()->MusicVolume(), 0.5f) << "and the music is back";
        app->Advance(2);
        EXPECT_FALSE(inPlace(4)) << "the entrance stopped when hidden";

        std::vector<double> pops;
        for (const auto& event : engine::AudioRecorder::Events())
            if (event.clip == "SfxPop")
                pops.push_back(event.time);
        // One pop for each item that came in, 0 and 2. The two skipped items and the interrupted
        // last one make no sound; a slot spent on item 1 would have doubled the gap.
        ASSERT_EQ(pops.size(), 2u);
        EXPECT_NEAR(pops[1] - pops[0], 1.5, 0.02);

        // Showing the holder again runs the sequence from its beginning, and 3.5 s is enough for
        // the three active items.
        holder.SetActive(true);
        app->Advance(3.5);
        for (int i : {0, 2, 4})
            EXPECT_TRUE(inPlace(i)) << "shown again, all three come in: " << i;
    }
}

TEST_F(WidgetsTest, ThePulseGrowsWidthThenHeightAndStopsWhenHidden)
{
    // One axis alone has a period of 1.6 s and peaks at 0.8 and 2.4 s. With both on, they take
    // turns: X peaks at 0.8 s, and by 2.4 s X is back at 1 while Y is at its peak.
    const struct {
        bool x, y;
        engine::Vec2 at0_8;  // ScaleTo reached by the first half
        engine::Vec2 at2_4;  // one cycle and a half in when both run
    } cases[] = {{true, true, {1.05f, 1}, {1, 1.05f}},
                 {true, false, {1.05f, 1}, {1.05f, 1}},
                 {false, true, {1, 1.05f}, {1, 1.05f}},
                 {false, false, {1, 1}, {1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", y " << c.y);
        auto& button = Root("Pulse");
        // The axis flags are set while the object is inactive, so the pulse starts with the right
        // ones.
        button.SetActive(false);
        auto& wobble = button.AddComponent<Wobble>();
        wobble.XAxis = c.x;
        wobble.YAxis = c.y;
        button.SetActive(true);
        auto scale = [&] { return engine::Vec2{button.transform().localScale.x, button.transform().localScale.y}; };
        // Samples one frame past the peak; the tolerance of 0.01 is a fifth of the 0.05 growth, so
        // peak and rest cannot be confused.
        app->Advance(0.8 + testsupport::TestApp::kFrame);
        EXPECT_NEAR(scale().x, c.at0_8.x, 0.01f);
        EXPECT_NEAR(scale().y, c.at0_8.y, 0.01f);
        app->Advance(1.6);
        EXPECT_NEAR(scale().x, c.at2_4.x, 0.01f);
        EXPECT_NEAR(scale().y, c.at2_4.y, 0.01f);
        button.SetActive(false);
        // The scale at the moment of hiding is what must remain. It is frozen there and not put
        // back to 1.
        const engine::Vec2 left = scale();
        app->Advance(1);
        EXPECT_EQ(scale().x, left.x) << "no pulse while hidden";
        EXPECT_EQ(scale().y, left.y);
        engine::Destroy(button);
        app->RunFrames(1);
    }
}

TEST_F(WidgetsTest, ATabletCanvasMatchesTheScreenHeightAndTheDeveloperButtonLogsItsSizes)
{
    // The phone goes first: the log is kept between rounds, so a tablet line written earlier would
    // break the check that the phone logs none.
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        Globals::IsCanvasToBeScaledForTablet = tablet;
        auto& canvas = Root(tablet ? "TabletCanvas" : "PhoneCanvas");
        // Both scalers are added while the canvas is inactive, so CustomCanvasScaler finds the
        // CanvasScaler already in place when it wakes.
        canvas.SetActive(false);
        canvas.AddComponent<engine::CanvasScaler>();
        canvas.AddComponent<CustomCanvasScaler>();
        canvas.SetActive(true);
        // 1 means that the layout follows the screen's height, 0 its width.
        EXPECT_EQ(engine::Screen::MatchWidthOrHeight(), tablet ? 1 : 0);
        EXPECT_EQ(LogHas("Scaling canvas for tablet mode"), tablet);
    }

    auto& canvas = Root("MainCanvas");
    // Different values for x and y reveal a swap in the logged text, and both are exact in binary,
    // so they print as 0.5 and 0.75.
    canvas.transform().localScale = {0.5f, 0.75f, 1};
    auto& check = Root("BtnTestCanvasScaling").AddComponent<TestCanvasScaling>();
    check.MainCanvas = canvas;
    check.OnClick();
    const auto& size = canvas.transform().rect();
    EXPECT_TRUE(LogHas("Screen size: " + std::to_string(engine::Screen::Width()) + ", " +
                       std::to_string(engine::Screen::Height())));
    // The expected text uses the shortest number format, so a width without a fraction is logged
    // without decimals.
    EXPECT_TRUE(LogHas("Canvas size: " + engine::number_text::Shortest(size.width) + ", " +
                       engine::number_text::Shortest(size.height)));
    EXPECT_TRUE(LogHas("Canvas local scale: 0.5, 0.75"));
}

TEST_F(WidgetsTest, TheTurnUsedNoticeRisesAndShowsTheCountAfter)
{
    auto& notice = Root("TurnUsed");
    notice.SetActive(false);
    auto& used = notice.AddComponent<TurnUsed>();
    used.TextTurnCount = AddLabel(notice, "TextTurnCount", "");
    used.TurnUsedAnimation = scenes::Widgets::Panel(notice, "TurnUsedAnimation", {0.5f, 0.5f}, {0, 0}, {50, 50});
    engine::RectTransform& marker = used.TurnUsedAnimation->transform();

    // The second showing proves that activation resets the marker: the first one leaves it at
    // height 300, and it must start at 50 with scale 0 again.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        Globals::MyUser.Turns = {4, 0, false};
        notice.SetActive(true);
        EXPECT_EQ(used.TextTurnCount->text(), "4");
        EXPECT_TRUE(used.TurnUsedAnimation->activeSelf());
        EXPECT_EQ(marker.localPosition().y, 50);
        EXPECT_EQ(marker.localScale.x, 0);
        Globals::MyUser.Turns.Count = 3;  // the server's reply lands during the rise
        // At 1.1 s the marker has reached its full scale of 1.2, yet the label still shows the old
        // 4. The new count must not appear before the animation is over.
        app->Advance(1.1);
        EXPECT_NEAR(marker.localScale.x, 1.2f, 1e-4f);
        EXPECT_EQ(used.TextTurnCount->text(), "4");
        // At 2.1 s the marker has risen from 50 to 300 and is hidden. Now the label reads the
        // count afresh and shows 3.
        app->Advance(1);
        EXPECT_FALSE(used.TurnUsedAnimation->activeSelf());
        EXPECT_EQ(marker.localPosition().y, 300);
        EXPECT_EQ(used.TextTurnCount->text(), "3");
        notice.SetActive(false);
    }

    // With unlimited turns the notice switches itself off while it is being activated, so
    // SetActive(true) leaves it inactive.
    Globals::MyUser.Turns = {0, 0, true};
    notice.SetActive(true);
    EXPECT_FALSE(notice.activeSelf()) << "unlimited turns: no notice";
}

TEST_F(WidgetsTest, TheShareBoxCopiesAndSharesThePartyRoomsCode)
{
    // The test keeps its own pointer to the device it installs, so that it can read the clipboard
    // and the shares afterwards.
    auto device = std::make_shared<services::device::LocalDevice>();
    services::Services::SetDevice(device);
    // These details stay filled in for both cases. In solo mode the box must show and share empty
    // texts all the same, so the game mode decides and not the presence of a room.
    Globals::PartyRoomDetails.RoomCode = "K7Q2PA";
    Globals::PartyRoomDetails.RoomUrl = "https://quillora.example.com/r/K7Q2PA";
    const struct {
        int mode;
        const char* code;
        const char* url;
    } cases[] = {{Constants::GameMode::Party, "K7Q2PA", "https://quillora.example.com/r/K7Q2PA"},
                 {Constants::GameMode::Solo, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Globals::CurrentGameMode = c.mode;
        auto& box = Root("ShareBox" + std::to_string(c.mode));
        box.SetActive(false);
        auto& share = box.AddComponent<ShareInviteCode>();
        share.InputRoomCode = scenes::Widgets::Panel(box, "InputRoomCode", {0.5f, 0.5f}, {0, 0}, {300, 80})
                                  .AddComponent<engine::InputField>();
        // Activation fills the input field, so the mode and the field have to be set before this.
        box.SetActive(true);
        EXPECT_EQ(share.InputRoomCode->text(), c.code);

        // The toast appears even when the copied code is empty, as in solo mode.
        share.CopyRoomCode();
        EXPECT_EQ(device->ClipboardText(), c.code);
        EXPECT_EQ(ToastShown(), "Room code copied to clipboard");
        share.ShareRoomLink();
        // Stops the test before back() is called on an empty list. The device is shared by both
        // cases, so the last entry is the one just made.
        ASSERT_FALSE(device->Shares().empty());
        EXPECT_EQ(device->Shares().back().title, Constants::AppName);
        EXPECT_EQ(device->Shares().back().text, std::string("Hey! Come join my game in Quillora. Tap on ") + c.url +
                                                    " or enter my Code: " + c.code);
        EXPECT_TRUE(LogHas(std::string("Deep link url: ") + c.url));
        app->Advance(5);  // the toast goes
    }
}

} // namespace
