/*
 * Follows a guest through linking a provider account. LinkAccount::InitAccountLinking sets
 * IsUserAccountToBeLinked and AccountLinkType in Globals and leads to the Login scene, where the
 * scripted Google or Facebook client answers. A successful link is reported to the accountLinked
 * endpoint, and the reply decides between the success popup and a toast with the server's reason.
 * Every tested outcome that runs to its end returns to the main menu with the linking flag
 * cleared, since a leftover flag could turn the next sign-in into a link.
 */
#include "tests/game/account/StartupFixture.h"

#include "game/account/LinkAccount.h"
#include "game/scenes/LinkAccountTemplate.h"
#include "services/common/ProviderScript.h"
#include "services/device/LocalAccessTokenLogin.h"
#include "services/device/LocalIdTokenSignIn.h"

namespace accounttest {

using quillora::Config;
using quillora::Globals;
using services::common::ProviderScript;

// A registered guest in the main menu who chose to link an account.
class AccountLinkingTest : public StartupTest {
protected:
    // The order matters: the base makes the app and server, then the guest and the stored sign-in
    // mode must exist before StartApp, so that start-up goes to the main menu.
    void SetUp() override
    {
        StartupTest::SetUp();
        uid = MakeReturningGuest();
        Config::SetSignInMode(quillora::Constants::SignInModes::Guest);
        StartApp();
        ASSERT_TRUE(RunUntilScene(Scene::MainMenu));
    }

    // The HTTP status is 200 in every case; the "success" field of the body tells acceptance (0)
    // from refusal.
    void ReplyToLinkReport(const std::string& reply)
    {
        server.On("/api/user/" + uid + "/accountLinked", testsupport::Reply{200, reply, "application/json", {}});
    }
    std::vector<testsupport::RecordedRequest> LinkReports() const { return RequestsTo("/api/user/" + uid + "/accountLinked"); }

    // Starts linking as the menu would. One frame brings the Login scene, and three more seconds
    // let the sign-in, the link and the report finish, so callers can check the outcome at once.
    void Link(int type)
    {
        quillora::LinkAccount::InitAccountLinking(type);
        app->RunFrames(1);
        ASSERT_EQ(ActiveScene(), Scene::Login);
        app->Advance(3);
    }

    // The cast gives access to Script, which sets how the provider answers; it throws if another
    // client is installed.
    static services::device::LocalIdTokenSignIn& Google()
    {
        return dynamic_cast<services::device::LocalIdTokenSignIn&>(services::Services::GoogleSignIn());
    }
    static services::device::LocalAccessTokenLogin& Facebook()
    {
        return dynamic_cast<services::device::LocalAccessTokenLogin&>(services::Services::FacebookLogin());
    }

    // Part of the report URL, so a test that signs in as a new guest must update it before it
    // links.
    std::string uid;
};

TEST_F(AccountLinkingTest, ALinkedProviderIsReportedAndRewardedByItsKind)
{
    struct Case {
        int type;
        const char* signInMode;
        const char* coins;
    };
    const Case cases[] = {{quillora::Constants::SignInModes::Google, "google", "100"},
                          {quillora::Constants::SignInModes::Facebook, "facebook", "400"}};
    ReplyToLinkReport(R"({"success":0,"data":{}})");
    Google().Script(ProviderScript::Succeed({"", "g-acc-7", "Ada Lovelace", ""}));
    Facebook().Script(ProviderScript::Succeed({"", "fb-acc-7", "Grace Hopper", ""}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signInMode);
        // Requests pile up over the cases, so each case counts from here.
        const size_t before = LinkReports().size();
        Link(c.type);
        ASSERT_EQ(LinkReports().size(), before + 1);
        const Json body = BodyOf(LinkReports().back());
        EXPECT_EQ(KeysOf(body), (std::vector<std::string>{"displayName", "avatarUrl", "signInMode", "socialLoginId"}));
        EXPECT_EQ(body["signInMode"], c.signInMode);
        // The second case links Facebook to an account that already has Google, so the newest
        // provider is the last one in the list.
        EXPECT_EQ(body["socialLoginId"], Auth().CurrentUser()->providerData.back().uid);
        EXPECT_EQ(Auth().CurrentUser()->uid, uid);  // the same account, now with the provider
        EXPECT_EQ(Config::SignInMode(), c.type);
        EXPECT_FALSE(Globals::IsUserAccountToBeLinked);
        EXPECT_EQ(Globals::AccountLinkType, 0);
        app->Advance(1);
        EXPECT_EQ(app->TextOf("TextTitle"), "Success");
        // The server's reply has no amount in it; the figure follows the provider kind, 100 for
        // Google and 400 for Facebook.
        EXPECT_EQ(app->TextOf("TextMessage"), std::string("Account linked successfully. You got ") + c.coins + " coins");
        // Closing the popup leads back to the main menu, from which the next case starts.
        app->Click("BtnPrimary");
        ASSERT_TRUE(RunUntilScene(Scene::MainMenu, 1));
    }
    // The report shortens the last name to its initial: "Ada Lovelace" becomes "Ada L.".
    EXPECT_EQ(BodyOf(LinkReports()[0])["displayName"], "Ada L.");
}

TEST_F(AccountLinkingTest, AProviderAccountThatBelongsToAnotherPlayerShowsTheAlreadyExistsError)
{
    // Another player signed up with this Google account on some device.
    Google().Script(ProviderScript::Succeed({"", "g-taken", "Other", ""}));
    {
        services::device::IdTokenSignInConfig config;
        Google().Configure(config);
        std::string token;
        // Signs in with the provider directly, outside the linking flow, to get a token for the
        // other player. The callback writes to a local, so the test waits for it before leaving
        // the block.
        Google().SignIn({}).Then([&](const engine::Future<services::device::SignInAccount>& f) { token = f.GetValue().idToken; });
        app->RunUntil([&] { return !token.empty(); }, 1, "a Google token");
        bool done = false;
        Auth().SignInWithCredential(services::auth::Credential::FromIdToken("google.com", token), {})
            .Then([&](const auto&) { done = true; });
        app->RunUntil([&] { return done; }, 1, "the other player's sign-in");
        Auth().SignOut();
        done = false;
        // The other player now owns the Google account. Signing in anonymously makes a new guest
        // with a new uid, which both the fixture and Config must take over.
        Auth().SignInAnonymously({}).Then([&](const auto&) { done = true; });
        app->RunUntil([&] { return done; }, 1, "back as a guest");
        uid = Auth().CurrentUser()->uid;
        Config::SetUid(uid);
    }
    Link(quillora::Constants::SignInModes::Google);
    // Linking fails before there is anything to report, so the server hears nothing.
    EXPECT_TRUE(LinkReports().empty());
    EXPECT_EQ(app->TextOf("TextTitle"), "Error!");
    EXPECT_EQ(app->TextOf("TextMessage"),
              "Account already exists. Please logout and login again with your Google account.");
    app->Click("BtnPrimary");
    ASSERT_TRUE(RunUntilScene(Scene::MainMenu, 1));
    EXPECT_FALSE(Globals::IsUserAccountToBeLinked);
}

TEST_F(AccountLinkingTest, ARefusedReportShowsTheServersReasonAndReturnsToTheMainMenuThreeSecondsLater)
{
    // Any value but 0 refuses, here 7, and the reason in the data is shown to the player.
    ReplyToLinkReport(R"({"success":7,"data":{"reason":"Linking is closed today"}})");
    Link(quillora::Constants::SignInModes::Google);
    ASSERT_EQ(LinkReports().size(), 1u);
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "Linking is closed today");
    EXPECT_TRUE(AppLogHas("ERROR: LinkUser failed. resp: "));
    // Link has already run three seconds here, yet the scene is still Login: the return is timed
    // from the refusal, so the wait below allows 3.5 seconds more.
    EXPECT_EQ(ActiveScene(), Scene::Login);
    ASSERT_TRUE(RunUntilScene(Scene::MainMenu, 3.5));
    EXPECT_FALSE(Globals::IsUserAccountToBeLinked);
    // A refused link must not change the stored mode, or the guest would later be treated as a
    // Google user.
    EXPECT_EQ(Config::SignInMode(), quillora::Constants::SignInModes::Guest);
}

