/*
 * Takes the sign-in clients through the whole exchange with LocalAuth: a client yields an account
 * or a login, a Credential wraps its token, and auth turns that into a user or links it to one.
 * ProviderScript sets a client's outcome beforehand, and an unscripted one succeeds. Answers come
 * with a frame, so each call is watched first, then a Frame runs, and only then is the result
 * read.
 */
#include "services/auth/LocalAuth.h"
#include "services/device/LocalAccessTokenLogin.h"
#include "services/device/LocalIdTokenSignIn.h"
#include "tests/services/StandInFixture.h"

using namespace services;
using engine::AsyncStatus;
using services::common::ProviderScript;
using servicetest::Watch;

namespace {

using SignInClientsTest = servicetest::StandInTest;

TEST_F(SignInClientsTest, AnIdTokenFromTheClientSignsInWithAuthAsTheSameUserEachTime)
{
    device::LocalIdTokenSignIn google(auth::Providers::Google);
    auth::LocalAuth auth;
    // The two flags ask for the id token and the email. With both false, as in the next test,
    // those fields come back empty.
    google.Configure({"client-id", true, true});
    // Set once for both rounds: the script stays in force after a sign-in, and the second round
    // gets Ann again.
    google.Script(ProviderScript::Succeed({"", "g-42", "Ann", "ann@example.org"}));
    std::string uid;
    for (int round = 0; round < 2; ++round) {
        auto account = Watch(google.SignIn({}));
        Frame();
        ASSERT_EQ(account->status, AsyncStatus::Completed);
        EXPECT_EQ(account->value.displayName, "Ann");
        EXPECT_EQ(account->value.email, "ann@example.org");
        auto user = Watch(auth.SignInWithCredential(
            auth::Credential::FromIdToken(auth::Providers::Google, account->value.idToken), {}));
        Frame();
        ASSERT_EQ(user->status, AsyncStatus::Completed) << user->error;
        // Round 0 supplies the uid that round 1 has to match. It is auth's own id for the user,
        // while the provider's id, "g-42", is kept in providerData.
        if (round == 0)
            uid = user->value.uid;
        EXPECT_EQ(user->value.uid, uid);
        EXPECT_EQ(user->value.providerData.at(0).uid, "g-42");
    }
    // The same token is no credential of another provider.
    device::LocalIdTokenSignIn apple(auth::Providers::Apple);
    apple.Configure({"apple-client"});
    auto appleAccount = Watch(apple.SignIn({}));
    Frame();
    auto wrong = Watch(auth.SignInWithCredential(
        auth::Credential::FromIdToken(auth::Providers::Google, appleAccount->value.idToken), {}));
    Frame();
    EXPECT_EQ(auth::AuthErrorOf(wrong->error), auth::AuthError::InvalidCredential);
}

TEST_F(SignInClientsTest, ScriptedOutcomesOfTheIdTokenClient)
{
    struct Case {
        const char* name;
        bool configure;
        std::optional<ProviderScript> script;
        AsyncStatus status;
        // Code and message joined by a colon: Fail("NETWORK_ERROR", "offline") reads
        // "NETWORK_ERROR: offline". Empty when cancelled or completed.
        const char* error;
    };
    std::vector<Case> cases = {
        {"not configured", false, std::nullopt, AsyncStatus::Faulted,
         "DEVELOPER_ERROR: the sign-in client is not configured"},
        {"cancelled", true, ProviderScript::Cancel(), AsyncStatus::Cancelled, ""},
        {"failed", true, ProviderScript::Fail("NETWORK_ERROR", "offline"), AsyncStatus::Faulted,
         "NETWORK_ERROR: offline"},
        {"unscripted", true, std::nullopt, AsyncStatus::Completed, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each case, so no configuration or script carries over from the case
        // before.
        device::LocalIdTokenSignIn client(auth::Providers::Google);
        if (c.configure)
            client.Configure({"client-id", false, false});
        if (c.script)
            client.Script(*c.script);
        auto seen = Watch(client.SignIn({}));
        EXPECT_FALSE(seen->done);
        Frame();
        EXPECT_EQ(seen->status, c.status);
        EXPECT_EQ(seen->error, c.error);
        if (c.status == AsyncStatus::Completed) {
            EXPECT_TRUE(seen->value.idToken.empty());  // not asked for
            EXPECT_TRUE(seen->value.email.empty());
            EXPECT_FALSE(seen->value.userId.empty());
        }
    }
}

TEST_F(SignInClientsTest, TheAccessTokenClientLogsInAfterInitAndItsTokenLinksWithAuth)
{
    device::LocalAccessTokenLogin facebook(auth::Providers::Facebook);
    auth::LocalAuth auth;
    // Not initialised yet, so this login faults, and it does so through the future like any other
    // answer.
    auto early = Watch(facebook.LogIn({"public_profile"}, {}));
    Frame();
    EXPECT_EQ(early->status, AsyncStatus::Faulted);
    auto init = Watch(facebook.Init({}));
    // Init counts only once its answer is delivered, so the flag is still down inside the same
    // frame.
    EXPECT_FALSE(facebook.IsInitialized());
    Frame();
    EXPECT_TRUE(facebook.IsInitialized());
    facebook.ActivateApp();
    // Started together with the login, so one frame answers both. This gives auth a current user
    // for the link below.
    auto anon = Watch(auth.SignInAnonymously({}));
    auto login = Watch(facebook.LogIn({"public_profile", "email"}, {}));
    Frame();
    ASSERT_EQ(login->status, AsyncStatus::Completed);
    EXPECT_EQ(login->value.grantedPermissions, (std::vector<std::string>{"public_profile", "email"}));
    auto linked = Watch(auth.LinkWithCredential(
        auth::Credential::FromAccessToken(auth::Providers::Facebook, login->value.accessToken), {}));
    Frame();
    ASSERT_EQ(linked->status, AsyncStatus::Completed) << linked->error;
    // Linking keeps the anonymous user's uid and adds the provider to it, so whatever was stored
    // under that uid still belongs to the user.
    EXPECT_EQ(linked->value.uid, anon->value.uid);
    EXPECT_TRUE(linked->value.HasProvider(auth::Providers::Facebook));

    facebook.Script(ProviderScript::Cancel());
    auto cancelled = Watch(facebook.LogIn({"public_profile"}, {}));
    Frame();
    EXPECT_EQ(cancelled->status, AsyncStatus::Cancelled);
    // Calls are recorded when made, whatever their outcome: the early login that faulted and the
    // cancelled one are both here. Several permissions are joined by commas.
    EXPECT_EQ(facebook.Calls(), (std::vector<std::string>{"LogIn(public_profile)", "Init", "ActivateApp",
                                                           "LogIn(public_profile,email)", "LogIn(public_profile)"}));
}

} // namespace
