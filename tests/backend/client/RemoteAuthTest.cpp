/*
 * Signs users in through the remote auth client against a real auth server on a local port, with
 * the client's session kept in the test app's data folder. Calls return futures that finish while
 * the app runs frames, so the tests drive frames until a result is there and then compare it with
 * the server's own view. Two counters record how often the client announces a changed user or a
 * changed token. Building a second client on the same folder plays the part of an app restart.
 * Server time and client time are separate and are moved by hand.
 */
#include "services/auth/RemoteAuth.h"

#include "backend/auth/AuthServer.h"
#include "backend/server/HttpServer.h"
#include "engine/core/Clock.h"
#include "services/Services.h"
#include "services/common/ProviderToken.h"
#include "services/http/Client.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <memory>

namespace {

using backend::AuthServer;
using backend::HttpServer;
using services::auth::AuthError;
using services::auth::AuthErrorOf;
using services::auth::Credential;
using services::auth::RemoteAuth;
using services::auth::UserInfo;
using services::common::ProviderAccount;
using services::common::ProviderScript;
using services::common::ProviderToken;

// Builds a credential from a locally issued provider token. The id is the identity: calling this
// twice with "g-1" names the same account, which the linking test relies on.
Credential Google(const std::string& id, const std::string& name = "Ann")
{
    return Credential::FromIdToken("google.com", ProviderToken::Issue(ProviderAccount{"google.com", id, name, ""}));
}

class RemoteAuthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server takes its time in milliseconds from this callback, so a test ages sessions by
        // adding to serverSeconds instead of waiting.
        auth = std::make_unique<AuthServer>(http, serverFolder.path() / "backend.sqlite", "remote-auth-test-secret",
                                            [this] { return serverSeconds.load() * 1000; });
        ASSERT_TRUE(auth->Open());
        ASSERT_TRUE(http.Start("127.0.0.1", 0));
        // Comes last because the client's address contains the port, which is known once the
        // server has started.
        MakeClient();
    }
    void TearDown() override
    {
        // The client goes first, while the server it talks to is still running.
        client.reset();
        http.Stop();
    }

    void MakeClient()
    {
        // Destroys the old client before the new one is built. With the assignment alone, both
        // would exist for a moment on the same data folder.
        client.reset();
        client = std::make_unique<RemoteAuth>(services::Services::Http(), Url(), app.DataDir());
        // Counting starts afresh for each client, so the expected numbers after a restart begin at
        // zero again.
        stateChanges = tokenChanges = 0;
        subs[0] = client->StateChanged.Add([this] { ++stateChanges; });
        subs[1] = client->IdTokenChanged.Add([this] { ++tokenChanges; });
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(http.Port()) + "/auth"; }

    template<class T>
    engine::Future<T> Await(engine::Future<T> future)
    {
        // The futures complete in the app's frames, so blocking here without running frames would
        // never finish. A future that is already done returns at once.
        app.RunUntil([&] { return future.IsDone(); }, 10, "an auth call");
        return future;
    }
    AuthError ErrorOf(const engine::Future<UserInfo>& f) { return AuthErrorOf(f.Error()); }
    // Reads the value without looking for an error, so it suits calls that are expected to
    // succeed. Failing calls are awaited directly.
    std::string Token(bool force = false) { return Await(client->GetIdToken(force, {})).GetValue(); }

    // Declared first and so destroyed last: the client works in this app's data folder. In the
    // same way the auth server, which is built on the HTTP server, is declared after it.
    testsupport::TestApp app;
    testsupport::TempFolder serverFolder{"remote-auth-server"};
    // Atomic because the test changes it while the running server may read it through the clock
    // callback.
    std::atomic<int64_t> serverSeconds{1767225600};
    HttpServer http;
    std::unique_ptr<AuthServer> auth;
    std::unique_ptr<RemoteAuth> client;
    int stateChanges = 0, tokenChanges = 0;
    engine::Subscription subs[2];
};