TEST_F(AccountLinkingTest, ACancelledProviderOrAnUnknownLinkTypeEndsInTheMainMenuWithTheLinkingStateCleared)
{
    Google().Script(ProviderScript::Cancel());
    quillora::LinkAccount::InitAccountLinking(quillora::Constants::SignInModes::Google);
    ASSERT_TRUE(RunUntilScene(Scene::Login, 1));
    // A cancel may take up to three seconds to return, while the unknown type below must be back
    // within one.
    ASSERT_TRUE(RunUntilScene(Scene::MainMenu, 3));
    EXPECT_FALSE(Globals::IsUserAccountToBeLinked);
    EXPECT_EQ(Globals::AccountLinkType, 0);

    // Email is a valid sign-in mode but not one that can be linked; its value 3 appears in the log
    // line.
    quillora::LinkAccount::InitAccountLinking(quillora::Constants::SignInModes::Email);
    ASSERT_TRUE(RunUntilScene(Scene::Login, 1));
    ASSERT_TRUE(RunUntilScene(Scene::MainMenu, 1));
    EXPECT_TRUE(AppLogHas("ERROR: Invalid account link type: 3"));
    EXPECT_TRUE(LinkReports().empty());
}

} // namespace accounttest

namespace accounttest {

// The popup as the main menu shows it to a guest.
TEST_F(AccountLinkingTest, ThePopupOffersGoogleScalesInAndItsButtonGoesToTheLinkingSignIn)
{
    // Built into the main menu's own canvas and inactive at first, so activating it is what starts
    // the scale-in.
    engine::GameObject& popup = quillora::scenes::BuildLinkAccount(*engine::GameObject::Find("Canvas"));
    EXPECT_FALSE(popup.activeSelf());
    popup.SetActive(true);
    app->Advance(1);
    EXPECT_TRUE(IsShown("BtnLinkGoogle"));
    EXPECT_FALSE(IsShown("BtnLinkApple"));
    // One second is enough for the animation to end at full size.
    EXPECT_FLOAT_EQ(popup.transform().Find("GoPopup")->localScale.x, 1);

    app->Click("BtnCloseLinkAccount");
    app->Advance(1);
    EXPECT_FALSE(popup.ActiveInHierarchy());

    // Opening it again after a close shows that the close button leaves the popup usable.
    popup.SetActive(true);
    app->Advance(1);
    ReplyToLinkReport(R"({"success":0,"data":{}})");
    app->Click("BtnLinkFacebook");
    // Both values are set by the click itself, before the Login scene loads and reads them.
    EXPECT_TRUE(Globals::IsUserAccountToBeLinked);
    EXPECT_EQ(Globals::AccountLinkType, quillora::Constants::SignInModes::Facebook);
    ASSERT_TRUE(RunUntilScene(Scene::Login, 1));
    app->Advance(3);
    ASSERT_EQ(LinkReports().size(), 1u);
    EXPECT_EQ(BodyOf(LinkReports()[0])["signInMode"], "facebook");
}

} // namespace accounttest
