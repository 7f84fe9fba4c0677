/*
 * Opens the question popup through the shell and presses its buttons the way a player would, then
 * checks what the popup showed, what the press did and that the popup went away. The fixture
 * registers the scenes an action can lead to, loads Init and Lobby, and each test asks from Lobby.
 * The order is the same throughout: ask, let the panel scale in, click, check. A table holds one
 * case per popup type with an action, and a single parameterised test runs every row of it.
 */
#include "ShellFixture.h"

#include "game/foundation/Config.h"
#include "game/foundation/PopupHandler.h"
#include "game/foundation/UtilsDevice.h"

#include "engine/core/App.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace quillora;
using namespace foundationtest;
using Type = quillora::Constants::PopupType;

namespace {

class QuestionPopupTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // These scenes are registered by name alone, because the checks only ask which scene is
        // active after an action.
        for (const char* name : {"MainMenu", "Profile", "GamePlaySolo"})
            Scene(name);
        Scene("Lobby", [](engine::GameObject& canvas, SceneHandler* shell) {
            // The shop starts hidden and is handed to the shell, so the ShowItemsShop case can
            // watch it turn visible.
            auto& shop = scenes::Widgets::Stretched(canvas, "Shop");
            shop.SetActive(false);
            shell->GoShop = shop;
        });
        // These two loads count: a test body starts with a load count of 2, which the reload cases
        // rely on.
        Load("Init");
        Load("Lobby");
    }

    // Asks and lets the panel finish scaling in, so its buttons take presses.
    void Ask(Type type, int buttons = 2, std::optional<std::string> data = {}, bool close = true)
    {
        Shell().AskQuestion("Title", "Message", buttons, "Yes", "No", type, std::move(data), close);
        // 0.2 s is the whole scale-in: the first test finds the panel between 0 and 1 after 0.1 s
        // and at exactly 1 after another 0.1 s.
        app->Advance(0.2);
    }
    static engine::Vec3 PanelScale() { return Find("Popup")->transform().localScale; }
};

TEST_F(QuestionPopupTest, ShowingFillsTheWidgetsAndScalesThePanelIn)
{
    // Calls AskQuestion directly, since Ask would already have advanced the clock past the zero
    // scale checked below.
    Shell().AskQuestion("Delete?", "Are you sure?", 2, "Delete", "Keep", Type::DeleteRoom, "room-7");
    EXPECT_EQ(app->TextOf("TextTitle"), "Delete?");
    EXPECT_EQ(app->TextOf("TextMessage"), "Are you sure?");
    EXPECT_EQ(app->TextOf("TextPrimaryButton"), "Delete");
    EXPECT_EQ(app->TextOf("TextSecondaryButton"), "Keep");
    auto* handler = Find("PopupQuestion")->GetComponent<PopupHandler>();
    // The handler keeps the type and data of the question, because the action is chosen later,
    // when the primary button is pressed.
    EXPECT_EQ(handler->popupType, Type::DeleteRoom);
    EXPECT_EQ(handler->data, "room-7");
    EXPECT_EQ(PanelScale(), engine::Vec3(0, 0, 0));
    app->Advance(0.1);
    EXPECT_GT(PanelScale().x, 0);
    EXPECT_LT(PanelScale().x, 1);
    app->Advance(0.1);
    EXPECT_EQ(PanelScale(), engine::Vec3(1, 1, 1));
}

TEST_F(QuestionPopupTest, SecondaryButtonOnlyForTwoButtonsAndTheCloseButtonComesBack)
{
    // One button and no close button: the next question must undo both, or a popup would inherit
    // the look of the one before it.
    Ask(Type::GenericMessage, 1, {}, false);
    EXPECT_FALSE(Shown("BtnSecondary"));
    EXPECT_FALSE(Shown("BtnClose"));
    // The lone button sits in the middle of the panel.
    EXPECT_NEAR(Find("BtnPrimary")->transform().WorldRect().center().x, 540, 1);
    app->Click("BtnPrimary");
    EXPECT_FALSE(Shown("PopupQuestion"));

    // The defaults ask for two buttons and a close button.
    Ask(Type::GenericMessage);
    EXPECT_TRUE(Shown("BtnSecondary"));
    EXPECT_TRUE(Shown("BtnClose")) << "a question that does not hide it has a close button";
}

