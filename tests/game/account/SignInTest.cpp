/*
 * Drives the game from its first scene through the sign-in screen on a manual clock, clicking
 * buttons by object name and then checking three sides: the requests a loopback server recorded,
 * the state saved in Config and Globals, and the scene or panel now showing. What the database,
 * the providers and the consent service will answer is set before the step that reads it, usually
 * before StartApp. Table tests call FreshApp per row for a new device, but the recording server
 * lives on through the whole test, so several rows compare request counts from before and after.
 * Time passes only where a test advances the clock or runs until a condition holds.
 */
#include "tests/game/account/StartupFixture.h"

#include "services/ads/Ads.h"
#include "services/ads/LocalConsent.h"
#include "services/common/ProviderScript.h"
#include "services/device/LocalAccessTokenLogin.h"
#include "services/device/LocalIdTokenSignIn.h"
#include "services/notifications/LocalNotifications.h"

#include "engine/ui/InputField.h"

#include <regex>

namespace accounttest {

using quillora::Config;
using quillora::Globals;
using services::common::ProviderScript;

class SignInTest : public StartupTest {
protected:
    // The cast is to a reference, so it throws std::bad_cast if another implementation is
    // installed, instead of handing back null. The service is looked up on each call, which spares
    // a test from keeping a reference across FreshApp.
    static services::device::LocalIdTokenSignIn& Google()
    {
        return dynamic_cast<services::device::LocalIdTokenSignIn&>(services::Services::GoogleSignIn());
    }
    static services::device::LocalAccessTokenLogin& Facebook()
    {
        return dynamic_cast<services::device::LocalAccessTokenLogin&>(services::Services::FacebookLogin());
    }

    // Start-up up to the sign-in options.
    void ToLoginOptions()
    {
        // A failed ASSERT in a helper like this one returns from the helper alone. The calling
        // test is marked as failed but still goes on with its next line.
        StartApp();
        ASSERT_TRUE(RunUntilScene(Scene::Login));
        app->Advance(2);  // the options have scaled in
        ASSERT_TRUE(IsShown("ContainerLoginOptions"));
    }

    // Registers with whatever name and avatar the panel offers. It returns right after the click,
    // so the caller must advance the clock before it looks at the outcome.
    void RegisterAsGuest()
    {
        ToLoginOptions();
        app->Click("BtnSignInAsGuest");
        ASSERT_TRUE(app->RunUntil([&] { return IsShown("ContainerGuest"); }, 2, "the guest panel"));
        // IsShown turns true as soon as the panel is active in the hierarchy, so the clock runs on
        // for 1.5 seconds before the button is clicked.
        app->Advance(1.5);
        app->Click("BtnRegisterGuest");
    }

