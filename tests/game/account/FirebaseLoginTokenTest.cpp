#include "tests/game/foundation/RestFixture.h"

#include "game/account/FirebaseLogin.h"
#include "game/foundation/Globals.h"

#include "engine/core/SceneManager.h"

#include <string>

using namespace quillora;
using namespace foundationtest;

namespace {

using FirebaseLoginTokenTest = RestTest;

TEST_F(FirebaseLoginTokenTest, ARestoredSessionPutsItsTokenInPlaceWithoutASignIn)
{
    app->Restart();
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
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Find("FirebaseLogin")->GetComponent<FirebaseLogin>(), nullptr);

    // Token changes still arrive at the one that stayed.
    Auth().ExpireTokenNow();
    (void)Auth().GetIdToken(false, {});
    app->RunUntil([&] { return Globals::SignInToken != firstToken; }, 1, "the refreshed token");
}

TEST_F(FirebaseLoginTokenTest, ASignOutKeepsTheLastToken)
{
    Auth().SignOut();
    app->RunFrames(3);
    EXPECT_EQ(Globals::SignInToken, firstToken);
    EXPECT_TRUE(LogHas(": INFO: AuthIdTokenChanged: user = null\n"));
}

} // namespace