// Declared ahead because the two types need each other: a case's check takes the test by
// reference, and the test is parameterised by the case.
class PrimaryButtonTest;

// One case per row of the action table that exists so far.
struct PrimaryCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    Type type;
    // May be null, and the test then skips it. The check below is called without such a test, so
    // every row must set one.
    std::function<void()> before;
    std::function<void(PrimaryButtonTest&)> check;
};

class PrimaryButtonTest : public QuestionPopupTest, public ::testing::WithParamInterface<PrimaryCase> {
public:
    // Public because the table's lambdas are not members of the fixture.
    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }
};

const std::string kStorePage = "market://details?id=com.quillora.game";

const PrimaryCase kPrimaryCases[] = {
    {"GenericMessage", Type::GenericMessage, nullptr, [](PrimaryButtonTest& t) { EXPECT_EQ(t.ActiveScene(), "Lobby"); }},
    {"DrawingSubmittedFailed", Type::DrawingSubmittedFailed, nullptr,
     [](PrimaryButtonTest& t) { EXPECT_EQ(t.ActiveScene(), "Lobby"); }},
    {"LoadMainMenu", Type::LoadMainMenu, nullptr, [](PrimaryButtonTest& t) { EXPECT_EQ(t.ActiveScene(), "MainMenu"); }},
    {"AccountLinkSuccess", Type::AccountLinkSuccess, nullptr,
     [](PrimaryButtonTest& t) { EXPECT_EQ(t.ActiveScene(), "MainMenu"); }},
    {"ShowInbox", Type::ShowInbox, nullptr, [](PrimaryButtonTest& t) { EXPECT_EQ(t.ActiveScene(), "Profile"); }},
    {"AccountLinkFailed", Type::AccountLinkFailed,
     [] {
         // Set beforehand so that the check can see the action clear them; with the flag already
         // false, that check would prove nothing.
         Globals::IsUserAccountToBeLinked = true;
         Globals::AccountLinkType = Constants::SignInModes::Google;
     },
     [](PrimaryButtonTest& t) {
         EXPECT_EQ(t.ActiveScene(), "MainMenu");
         EXPECT_FALSE(Globals::IsUserAccountToBeLinked);
         EXPECT_EQ(Globals::AccountLinkType, 0);
     }},
    {"ReloadScene", Type::ReloadScene, nullptr,
     [](PrimaryButtonTest& t) {
         EXPECT_EQ(t.ActiveScene(), "Lobby");
         // Init and Lobby make two loads, so 3 means exactly one more. The scene name alone would
         // also be Lobby if nothing had reloaded.
         EXPECT_EQ(engine::SceneManager::LoadCount(), 3u);
     }},
    {"DrawingSubmitted", Type::DrawingSubmitted, nullptr,
     [](PrimaryButtonTest& t) {
         EXPECT_EQ(t.ActiveScene(), "Lobby");
         EXPECT_EQ(engine::SceneManager::LoadCount(), 3u);
         EXPECT_EQ(t.Analytics().EventsNamed("SoloDrawingSubmitted").size(), 1u);
     }},
    {"UpdateAvailable", Type::UpdateAvailable, nullptr,
     [](PrimaryButtonTest& t) { EXPECT_EQ(t.Device().OpenedUrls(), std::vector<std::string>{kStorePage}); }},
    {"RateUs", Type::RateUs, nullptr,
     [](PrimaryButtonTest& t) {
         EXPECT_TRUE(Config::HasUserRatedUs());
         EXPECT_EQ(t.Analytics().EventsNamed("UserRatedUs").size(), 1u);
         EXPECT_EQ(t.Device().OpenedUrls(), std::vector<std::string>{kStorePage});
     }},
    {"InviteFriends", Type::InviteFriends, nullptr,
     [](PrimaryButtonTest& t) {
         EXPECT_EQ(t.Analytics().EventsNamed("FriendInvited").size(), 1u);
         // Stops this check before it reads the first share of an empty list. An ASSERT in a
         // lambda leaves only the lambda, so the test body goes on.
         ASSERT_EQ(t.Device().Shares().size(), 1u);
         EXPECT_EQ(t.Device().Shares()[0].text,
                   "Hey! Come and play Quillora with me. Tap on https://quillora.example.com/invite to install.");
     }},
    {"ExitGame", Type::ExitGame, nullptr, [](PrimaryButtonTest&) { EXPECT_TRUE(engine::App::QuitRequested()); }},
    {"ShowItemsShop", Type::ShowItemsShop, nullptr,
     [](PrimaryButtonTest& t) {
         // The flag is up as soon as the click returns, while the shop itself needs the clock to
         // move on.
         EXPECT_TRUE(Globals::IsItemsToBeShownInShop);
         EXPECT_FALSE(t.Shown("Shop")) << "the shop opens 0.1 s later";
         t.app->Advance(0.1);
         EXPECT_TRUE(t.Shown("Shop"));
         EXPECT_EQ(t.Analytics().EventsNamed("ShopShown").size(), 1u);
     }},
};