    // Holds the register requests of the whole test, those from before a FreshApp included,
    // because the server is not replaced with the app.
    std::vector<testsupport::RecordedRequest> Registers() const { return RequestsTo("/api/user/register"); }
};

TEST_F(SignInTest, AFreshGuestPicksANameAndAnAvatarIsRegisteredAndReachesTheMainMenu)
{
    ToLoginOptions();
    EXPECT_FALSE(IsShown("LoadingText"));
    app->Click("BtnSignInAsGuest");
    ASSERT_TRUE(app->RunUntil([&] { return IsShown("ContainerGuest"); }, 2, "the guest panel"));
    app->Advance(1.5);
    app->Click("BtnAvatar3");
    // With the input emptied, the game has to supply the name itself. The pattern below checks the
    // one it makes up.
    quillora::LoginHandler::Instance()->InputName->SetText("");
    app->Click("BtnRegisterGuest");
    ASSERT_TRUE(RunUntilScene(Scene::MainMenu));

    ASSERT_EQ(Registers().size(), 1u);
    const Json body = BodyOf(Registers()[0]);
    // Vectors compare in order, so this fails when a key is added, dropped or moved, not just when
    // one is missing.
    EXPECT_EQ(KeysOf(body), (std::vector<std::string>{"uid", "displayName", "avatarUrl", "signInMode", "socialLoginId",
                                                      "deviceId"}));
    EXPECT_EQ(body["uid"], Auth().CurrentUser()->uid);
    // The number runs from 1 to 9999 without leading zeros: "Guest 7" and "Guest 1204" match,
    // "Guest 0" and "Guest 07" do not.
    EXPECT_TRUE(std::regex_match(body["displayName"].get<std::string>(), std::regex("Guest [1-9][0-9]{0,3}")));
    EXPECT_EQ(body["avatarUrl"], "12");
    EXPECT_EQ(body["signInMode"], "guest");
    EXPECT_EQ(body["socialLoginId"], "");
    EXPECT_EQ(body["deviceId"], quillora::Utils::GetDeviceIdentifier());

    EXPECT_TRUE(Config::IsRegisteredUser());
    // These two being equal marks the account as the one this device registered. A later start
    // that finds them different restores the old account first, as
    // AChangedUidRestoresTheOldAccountFirst shows.
    EXPECT_EQ(Config::RegisteredUserGuid(), Config::Uid());
    EXPECT_EQ(Config::SignInMode(), quillora::Constants::SignInModes::Guest);
    // The first ten characters are the date; the time of day after them is left unchecked.
    EXPECT_EQ(Config::LastDailyRewardClaimedTime().substr(0, 10), "01-01-2026");
    EXPECT_TRUE(Globals::IsUserInfoAvailable);
    EXPECT_EQ(Globals::MyUser.DisplayName, body["displayName"].get<std::string>());
}

TEST_F(SignInTest, TheRegisterBodyNamesTheLostUidAndTheInstallSourceOnlyWhenTheyApply)
{
    struct Case {
        // An empty string means that no uid was lost. In the "=" row the lost uid equals the
        // present one, and the body must then leave oldUid out.
        const char* oldLostUid;  // "=" stands for the signed-in uid itself
        const char* source;
        std::vector<std::string> extraKeys;
    };
    const Case cases[] = {
        {"", nullptr, {}},
        {"lost-uid-1", nullptr, {"oldUid"}},
        {"=", nullptr, {}},
        {"", "friendInvite", {"source"}},
        {"lost-uid-1", "roomCode", {"oldUid", "source"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oldLostUid) + " / " + (c.source ? c.source : "none"));
        FreshApp();
        // These values have to follow FreshApp, which resets Globals and starts on a new data
        // folder, and come before the register call that reads them.
        Config::SetUid("uid-now");
        Config::SetOldLostUid(std::string(c.oldLostUid) == "=" ? "uid-now" : c.oldLostUid);
        Globals::AppInstallSource = c.source ? std::optional<std::string>(c.source) : std::nullopt;
        // Earlier rows left their requests on the server. Once the count has grown past this
        // number, the last entry is the one this row sent.
        const size_t before = Registers().size();
        StartApp();
        ASSERT_TRUE(RunUntilScene(Scene::Login));
        // Calls the registration directly, without a tap or a provider, so the body depends on the
        // values set above and on the two arguments.
        quillora::LoginHandler::Instance()->CallRegisterApi("guest", "");
        app->RunUntil([&] { return Registers().size() > before; }, 2, "the register request");
        const Json body = BodyOf(Registers().back());
        std::vector<std::string> keys{"uid", "displayName", "avatarUrl", "signInMode", "socialLoginId", "deviceId"};
        // The optional keys come after the six fixed ones, oldUid before source. The last row
        // therefore expects eight keys ending in "oldUid", "source".
        keys.insert(keys.end(), c.extraKeys.begin(), c.extraKeys.end());
        EXPECT_EQ(KeysOf(body), keys);
        if (body.contains("oldUid")) {
            EXPECT_EQ(body["oldUid"], "lost-uid-1");
        }
        if (c.source) {
            EXPECT_EQ(body["source"], c.source);
        }
        // The request is recorded before its reply has been handled, so the clock moves on before
        // the saved state is checked.
        app->Advance(0.5);
        EXPECT_EQ(Config::OldLostUid(), "");  // cleared by the registration
    }
}

TEST_F(SignInTest, RegisterRepliesZeroAndOneRegisterAnyOtherLeavesTheGuestPanelOpen)
{
    struct Case {
        int code;
        bool registered;
    };
    // 0 and 1 are the two replies that count as registered, 2 is the first value past them and
    // 3000 one far beyond. The fixture's handler follows the same split and writes the player's
    // record for 0 and 1 but not for the other two.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3000, false}}) {
        SCOPED_TRACE(c.code);
        FreshApp(false);
        SeedServer();
        // The reply code belongs to the fixture and outlasts FreshApp, so each row must set its
        // own before the register request goes out.
        SetRegisterReply(c.code);
        RegisterAsGuest();
        app->Advance(2);
        EXPECT_EQ(Config::IsRegisteredUser(), c.registered);
        EXPECT_EQ(ActiveScene(), c.registered ? Scene::MainMenu : Scene::Login);
        // After a refusal the player stays on the same panel with the spinner gone, able to try
        // again.
        if (!c.registered) {
            EXPECT_TRUE(IsShown("ContainerGuest"));
            EXPECT_FALSE(IsShown("LoadingSpinner"));
            EXPECT_TRUE(AppLogHas("ERROR: ProcessRegisterResponse failed. resp: "));
        }
    }
}