TEST_F(RemoteAuthTest, AGuestSignsInGetsTokensTheServerAcceptsAndIsRestoredAfterARestart)
{
    app.RunFrames(2);
    EXPECT_EQ(stateChanges, 1) << "the restored state (none) is raised once after start";
    auto signedIn = client->SignInAnonymously({});
    EXPECT_FALSE(signedIn.IsDone()) << "nothing happens inside the call";
    Await(signedIn);
    ASSERT_TRUE(signedIn.IsCompleted()) << signedIn.Error();
    const UserInfo user = signedIn.GetValue();
    EXPECT_EQ(user.uid.size(), 28u);
    EXPECT_TRUE(user.isAnonymous);
    EXPECT_EQ(stateChanges, 2);
    // The restored empty state raised a user change but no token change, so the sign-in accounts
    // for the first one.
    EXPECT_EQ(tokenChanges, 1);

    // The session file holds the refresh token: its owner alone may read it.
    struct stat info {};
    ASSERT_EQ(::stat((app.DataDir() / "remote-auth.json").c_str(), &info), 0);
    // The mask drops the file type bits from the mode and leaves the permissions: 0600 is read and
    // write for the owner and nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600);

    std::string token = Token();
    auto verified = auth->Verify(token);
    ASSERT_TRUE(verified);
    EXPECT_EQ(verified->uid, user.uid);
    EXPECT_EQ(Token(), token) << "the cached token serves while it is fresh";
    // Signing in again as a guest returns the existing uid but still raises a user change, which
    // takes the counter from 2 to 3.
    EXPECT_EQ(Await(client->SignInAnonymously({})).GetValue().uid, user.uid) << "a guest stays the same guest";
    EXPECT_EQ(stateChanges, 3) << "every sign-in is announced, as the stand-in does";

    MakeClient();
    // The user is there before any frame has run, so it is restored during construction. The
    // announcement follows in the next frame, when subscribers are in place.
    EXPECT_EQ(client->CurrentUser()->uid, user.uid);
    app.RunFrames(1);
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(Token(), token);

    // Near its end on the client's clock the token is refreshed before use, and the change is raised.
    engine::Clock::Advance(3600 - 4 * 60);
    // The client's clock does not move the server's, so the same 3600 - 240 = 3360 seconds are
    // added here to keep both sides in step.
    serverSeconds += 3600 - 4 * 60;
    std::string fresh = Token();
    EXPECT_NE(fresh, token);
    EXPECT_TRUE(auth->Verify(fresh));
    // The count began at zero with the new client. Restoring the session and reading the cached
    // token raised nothing, so this one is the refresh.
    EXPECT_EQ(tokenChanges, 1);
}

TEST_F(RemoteAuthTest, ProviderSignInAndLinkingMapTheServiceRefusalsToAuthErrors)
{
    auto guest = Await(client->SignInAnonymously({}));
    std::string uid = guest.GetValue().uid;
    // Taken after the guest sign-in, so the checks below measure the link alone.
    int statesBefore = stateChanges, tokensBefore = tokenChanges;
    auto linked = Await(client->LinkWithCredential(Google("g-1", "Cleo"), {}));
    EXPECT_EQ(stateChanges, statesBefore) << "a link keeps the user";
    EXPECT_EQ(tokenChanges, tokensBefore + 1) << "with a new token";
    ASSERT_TRUE(linked.IsCompleted()) << linked.Error();
    EXPECT_EQ(linked.GetValue().uid, uid);
    EXPECT_FALSE(linked.GetValue().isAnonymous);
    EXPECT_EQ(linked.GetValue().displayName, "Cleo");
    ASSERT_EQ(client->CurrentUser()->providerData.size(), 1u);
    EXPECT_EQ(client->CurrentUser()->providerData.back().providerId, "google.com");
    EXPECT_EQ(auth->Verify(Token())->uid, uid);

    // This identity is new to the server and gets its own uid. The session moves to that user, and
    // the refusals below run against it.
    auto facebook = Await(client->SignInWithCredential(
        Credential::FromAccessToken("facebook.com",
                                    ProviderToken::Issue(ProviderAccount{"facebook.com", "f-1", "Bo", ""})),
        {}));
    ASSERT_TRUE(facebook.IsCompleted()) << facebook.Error();
    EXPECT_NE(facebook.GetValue().uid, uid);
    EXPECT_EQ(client->CurrentUser()->uid, facebook.GetValue().uid);

    // One refused call: link chooses between linking to the current user and signing in, and error
    // is what the client must report.
    struct Case {
        const char* name;
        bool link;
        Credential credential;
        AuthError error;
    };
    // "g-1" now belongs to the former guest, so the Facebook user cannot link it. "f-2" is unused,
    // but this user already has "f-1" from that provider. The last case presents a readable Google
    // token under Facebook's name.
    const Case refused[] = {
        {"an identity of another uid", true, Google("g-1"), AuthError::CredentialAlreadyInUse},
        {"a provider already linked", true,
         Credential::FromAccessToken("facebook.com",
                                     ProviderToken::Issue(ProviderAccount{"facebook.com", "f-2", "", ""})),
         AuthError::ProviderAlreadyLinked},
        {"a token that does not read", false, Credential::FromIdToken("google.com", "garbage"),
         AuthError::InvalidCredential},
        {"a token of another provider", false, Credential::FromIdToken("facebook.com", Google("g-3").idToken),
         AuthError::InvalidCredential},
    };
    for (const auto& c : refused) {
        auto r = Await(c.link ? client->LinkWithCredential(c.credential, {})
                              : client->SignInWithCredential(c.credential, {}));
        EXPECT_TRUE(r.IsFaulted()) << c.name;
        EXPECT_EQ(ErrorOf(r), c.error) << c.name << ": " << r.Error();
    }
    EXPECT_EQ(client->CurrentUser()->uid, facebook.GetValue().uid) << "refusals leave the session";

    // The script decides how the next provider dialog ends. A cancelled one must give a cancelled
    // future, which callers can tell from a faulted one.
    client->ScriptProvider("apple.com", ProviderScript::Cancel());
    EXPECT_TRUE(Await(client->SignInWithProvider({"apple.com", {"name"}}, {})).IsCancelled());
    client->ScriptProvider("apple.com", ProviderScript::Succeed({"apple.com", "a-1", "Dee", ""}));
    auto apple = Await(client->SignInWithProvider({"apple.com", {"name"}}, {}));
    ASSERT_TRUE(apple.IsCompleted()) << apple.Error();
    EXPECT_EQ(apple.GetValue().providerData.at(0).providerId, "apple.com");
}

