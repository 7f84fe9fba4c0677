#include "tests/game/account/AdsFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/io/Prefs.h"
#include "engine/gfx/TextLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/drawing/EmojisMapping.h"
#include "game/foundation/AnimatedText.h"
#include "game/foundation/AutoRotate.h"
#include "game/foundation/FlyingEmoji.h"
#include "game/foundation/FlyingReward.h"
#include "game/foundation/FlyingToastMessage.h"
#include "game/foundation/LoadingText.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/ToggleButton.h"
#include "game/foundation/TurnStatus.h"
#include "game/foundation/WatchRewardedAdButton.h"
#include "game/scenes/Widgets.h"

using namespace quillora;

namespace {

class WidgetsTest : public accounttest::AdsTest {
protected:
    engine::GameObject& Root(const std::string& name)
    {
        return engine::SceneManager::GetActiveScene().CreateRoot(name);
    }
    engine::Text& AddLabel(engine::GameObject& parent, const std::string& name, const std::string& text)
    {
        return scenes::Widgets::AddText(scenes::Widgets::Panel(parent, name, {0.5f, 0.5f}, {0, 0}, {600, 100}), text,
                                        40, engine::Color::white);
    }
    // Whether the name's first character has taken a colour of the cycle.
    static bool Cycling(engine::Text& text)
    {
        const auto& chars = text.Layout().Characters();
        return !chars.empty() && !(chars[0].color == engine::Color::white);
    }
};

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
            app->Advance(c.textAfter - 0.1);
            EXPECT_FALSE(Cycling(text));
            text.SetText("Ann Lee");
        }
        app->Advance(c.cycles ? 0.3 : 4.6);
        if (!c.cycles)
            text.SetText("Ann Lee");  // too late: the checks have given up
        app->Advance(0.5);
        EXPECT_EQ(Cycling(text), c.cycles);
        EXPECT_TRUE(animated.isAnimating) << "the mark stays until hidden";
        animated.StopAnimation();
        EXPECT_FALSE(animated.isAnimating);
        EXPECT_FALSE(Cycling(text)) << "the text's own colour is back";
    }
}

TEST_F(WidgetsTest, EachSwitchShowsItsSettingAndRunsItsEffect)
{
    auto& panel = Root("Settings");
    const struct {
        const char* key;
        bool shownOnWhenMissing;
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
        app->RunFrames(1);
        EXPECT_EQ(toggle.ImageOn->activeSelf(), c.shownOnWhenMissing) << "a missing key shows the setting's default";
        EXPECT_EQ(toggle.ImageOff->activeSelf(), !c.shownOnWhenMissing);
        if (!c.shownOnWhenMissing)
            toggle.ToggleConfig();  // the first press turns it on
        toggle.ToggleConfig();
        EXPECT_EQ(engine::Prefs::GetInt(c.key, 9), 0);
        EXPECT_TRUE(toggle.ImageOff->activeSelf());
        EXPECT_TRUE(c.offEffect());
        const bool toasted = ToastShown() == "Setting updated. This will take some time to take effect.";
        EXPECT_EQ(toasted, std::string(c.key) == "isNewGameRequestsAllowed");
        toggle.ToggleConfig();
        EXPECT_EQ(engine::Prefs::GetInt(c.key, 9), 1);
        EXPECT_TRUE(toggle.ImageOn->activeSelf());
        app->Advance(5);  // the toast goes
    }
    EXPECT_FALSE(Ads().IsMuted()) << "sound back on unmutes the ads";
}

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
        Globals::MyUser.Turns = c.turns;
        // Seconds from the next whole second, so the part of a second already gone does not count.
        Globals::MyUser.Turns.NextRefillTime += (engine::Clock::NowUnixMillis() + 999) / 1000;
        status.GoPopupNotEnoughTurns->SetActive(false);
        status.Refresh();
        EXPECT_EQ(status.TextTurnCount->text(), c.count);
        EXPECT_EQ(status.TextTurnTimer->gameObject().activeSelf(), !c.turns.IsInfinite);
        if (!c.turns.IsInfinite) {
            EXPECT_EQ(status.TextTurnTimer->text(), c.timer);
        }
        status.OnClick();
        EXPECT_EQ(status.GoPopupNotEnoughTurns->activeSelf(), c.opens);
    }
}