TEST_F(SignInTest, AReturningPlayerReachesTheMainMenuWithoutATapAndARepeatedTokenDoesNothing)
{
    // The kept session, the saved registration and the server record must all exist before
    // StartApp, since the start-up reads them on its way to the menu.
    MakeReturningGuest();
    StartApp();
    ASSERT_TRUE(RunUntilScene(Scene::MainMenu));
    EXPECT_TRUE(Registers().empty());
    EXPECT_EQ(Config::SignInMode(), quillora::Constants::SignInModes::Guest);
    EXPECT_FALSE(Globals::SignInToken.empty());
    // The sign-in state is reported more than once for one token. Without the check for a repeated
    // token the login flow would run again on each report.
    EXPECT_TRUE(AppLogHas("AuthStateChanged called again for the same token. Ignoring"));
}

TEST_F(SignInTest, AReturningPlayerWaitsOnTheLoadingTextUntilTheRecordArrives)
{
    const std::string uid = MakeReturningGuest();
    // Takes away just the server record that MakeReturningGuest wrote. The session and the saved
    // registration stay, so the flow gets as far as waiting for the record.
    ASSERT_TRUE(Core().AdminRemove("/users/" + uid).ok());
    StartApp();
    ASSERT_TRUE(RunUntilScene(Scene::Login));
    app->Advance(5);
    EXPECT_EQ(ActiveScene(), Scene::Login);
    EXPECT_TRUE(IsShown("LoadingText"));
    // The text is sampled twice, half a second apart. Both samples belong to the loading line, but
    // they must differ, which shows that the line is still being animated.
    const std::string loading = app->TextOf("LoadingText");
    app->Advance(0.5);
    EXPECT_TRUE(loading.starts_with("Loading"));
    EXPECT_NE(app->TextOf("LoadingText"), loading) << "its dots count";
    EXPECT_FALSE(IsShown("ContainerLoginOptions"));
    // The record is written while the game is already waiting. It must be noticed without a
    // restart or a tap, within three seconds.
    ASSERT_TRUE(Core().AdminSet("/users/" + uid, UserRecord("Guest 77")).ok());
    EXPECT_TRUE(RunUntilScene(Scene::MainMenu, 3));
}