TEST_F(RemoteAuthTest, ARevokedSessionEndsAndDeletionNeedsARecentSignIn)
{
    std::string uid = Await(client->SignInAnonymously({})).GetValue().uid;
    // Voided id tokens are replaced by a forced refresh.
    auth->ExpireTokens(uid);
    // Forcing matters: the client's clock has not moved, so an unforced call could return the
    // cached token that the server has just voided.
    std::string fresh = Token(true);
    EXPECT_TRUE(auth->Verify(fresh));

    // Moves the server one second past its limit and leaves the client's clock alone, so the
    // refusal comes from the server's time.
    serverSeconds += AuthServer::kRecentLoginSeconds + 1;
    auto tooOld = Await(client->DeleteUser({}));
    EXPECT_EQ(AuthErrorOf(tooOld.Error()), AuthError::RequiresRecentLogin) << tooOld.Error();
    ASSERT_TRUE(client->CurrentUser());
    // The token itself is not needed. After this forced refresh the same deletion call goes
    // through.
    Token(true);
    auto deleted = Await(client->DeleteUser({}));
    ASSERT_TRUE(deleted.IsCompleted()) << deleted.Error();
    EXPECT_FALSE(client->CurrentUser());
    EXPECT_EQ(AuthErrorOf(Await(client->GetIdToken(false, {})).Error()), AuthError::NoSignedInUser);

    std::string other = Await(client->SignInAnonymously({})).GetValue().uid;
    EXPECT_NE(other, uid);
    // The client is not told of this. It finds out when the forced refresh below is refused, and
    // then drops its user.
    auth->RevokeRefreshTokens(other);
    int before = stateChanges;
    auto refused = Await(client->GetIdToken(true, {}));
    EXPECT_EQ(AuthErrorOf(refused.Error()), AuthError::NoSignedInUser) << refused.Error();
    app.RunFrames(1);
    EXPECT_FALSE(client->CurrentUser()) << "a session the service ended is over on the device too";
    EXPECT_EQ(stateChanges, before + 1);
    MakeClient();
    EXPECT_FALSE(client->CurrentUser()) << "and stays over after a restart";

    // Searches for 16 characters from the middle of the token, so a log line that holds just that
    // part of it is found too.
    for (const auto& line : app.LogLines())
        EXPECT_EQ(line.find(fresh.substr(fresh.size() / 2, 16)), std::string::npos) << "a token in the log: " << line;
}

TEST_F(RemoteAuthTest, AnUnreachableServiceIsANetworkFailureAndSeveralCallersShareOneRefresh)
{
    Await(client->SignInAnonymously({}));
    // Both calls are made before a frame runs, so the second finds the first one's refresh under
    // way.
    auto a = client->GetIdToken(true, {}), b = client->GetIdToken(true, {});
    Await(a);
    Await(b);
    EXPECT_EQ(a.GetValue(), b.GetValue());
    // One change comes from the sign-in and one from the shared refresh. Two separate refreshes
    // would make it 3.
    EXPECT_EQ(tokenChanges, 2) << "one refresh for both";

    // From here on connections fail. Unlike a refused refresh, which ends the session, this must
    // leave the user signed in. TearDown calls Stop once more.
    http.Stop();
    auto refresh = Await(client->GetIdToken(true, {}));
    EXPECT_EQ(AuthErrorOf(refresh.Error()), AuthError::NetworkRequestFailed) << refresh.Error();
    EXPECT_TRUE(client->CurrentUser()) << "a failed connection keeps the session";
    auto signIn = Await(client->SignInWithCredential(Google("g-9"), {}));
    EXPECT_EQ(ErrorOf(signIn), AuthError::NetworkRequestFailed) << signIn.Error();
}

} // namespace