TEST_F(WidgetsTest, TheRewardedAdButtonOffersTheNextRewardAndCopiesItBeforeTheAd)
{
    auto& panel = Root("Footer");
    auto& button = panel.AddComponent<WatchRewardedAdButton>();
    button.TextCurrentRewardCount = AddLabel(panel, "TextCurrentRewardCount", "");
    button.ImageCurrentReward = scenes::Widgets::AddImage(scenes::Widgets::Panel(panel, "ImageCurrentReward",
                                                                                 {0.5f, 0.5f}, {0, 0}, {10, 10}),
                                                          engine::Color::white);
    button.SpriteBomb = engine::Sprite::FromTexture(std::make_shared<engine::Texture>(3, 1));
    button.SpriteCoin = engine::Sprite::FromTexture(std::make_shared<engine::Texture>(4, 1));
    const struct {
        const char* type;
        int count;
        int pictureWidth;  // 0: none
    } cases[] = {{"bombs", 2, 3}, {"coins", 25, 4}, {"stickers", 7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Globals::MyUser.NextAdRewardItemType = c.type;
        Globals::MyUser.NextAdRewardItemCount = c.count;
        Globals::UserDetailsUpdatedEvent.Raise();
        EXPECT_EQ(button.TextCurrentRewardCount->text(), "Get " + std::to_string(c.count));
        const auto& sprite = button.ImageCurrentReward->sprite;
        EXPECT_EQ(sprite ? sprite->texture->width() : 0, c.pictureWidth);
    }
    button.ShowRewardedAd();
    EXPECT_EQ(ToastShown(), "Ad not available. Please try after some time.");
    StartAds();
    Globals::IsAdForRevealingLetters = true;
    button.ShowRewardedAd();
    EXPECT_EQ(Globals::MyUser.PrevAdRewardItemType, "stickers");
    EXPECT_EQ(Globals::MyUser.PrevAdRewardItemCount, 7);
    EXPECT_FALSE(Globals::IsAdForRevealingLetters);
    EXPECT_EQ(CountCalls("rewarded.Show"), 1);
}

TEST_F(WidgetsTest, FlyingMessagesGrowRiseAndGoAndOnlyALikeIsTinted)
{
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
            toast.Show(engine::Json{{"message", "Ann liked your drawing"}, {"type", c.type}});
            EXPECT_EQ(text.text(), "Ann liked your drawing");
            EXPECT_EQ(background.color == toast.ColorDrawingLiked, c.tinted);
            EXPECT_EQ(background.color == templateColor, !c.tinted);
        }
        EXPECT_EQ(object.transform().localScale.x, 0) << "it starts from nothing";
        engine::Ref<engine::GameObject> ref(&object);
        app->Advance(0.6);
        EXPECT_FLOAT_EQ(object.transform().localScale.x, 1);
        app->Advance(4.5);
        EXPECT_FALSE(ref) << "gone when the rise ends";
    }
}

TEST_F(WidgetsTest, AFlyingEmojiShowsItsPictureAtItsWidthOrLogsAnUnknownId)
{
    auto& mapping = Root("EmojisMapping").AddComponent<EmojisMapping>();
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
        const float startY = object.transform().localPosition().y;
        engine::Ref<engine::GameObject> ref(&object);
        emoji.Show(c.id);
        app->Advance(1);
        if (!c.known) {
            EXPECT_TRUE(LogHas("Invalid emoji id: " + std::to_string(c.id)));
            EXPECT_EQ(object.transform().localPosition().y, startY) << "no motion";
            EXPECT_TRUE(object.children().empty());
            continue;
        }
        ASSERT_EQ(object.children().size(), 1u);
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
    panel.SetActive(false);
    panel.SetActive(true);
    std::vector<std::string> shown;
    for (int step = 0; step < 6; ++step) {
        app->RunFrames(1);
        shown.push_back(label.TextLoading->text());
        app->Advance(LoadingText::kStepSecs - testsupport::TestApp::kFrame);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading",
                                               "Loading."}));

    auto& spinner = Root("Spinner").AddComponent<AutoRotate>();
    app->Advance(1.5);
    EXPECT_NEAR(spinner.gameObject().transform().eulerZ, 15, 0.3f) << "10 degrees a second";
}

} // namespace