TEST_F(SignInTest, AChangedUidRestoresTheOldAccountFirst)
{
    struct Case {
        int reply;
        bool restored;
    };
    for (const Case c : {Case{0, true}, Case{5, false}}) {
        SCOPED_TRACE(c.reply);
        FreshApp(false);
        SeedServer();
        const std::string uid = MakeReturningGuest();
        // This must follow MakeReturningGuest, which sets the registered uid to the signed-in one.
        // The mismatch between the two is what sets off the restore request.
        Config::SetRegisteredUserGuid("old-uid-3");
        // The old account's record moves to the new uid only when the server restores it.
        ASSERT_TRUE(Core().AdminRemove("/users/" + uid).ok());
        // The handler outlives this pass of the loop, so uid and c are captured by value. It
        // writes the record before it replies, so the record is there when the game reads a
        // successful answer.
        server.On("/api/user/" + uid + "/restoreAccount", [this, uid, c](const testsupport::RecordedRequest&) {
            if (c.restored)
                (void)Core().AdminSet("/users/" + uid, UserRecord("Guest 77"));
            return testsupport::Reply{200, R"({"success":)" + std::to_string(c.reply) + R"(,"data":{}})",
                                      "application/json", {}};
        });
        StartApp();
        app->Advance(3);
        const auto restores = RequestsTo("/api/user/" + uid + "/restoreAccount");
        ASSERT_EQ(restores.size(), 1u);
        EXPECT_EQ(BodyOf(restores[0]), (Json{{"oldUid", "old-uid-3"}}));
        // A successful restore moves the registered uid on to the present one. A refused one
        // leaves "old-uid-3" in place, so the mismatch that asks for a restore is still there.
        EXPECT_EQ(Config::RegisteredUserGuid(), c.restored ? uid : "old-uid-3");
        EXPECT_EQ(ActiveScene(), c.restored ? Scene::MainMenu : Scene::Login);
        // The two rows are opposites: reply 0 gives the main menu and no toast, reply 5 gives the
        // sign-in scene and a toast.
        EXPECT_EQ(toasts.empty(), c.restored);
        if (!c.restored) {
            EXPECT_EQ(toasts.back(), "Something went wrong. Please try again after some time");
        }
    }
}

TEST_F(SignInTest, ALostSessionAsksToSignInAgainAfterFiveSecondsOnlyWhenTheSwitchIsOn)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        FreshApp(false);
        // SeedServer copies this member into the database, so the switch has to be set first. That
        // is why FreshApp is told not to seed.
        metadata["featureControl"]["resetLoginOnAuthError"] = on;
        SeedServer();
        // Config says that a player is registered, but nobody signs in with the auth service. This
        // is how a lost session looks at start-up.
        Config::SetUid("uid-lost");
        Config::SetIsRegisteredUser(true);
        Config::SetRegisteredUserGuid("uid-lost");
        StartApp();
        ASSERT_TRUE(RunUntilScene(Scene::Login));
        // Four seconds is short of the five-second wait and the next two go past it, so the pair
        // of checks brackets the moment the popup appears.
        app->Advance(4);
        EXPECT_FALSE(IsShown("PopupQuestion"));
        app->Advance(2);
        EXPECT_EQ(IsShown("PopupQuestion"), on);
        // With the switch off there is no popup to answer, so the rest applies to the first pass
        // alone.
        if (!on)
            continue;
        EXPECT_EQ(app->TextOf("TextTitle"), "Logged out");
        EXPECT_EQ(app->TextOf("TextPrimaryButton"), "Yes");
        app->Advance(1);
        app->Click("BtnPrimary");
        app->Advance(2);
        // Accepting keeps the lost uid aside and clears the registered flag. The next registration
        // can then send that uid as oldUid.
        EXPECT_EQ(Config::OldLostUid(), "uid-lost");
        EXPECT_FALSE(Config::IsRegisteredUser());
        EXPECT_TRUE(IsShown("ContainerLoginOptions"));
    }
}

