/*
 * Checks how the sign-in component keeps Globals::SignInToken in step with the auth service: after
 * a restart, across scene loads, when the service is swapped and after a sign-out. The tests act
 * on the service or the scene, run frames until the change arrives, then compare the global token
 * with what the service knows.
 */
#include "tests/game/foundation/RestFixture.h"

#include "game/account/FirebaseLogin.h"
#include "game/foundation/Globals.h"

#include "engine/core/SceneManager.h"

#include <algorithm>
#include <memory>
#include <string>

using namespace quillora;
using namespace foundationtest;

namespace {

using FirebaseLoginTokenTest = RestTest;

TEST_F(FirebaseLoginTokenTest, ARestoredSessionPutsItsTokenInPlaceWithoutASignIn)
{
    app->Restart();
    // The token is a global, so it is cleared here; otherwise the wait below could end on the
    // value from before the restart.
    Globals::SignInToken.clear();
    app->LoadScene("RestGame");
    ASSERT_TRUE(FirebaseLogin::Instance());
    app->RunUntil([] { return !Globals::SignInToken.empty(); }, 1, "the restored session's token");
    ASSERT_TRUE(Auth().CurrentUser());
    EXPECT_EQ(Auth().UidForToken(Globals::SignInToken), Auth().CurrentUser()->uid);
    EXPECT_TRUE(LogHas(": INFO: New id token set\n"));
}

TEST_F(FirebaseLoginTokenTest, TheFirstComponentStaysAcrossLoadsAndALaterOneRemovesItself)
{
    FirebaseLogin* first = FirebaseLogin::Instance();
    app->LoadScene("RestGame");  // its builder makes another one
    app->RunFrames(1);
    EXPECT_EQ(FirebaseLogin::Instance(), first);
    // The new scene's object is still found and only its component is gone.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Find("FirebaseLogin")->GetComponent<FirebaseLogin>(), nullptr);

    // Token changes still arrive at the one that stayed.
    Auth().ExpireTokenNow();
    (void)Auth().GetIdToken(false, {});
    app->RunUntil([&] { return Globals::SignInToken != firstToken; }, 1, "the refreshed token");
}

TEST_F(FirebaseLoginTokenTest, AServiceInstalledAfterStartUpIsTheOneThatRefreshes)
{
    // The service the component woke with is gone; a remote adapter took its place.
    auto replacement = std::make_shared<services::auth::LocalAuth>();
    (void)replacement->SignInAnonymously({});
    services::Services::SetAuth(replacement);
    app->RunFrames(2);
    // The counter sits behind a shared pointer because the handler's call operator is const and
    // its copies must count together: hit 0 gets the 401, later hits the success reply.
    server.On("/api/user/uid-7/claim", [hits = std::make_shared<int>(0)](const testsupport::RecordedRequest&) {
        if ((*hits)++ == 0)
            return testsupport::Reply{401, "{}", "application/json", {}};
        return testsupport::Reply{200, R"({"success":0})", "application/json", {}};
    });
    Post(Api("/user/uid-7/claim"), nullptr);
    Settle();

    const auto& calls = replacement->Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GetIdToken(force)"), 1);
    auto requests = RequestsTo("/user/uid-7/claim");
    ASSERT_EQ(requests.size(), 2u);
    // The repeat must carry a token the replacement knows, which shows that the refresh did not go
    // to the old service.
    EXPECT_TRUE(replacement->UidForToken(requests[1].Header("Authorization-Token")));
    EXPECT_EQ(replies, std::vector<std::string>{R"({"success":0})"});
}

TEST_F(FirebaseLoginTokenTest, ASignOutKeepsTheLastToken)
{
    Auth().SignOut();
    app->RunFrames(3);
    EXPECT_EQ(Globals::SignInToken, firstToken);
    EXPECT_TRUE(LogHas(": INFO: AuthIdTokenChanged: user = null\n"));
}

} // namespace