TEST_P(PrimaryButtonTest, RunsTheActionOfItsTypeThenCloses)
{
    const PrimaryCase& c = GetParam();
    // Preparation comes before the popup opens, so the action finds the state already in place.
    if (c.before)
        c.before();
    Ask(c.type);
    app->Click("BtnPrimary");
    c.check(*this);
    // Closing is checked only for cases that end in Lobby, which includes the two that reload it;
    // those that move to MainMenu or Profile skip this. A count of 0 means the popup opened by Ask
    // has been taken off again.
    if (ActiveScene() == "Lobby") {
        EXPECT_FALSE(Shown("PopupQuestion"));
        EXPECT_EQ(Globals::NumPopupsActive, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(ActionTable, PrimaryButtonTest, ::testing::ValuesIn(kPrimaryCases),
                         [](const ::testing::TestParamInfo<PrimaryCase>& info) { return info.param.name; });

TEST_F(QuestionPopupTest, TypeWithoutAnActionYetIsLoggedAndOnlyCloses)
{
    // KickUser has the numeric value 0, which is what the log line prints.
    Ask(Type::KickUser, 2, "uid-2");
    app->Click("BtnPrimary");
    EXPECT_FALSE(Shown("PopupQuestion"));
    EXPECT_TRUE(AppLogHas("ERROR: PopupHandler: no action for popup type 0"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Lobby");
}

TEST_F(QuestionPopupTest, SecondaryAndCloseButtonsOnlyClose)
{
    for (const char* button : {"BtnSecondary", "BtnClose"}) {
        SCOPED_TRACE(button);
        // LoadMainMenu is used because its action is easy to see: had either button run it, the
        // scene would no longer be Lobby.
        Ask(Type::LoadMainMenu);
        app->Click(button);
        EXPECT_FALSE(Shown("PopupQuestion"));
        // One more frame gives a late scene load the chance to show itself before the check.
        app->RunFrames(1);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Lobby");
    }
}

TEST_F(QuestionPopupTest, MessagePopupAndGoBackQuestion)
{
    // The short form gives a GenericMessage with one button, an empty secondary text and no close
    // button.
    Shell().ShowPopupWithMessage("Oops", "No connection", "OK");
    app->Advance(0.2);
    EXPECT_EQ(app->TextOf("TextPrimaryButton"), "OK");
    EXPECT_EQ(app->TextOf("TextSecondaryButton"), "");
    EXPECT_FALSE(Shown("BtnSecondary"));
    EXPECT_FALSE(Shown("BtnClose"));
    EXPECT_EQ(Find("PopupQuestion")->GetComponent<PopupHandler>()->popupType, Type::GenericMessage);
    // Closes the message first, so the next question opens on its own.
    app->Click("BtnPrimary");

    Shell().ShowBackConfirmationAppPopup();
    app->Advance(0.2);
    EXPECT_EQ(app->TextOf("TextTitle"), "Go back?");
    EXPECT_EQ(app->TextOf("TextMessage"), Constants::Messages::GoBackConfirmation);
    EXPECT_EQ(app->TextOf("TextPrimaryButton"), "Yes");
    EXPECT_EQ(app->TextOf("TextSecondaryButton"), "Cancel");
    EXPECT_TRUE(Shown("BtnClose"));
    app->Click("BtnPrimary");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "MainMenu");
}

TEST_F(QuestionPopupTest, OpenPopupCoversTheSceneBeneath)
{
    Ask(Type::GenericMessage);
    // Click reports a covered button as a test failure. The macro catches that failure and demands
    // its text, so this test passes only if the click was refused.
    EXPECT_NONFATAL_FAILURE(app->Click("BtnPlay"), "'BtnPlay' is covered by");
    EXPECT_EQ(playClicks, 0);
}

} // namespace