TEST_F(SignInTest, EachProviderRegistersItsAccountOrShowsTheOptionsAgainOnCancelAndFailure)
{
    struct Case {
        const char* button;
        const char* provider;
        ProviderScript script;
        const char* signInMode;   // empty: no registration
        const char* registeredName;
        const char* logLine;
    };
    // A full name is cut to its first word and the initial of the second: "Ada Lovelace" gives
    // "Ada L." and "Tim Berners Lee" gives "Tim B.". The single word "Grace" stays as it is. An
    // account without a name gets a made-up one, which "User*" stands for.
    const Case cases[] = {
        {"BtnGoogleLogin", "google.com", ProviderScript::Succeed({"", "g-acc-1", "Ada Lovelace", ""}), "google", "Ada L.",
         "Google signin in success. Name: Ada Lovelace!"},
        {"BtnGoogleLogin", "google.com", ProviderScript::Cancel(), "", "", "Google Signin task canceled"},
        {"BtnGoogleLogin", "google.com", ProviderScript::Fail("NETWORK_ERROR", "offline"), "", "",
         "Google signin: Got Error: NETWORK_ERROR offline"},
        {"BtnFacebookLogin", "facebook.com", ProviderScript::Succeed({"", "fb-acc-1", "Grace", ""}), "facebook", "Grace",
         "SignInWithFacebook()"},
        {"BtnFacebookLogin", "facebook.com", ProviderScript::Cancel(), "", "", "Facebook sign in cancelled"},
        {"BtnFacebookLogin", "facebook.com", ProviderScript::Fail("ERROR", "no app"), "", "", "Facebook sign in cancelled"},
        {"BtnAppleLogin", "apple.com", ProviderScript::Succeed({"", "ap-acc-1", "", ""}), "apple", "User*",
         "Apple login on Android: Full name is null. Using name: User"},
        {"BtnAppleLogin", "apple.com", ProviderScript::Succeed({"", "ap-acc-2", "Tim Berners Lee", ""}), "apple", "Tim B.",
         "User signed in successfully on android from apple"},
        {"BtnAppleLogin", "apple.com", ProviderScript::Cancel(), "", "", "SignInWithAppleAsyncOnAndroid  was canceled."},
        {"BtnAppleLogin", "apple.com", ProviderScript::Fail("ProviderError", "down"), "", "",
         "SignInWithAppleAsyncOnAndroid encountered an error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.logLine);
        FreshApp(false);
        SeedServer();
        // Google and Facebook are scripted on their own sign-in services, Apple on the auth
        // service. The script has to be set after FreshApp and before the click that uses it.
        if (std::string(c.provider) == "google.com")
            Google().Script(c.script);
        else if (std::string(c.provider) == "facebook.com")
            Facebook().Script(c.script);
        else
            Auth().ScriptProvider("apple.com", c.script);
        const size_t before = Registers().size();
        ToLoginOptions();
        app->Click(c.button);
        app->Advance(3);
        EXPECT_TRUE(AppLogHas(c.logLine));
        // An empty mode marks a cancelled or failed sign-in: nothing may reach the register
        // endpoint, and the options must be back without the spinner.
        if (std::string(c.signInMode).empty()) {
            EXPECT_EQ(Registers().size(), before);
            EXPECT_TRUE(IsShown("ContainerLoginOptions"));
            EXPECT_FALSE(IsShown("LoadingSpinner"));
            continue;
        }
        ASSERT_EQ(Registers().size(), before + 1);
        const Json body = BodyOf(Registers().back());
        EXPECT_EQ(body["signInMode"], c.signInMode);
        const std::string name = body["displayName"];
        if (std::string(c.registeredName) == "User*") {
            // The made-up name is "User" followed directly by one to four digits, such as
            // "User42", with no space as in the guest names.
            EXPECT_TRUE(std::regex_match(name, std::regex("User[0-9]{1,4}"))) << name;
        } else {
            EXPECT_EQ(name, c.registeredName);
        }
        // The id sent is the one in the user's last provider entry, the same entry that decides
        // the kind of sign-in.
        EXPECT_EQ(body["socialLoginId"], Auth().CurrentUser()->providerData.back().uid);
        EXPECT_EQ(body["avatarUrl"], "200");
        EXPECT_EQ(ActiveScene(), Scene::MainMenu);
    }
}

TEST_F(SignInTest, TheGoogleClientIdFollowsTheEnvironmentAndFacebookAsksForTheMetadatasPermissions)
{
    // SetUp has already seeded a metadata document without this entry. Seeding again before the
    // app starts overwrites it.
    metadata["users"]["facebookPerms"] = "public_profile email user_friends";
    SeedServer();
    ToLoginOptions();
    app->Click("BtnGoogleLogin");
    app->Advance(2);
    EXPECT_EQ(Google().Config().clientId, "quillora-dev.apps.example.com");
    EXPECT_EQ(quillora::FirebaseLogin::GetFacebookPermissions(),
              (std::vector<std::string>{"public_profile", "email", "user_friends"}));
    // The environment is read when the id is asked for, so changing it here takes effect at once.
    // ResetState and SetUp put it back for the next test.
    quillora::Constants::Environment::CurrentEnv = quillora::Constants::Environment::ProdEnv;
    EXPECT_EQ(quillora::FirebaseLogin::GoogleWebClientId(), "quillora-prod.apps.example.com");
    // With no "users" section at all, the permissions fall back to a built-in pair. With the
    // section above, the string was split at its spaces into three.
    Globals::Metadata = std::make_shared<const Json>(Json::object());
    EXPECT_EQ(quillora::FirebaseLogin::GetFacebookPermissions(), (std::vector<std::string>{"public_profile", "email"}));
}

TEST_F(SignInTest, GuestLoginSwitchedOffInTheMetadataHidesTheGuestButton)
{
    metadata["featureControl"]["isGuestLoginDisabled"] = true;
    SeedServer();
    ToLoginOptions();
    EXPECT_FALSE(IsShown("BtnSignInAsGuest"));
    // The switch affects the guest button alone; the other ways to sign in stay.
    EXPECT_TRUE(IsShown("BtnGoogleLogin"));
}

TEST_F(SignInTest, TheLastProviderEntryDecidesTheKindAndTheSavedProfileStopsAfterAFacebookEntry)
{
    using services::auth::ProviderInfo;
    struct Case {
        std::vector<ProviderInfo> providers;
        int mode;
        const char* name;
        const char* avatar;
        const char* socialLoginId;
    };
    const ProviderInfo facebook{"facebook.com", "fb-1", "Fb Name", "", "http://pics.example/fb.png"};
    const ProviderInfo google{"google.com", "g-1", "G Name", "", ""};
    const ProviderInfo apple{"apple.com", "ap-1", "Apple Name", "", ""};
    // In the first row Google is last and sets the mode, but name, picture and id stay those of
    // the Facebook entry, where reading stopped. In the third row the name comes from Google,
    // which was first, while the Facebook entry after it supplies the picture and the id. An
    // unknown provider stores nothing.
    const Case cases[] = {
        {{facebook, google}, quillora::Constants::SignInModes::Google, "Fb Name", "http://pics.example/fb.png", "fb-1"},
        {{google}, quillora::Constants::SignInModes::Google, "G Name", "200", "g-1"},
        {{google, facebook}, quillora::Constants::SignInModes::Facebook, "G Name", "http://pics.example/fb.png", "fb-1"},
        {{apple}, quillora::Constants::SignInModes::Apple, "", "200", "ap-1"},  // no name from that provider
        {{{"twitter.com", "t-1", "T", "", ""}}, quillora::Constants::SignInModes::None, "", "", ""},
    };
    StartApp();
    ASSERT_TRUE(RunUntilScene(Scene::Login));
    Config::SetIsRegisteredUser(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.providers.back().providerId);
        // The rows share one running app, so the profile is cleared first. Otherwise the last row,
        // which expects nothing to be stored, would still find the "200" and "ap-1" of the Apple
        // row.
        Globals::MyUser.DisplayName.reset();
        Globals::MyUser.AvatarUrl.reset();
        Config::SetSignInMode(quillora::Constants::SignInModes::None);
        Config::SetSocialLoginId("");
        services::auth::UserInfo user;
        user.uid = "uid-p";
        user.providerData = c.providers;
        // Feeds a hand-built user straight into the flow, so provider lists can be tested that no
        // scripted sign-in here produces.
        quillora::FirebaseLogin::Instance()->ContinueLoginFlow(user);
        EXPECT_EQ(Config::SignInMode(), c.mode);
        // An unset name and an empty one look the same through value_or, so the empty expectations
        // cover both.
        EXPECT_EQ(Globals::MyUser.DisplayName.value_or(""), c.name);
        EXPECT_EQ(Globals::MyUser.AvatarUrl.value_or(""), c.avatar);
        EXPECT_EQ(Config::SocialLoginId(), c.socialLoginId);
    }
}

TEST_F(SignInTest, TheSignInScreenAsksForTheAdConsentWithTheUnderAgeTag)
{
    auto& consent = dynamic_cast<services::ads::LocalConsent&>(services::Services::Ads().Consent());
    // Must be set before StartApp, because the sign-in screen asks for consent as it opens.
    consent.SetFormRequired(true);
    StartApp();
    ASSERT_TRUE(RunUntilScene(Scene::Login));
    app->Advance(1);
    EXPECT_TRUE(consent.LastParams().tagUnderAgeOfConsent);
    EXPECT_EQ(consent.FormsShown(), 1);
    EXPECT_EQ(app->Analytics().EventsNamed("LoginSceneLoaded").size(), 1u);

    // A failing update is only logged; the sign-in screen goes on.
    FreshApp();
    // The consent service is fetched again here rather than through the reference above, which was
    // taken before FreshApp replaced the app.
    dynamic_cast<services::ads::LocalConsent&>(services::Services::Ads().Consent()).FailNextUpdate("offline");
    StartApp();
    ASSERT_TRUE(RunUntilScene(Scene::Login));
    app->Advance(2);
    EXPECT_TRUE(AppLogHas("ERROR: Privacy consent error: offline"));
    EXPECT_TRUE(IsShown("ContainerLoginOptions"));
}

TEST_F(SignInTest, TheTermsLineGivesWayToTheFeedbackButtonAfterThirtySeconds)
{
    ToLoginOptions();
    // The two seconds spent in ToLoginOptions count as well: the terms are still up after about 27
    // seconds and gone after about 32, on either side of the thirty.
    app->Advance(25);
    EXPECT_TRUE(IsShown("ContainerAgreeToTerms"));
    EXPECT_FALSE(IsShown("ContainerSendLogsButton"));
    app->Advance(5);
    EXPECT_FALSE(IsShown("ContainerAgreeToTerms"));
    ASSERT_TRUE(IsShown("ContainerSendLogsButton"));
    app->Click("ContainerSendLogsButton");
    EXPECT_TRUE(IsShown("PopupSendFeedback"));
}

TEST_F(SignInTest, ANewSignedInUserOutsideTheSignInScreenOnlyRefreshesTheTokenUntilThatScreenIsUp)
{
    const std::string uid = MakeReturningGuest();
    StartApp();
    ASSERT_TRUE(RunUntilScene(Scene::MainMenu));
    app->LoadScene(Scene::Profile);
    const std::string oldToken = Globals::SignInToken;

    // Another account turns up while the profile is open.
    Auth().SignOut();
    std::string newUid;
    // The callback writes newUid while the clock advances below, so the uid is there to be checked
    // after that call.
    Auth().SignInAnonymously({}).Then([&](const engine::Future<services::auth::UserInfo>& f) { newUid = f.GetValue().uid; });
    app->Advance(2);
    ASSERT_FALSE(newUid.empty());
    // The token is already the new account's while Config still holds the old uid. Requests can go
    // on with a valid token, but the account switch waits.
    EXPECT_NE(Globals::SignInToken, oldToken);
    EXPECT_EQ(ActiveScene(), Scene::Profile);
    EXPECT_EQ(Config::Uid(), uid);
    EXPECT_TRUE(RequestsTo("/api/user/" + newUid + "/restoreAccount").empty());
    EXPECT_TRUE(AppLogHas("AuthStateChanged: Login scene is not up. The login flow continues when it is"));

    // The sign-in screen takes the flow up where it waited: the uid changed, so the old account is restored.
    server.On("/api/user/" + newUid + "/restoreAccount", testsupport::Reply{200, R"({"success":3})", "application/json", {}});
    // The reply is registered before this load, because opening the scene is what sends the
    // restore request.
    app->LoadScene(Scene::Login);
    app->Advance(2);
    EXPECT_EQ(Config::Uid(), newUid);
    ASSERT_EQ(RequestsTo("/api/user/" + newUid + "/restoreAccount").size(), 1u);
    // The oldUid sent is the one MakeReturningGuest saved as registered, which nothing has changed
    // since.
    EXPECT_EQ(BodyOf(RequestsTo("/api/user/" + newUid + "/restoreAccount")[0]), (Json{{"oldUid", uid}}));
}

} // namespace accounttest
