#include "services/auth/LocalAuth.h"
#include "services/common/ProviderToken.h"
#include "tests/services/StandInFixture.h"

#include <fstream>

using namespace services::auth;
using engine::AsyncStatus;
using services::common::ProviderAccount;
using services::common::ProviderToken;
using servicetest::Counter;
using servicetest::Seen;
using servicetest::Watch;

namespace {

// SignInAnonymously and Token each run one frame, so calling them also delivers whatever else was
// waiting, the start-up announcement included. Attach a Counter after them if those events must
// not be counted.
class AuthTest : public servicetest::StandInTest {
protected:
    // A signed-in anonymous player on a stand-in that has already delivered its start-up state.
    std::string SignInAnonymously(LocalAuth& auth)
    {
        // The {} fills the owner argument. Passing an engine::Lifetime there instead ties the
        // reply to that object, which no test using this helper needs.
        auto seen = Watch(auth.SignInAnonymously({}));
        Frame();
        // ASSERT_EQ would not compile here, because gtest's fatal assertions need a function that
        // returns void. After a failure the caller still gets whatever uid the record holds.
        EXPECT_EQ(seen->status, AsyncStatus::Completed);
        return seen->value.uid;
    }
    std::string Token(LocalAuth& auth, bool force = false)
    {
        auto seen = Watch(auth.GetIdToken(force, {}));
        Frame();
        EXPECT_EQ(seen->status, AsyncStatus::Completed) << seen->error;
        return seen->value;
    }
    // Issues a new provider token on each call. Two calls with the same accountId therefore mean
    // the same identity through the account id, not through equal token text.
    static Credential Google(std::string accountId, std::string name = "Ann")
    {
        return Credential::FromIdToken(Providers::Google,
                                       ProviderToken::Issue({Providers::Google, std::move(accountId), name, ""}));
    }
};

TEST_F(AuthTest, SignInAnswersOnTheNextFrameAndRaisesBothEventsBeforeTheReply)
{
    LocalAuth auth(folder);
    Frame();  // start-up state
    std::vector<std::string> order;
    auto s1 = auth.StateChanged.Add([&] { order.push_back("state"); });
    auto s2 = auth.IdTokenChanged.Add([&] { order.push_back("token"); });
    // Both requests go out before a single frame, so they are answered in that frame one after the
    // other, in call order.
    auto seen = Watch(auth.SignInAnonymously({}));
    auth.SignInAnonymously({}).Then([&](auto&) { order.push_back("reply"); });
    EXPECT_FALSE(seen->done);
    EXPECT_FALSE(auth.CurrentUser());
    // Taken before Frame() moves the counter on: a request made in frame n has to be answered in
    // frame n + 1, neither earlier nor later.
    uint64_t callFrame = engine::Time::frameCount();
    Frame();
    ASSERT_TRUE(seen->done);
    EXPECT_EQ(seen->frame, callFrame + 1);
    ASSERT_TRUE(auth.CurrentUser());
    EXPECT_TRUE(auth.CurrentUser()->isAnonymous);
    // The second anonymous sign-in keeps the anonymous user it found.
    EXPECT_EQ(auth.CurrentUser()->uid, seen->value.uid);
    // Each of the two sign-ins raises state and then token, which gives two pairs. Only the second
    // request has a Then that writes to order, so there is a single "reply", and it stands behind
    // both of that request's events.
    EXPECT_EQ(order, (std::vector<std::string>{"state", "token", "state", "token", "reply"}));
}

TEST_F(AuthTest, TheSessionSurvivesARestartAndIsAnnouncedOnTheFirstFrame)
{
    std::string uid, token;
    {
        // The inner block destroys this instance before the next one opens the folder, so what the
        // second one knows can only have come from disk.
        LocalAuth first(folder);
        uid = SignInAnonymously(first);
        token = Token(first);
    }
    LocalAuth second(folder);
    ASSERT_TRUE(second.CurrentUser());  // signed in at start
    EXPECT_EQ(second.CurrentUser()->uid, uid);
    // Attached after construction but before the first frame. The restored user is already
    // readable while its announcement still waits, so the count goes from 0 to 1 in the frame
    // below.
    Counter state(second.StateChanged);
    EXPECT_EQ(state.count, 0);
    Frame();
    EXPECT_EQ(state.count, 1);
    EXPECT_EQ(second.UidForToken(token), uid);
    EXPECT_EQ(Token(second), token);  // the cached token came back with the session
    // Five more frames show that the start-up announcement is made once and not repeated.
    Frame(5);
    EXPECT_EQ(state.count, 1);
}

TEST_F(AuthTest, AFreshFolderStartsSignedOutAndAnnouncesThatToo)
{
    LocalAuth auth(folder);
    Counter state(auth.StateChanged);
    Frame();
    EXPECT_EQ(state.count, 1);
    EXPECT_FALSE(auth.CurrentUser());
    // A token request with nobody signed in is not refused inside the call. It faults with the
    // next frame, like other replies.
    auto seen = Watch(auth.GetIdToken(false, {}));
    Frame();
    EXPECT_EQ(seen->status, AsyncStatus::Faulted);
    EXPECT_EQ(AuthErrorOf(seen->error), AuthError::NoSignedInUser);
}

TEST_F(AuthTest, ACorruptSessionFileIsLoggedAndStartsSignedOut)
{
    {
        // The temporary stream is closed at the end of this statement, so the broken text is on
        // disk before LocalAuth reads the folder.
        std::ofstream(folder / "auth.json") << "{ not json";
    }
    // Loading happens in the constructor: the missing user and the log line are both checked
    // without running a frame.
    LocalAuth auth(folder);
    EXPECT_FALSE(auth.CurrentUser());
    EXPECT_TRUE(Logged("corrupt"));
    SignInAnonymously(auth);  // and the next save rewrites it
    // Opened while auth still exists, so the file must have been rewritten during the sign-in and
    // not by a destructor.
    LocalAuth again(folder);
    EXPECT_TRUE(again.CurrentUser());
}

TEST_F(AuthTest, TheTokenIsCachedForAnHourOnTheWallClockThenRefreshed)
{
    LocalAuth auth(folder);
    std::string uid = SignInAnonymously(auth);
    // Attached after the sign-in, whose own IdTokenChanged must not count. The first Token() call
    // below raises nothing either, as the count is still 0 after the second one.
    Counter changes(auth.IdTokenChanged);
    std::string first = Token(auth);
    EXPECT_EQ(auth.UidForToken(first), uid);

    // At 3599 seconds the token still holds. The single second added further down makes 3600, and
    // there it has already expired, so the limit itself lies outside the valid time.
    PassSeconds(3600 - 1);
    EXPECT_EQ(Token(auth), first);  // still valid: the cached one, no change
    EXPECT_EQ(changes.count, 0);

    PassSeconds(1);
    EXPECT_EQ(auth.UidForToken(first), std::nullopt);  // expired for the backend as well
    std::string second = Token(auth);
    EXPECT_NE(second, first);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(auth.UidForToken(second), uid);
}

TEST_F(AuthTest, AForcedRefreshMakesANewTokenAndRaisesIdTokenChanged)
{
    LocalAuth auth(folder);
    std::string uid = SignInAnonymously(auth);
    std::string first = Token(auth);
    Counter changes(auth.IdTokenChanged);
    std::string second = Token(auth, true);
    EXPECT_NE(second, first);
    EXPECT_EQ(changes.count, 1);
    // A plain request now returns the new token, so the forced refresh replaced the cached one
    // instead of only answering beside it.
    EXPECT_EQ(Token(auth), second);
    EXPECT_EQ(auth.UidForToken(second), uid);
    EXPECT_EQ(auth.UidForToken("not a token"), std::nullopt);
}

TEST_F(AuthTest, AFailingRefreshFaultsOnceAndKeepsTheCachedToken)
{
    // There are two ways into a refresh: forcing it while the token is still valid, or asking
    // plainly once it has expired. Both have to meet the same failure and recover from it in the
    // same way.
    struct Case {
        const char* name;
        bool expireFirst;
        bool force;
    };
    for (auto c : {Case{"forced", false, true}, Case{"expired", true, false}}) {
        SCOPED_TRACE(c.name);
        LocalAuth auth;
        SignInAnonymously(auth);
        std::string cached = Token(auth);
        if (c.expireFirst)
            auth.ExpireTokenNow();
        // This only arms the failure. The next refresh uses it up, whichever of the two ways leads
        // there.
        auth.FailNextRefresh();
        Counter changes(auth.IdTokenChanged);
        auto failed = Watch(auth.GetIdToken(c.force, {}));
        Frame();
        EXPECT_EQ(failed->status, AsyncStatus::Faulted);
        EXPECT_EQ(AuthErrorOf(failed->error), AuthError::NetworkRequestFailed);
        EXPECT_EQ(changes.count, 0);
        // In the forced case the old token had not expired and still maps to its user after the
        // failure. In the expired case it was void before the refresh was even tried.
        EXPECT_EQ(auth.UidForToken(cached).has_value(), !c.expireFirst);
        // Repeats the request in the way that failed. With force left out, the forced case would
        // get its valid cached token back and the comparison below would fail.
        std::string next = Token(auth, c.force);  // only the next one failed
        EXPECT_NE(next, cached);
        EXPECT_EQ(changes.count, 1);
    }
}

TEST_F(AuthTest, ExpireTokenNowMakesTheNextPlainRequestRefresh)
{
    LocalAuth auth;
    SignInAnonymously(auth);
    std::string first = Token(auth);
    auth.ExpireTokenNow();
    // No time has passed here, so the expiry reaches the token check at once and not only the next
    // request.
    EXPECT_EQ(auth.UidForToken(first), std::nullopt);
    Counter changes(auth.IdTokenChanged);
    EXPECT_NE(Token(auth), first);
    EXPECT_EQ(changes.count, 1);
}

TEST_F(AuthTest, LinkingACredentialFollowsWhoOwnsIt)
{
    // The credential function runs after the optional sign-in and may change who is signed in. An
    // error of None selects the success checks at the end of the loop.
    struct Case {
        const char* name;
        bool signedIn;
        std::function<Credential(LocalAuth&)> credential;  // may sign other players in and out first
        AuthError error;
    };
    std::vector<Case> cases = {
        {"fresh identity", true, [](LocalAuth&) { return Google("g-1"); }, AuthError::None},
        {"owned by another uid", true,
         [this](LocalAuth& auth) {
             // The order builds the conflict: g-2 first gets a user of its own, that user signs
             // out, and a new anonymous one comes in. g-2 then belongs to a uid other than the
             // current one.
             auto other = Watch(auth.SignInWithCredential(Google("g-2"), {}));
             Frame();
             EXPECT_EQ(other->status, AsyncStatus::Completed);
             auth.SignOut();
             SignInAnonymously(auth);
             return Google("g-2");
         },
         AuthError::CredentialAlreadyInUse},
        {"provider already linked", true,
         [this](LocalAuth& auth) {
             // Linking g-3 gives the user a Google identity. g-4 belongs to nobody, so only the
             // rule of one identity per provider can refuse it.
             auto first = Watch(auth.LinkWithCredential(Google("g-3"), {}));
             Frame();
             EXPECT_EQ(first->status, AsyncStatus::Completed);
             return Google("g-4");
         },
         AuthError::ProviderAlreadyLinked},
        {"not a provider token", true, [](LocalAuth&) { return Credential::FromIdToken(Providers::Google, "abc"); },
         AuthError::InvalidCredential},
        {"token of another provider", true,
         [](LocalAuth&) {
             // The token is properly issued, but for Google, and it is offered as a Facebook
             // credential. That mismatch alone makes it invalid.
             return Credential::FromAccessToken(Providers::Facebook,
                                                ProviderToken::Issue({Providers::Google, "g-5", "", ""}));
         },
         AuthError::InvalidCredential},
        {"nobody signed in", false, [](LocalAuth&) { return Google("g-6"); }, AuthError::NoSignedInUser},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalAuth auth;
        Frame();  // start-up state
        // Read before the credential function runs, which in the "owned by another uid" row ends
        // with a different user. That does no harm, as uid is compared only in the success row,
        // where the user stays the same.
        std::string uid = c.signedIn ? SignInAnonymously(auth) : "";
        Credential credential = c.credential(auth);
        // Taken after the credential function, so it shows the state from which the link starts,
        // with g-3 already linked in the "provider already linked" row.
        auto before = auth.CurrentUser();
        Counter state(auth.StateChanged);
        auto linked = Watch(auth.LinkWithCredential(credential, {}));
        Frame();
        // Linking keeps the same user signed in, so StateChanged stays silent on success as well
        // as on refusal.
        EXPECT_EQ(state.count, 0);
        if (c.error == AuthError::None) {
            ASSERT_EQ(linked->status, AsyncStatus::Completed);
            EXPECT_EQ(linked->value.uid, uid);
            EXPECT_FALSE(linked->value.isAnonymous);
            EXPECT_TRUE(linked->value.HasProvider(Providers::Google));
            EXPECT_EQ(linked->value.displayName, "Ann");
            EXPECT_FALSE(auth.CurrentUser()->isAnonymous);
        } else {
            ASSERT_EQ(linked->status, AsyncStatus::Faulted);
            EXPECT_EQ(AuthErrorOf(linked->error), c.error) << linked->error;
            EXPECT_EQ(auth.CurrentUser().has_value(), before.has_value());
            if (before) {
                EXPECT_EQ(auth.CurrentUser()->providerData.size(), before->providerData.size());
            }
        }
    }
}

TEST_F(AuthTest, AReturningIdentitySignsBackIntoItsUser)
{
    LocalAuth auth(folder);
    std::string uid = SignInAnonymously(auth);
    auto link = Watch(auth.LinkWithCredential(Google("g-7"), {}));
    Frame();
    ASSERT_EQ(link->status, AsyncStatus::Completed);
    auth.SignOut();
    Frame();
    // The sign-out must have been saved as the end of the session only: nobody is signed in here,
    // yet g-7 still leads to its old uid below.
    LocalAuth restarted(folder);  // the user table survives the restart too
    EXPECT_FALSE(restarted.CurrentUser());
    // This sign-in and the next are queued before one frame and answered in call order. The first
    // reply still carries its own uid although the stranger is the current user by the time the
    // test looks.
    auto back = Watch(restarted.SignInWithCredential(Google("g-7"), {}));  // a new token of the same account
    auto stranger = Watch(restarted.SignInWithCredential(Google("g-8", "Bo"), {}));
    Frame();
    EXPECT_EQ(back->value.uid, uid);
    EXPECT_NE(stranger->value.uid, uid);
    EXPECT_EQ(stranger->value.displayName, "Bo");
    EXPECT_EQ(restarted.CurrentUser()->uid, stranger->value.uid);  // the later sign-in wins
}

TEST_F(AuthTest, SignInWithProviderAnswersItsScript)
{
    using services::common::ProviderScript;
    LocalAuth auth;
    Frame();
    auth.ScriptProvider(Providers::Apple, ProviderScript::Cancel());
    auto cancelled = Watch(auth.SignInWithProvider({Providers::Apple, {"email"}}, {}));
    Frame();
    EXPECT_EQ(cancelled->status, AsyncStatus::Cancelled);
    EXPECT_FALSE(auth.CurrentUser());

    // The code speaks of cancelling, but the outcome is a fault: only the Cancel script gives the
    // Cancelled status. The provider's own code stays findable in the error text next to the
    // general ProviderError.
    auth.ScriptProvider(Providers::Apple, ProviderScript::Fail("ERROR_CANCELED_BY_USER", "closed"));
    auto failed = Watch(auth.SignInWithProvider({Providers::Apple, {}}, {}));
    Frame();
    EXPECT_EQ(failed->status, AsyncStatus::Faulted);
    EXPECT_EQ(AuthErrorOf(failed->error), AuthError::ProviderError);
    EXPECT_NE(failed->error.find("ERROR_CANCELED_BY_USER"), std::string::npos);

    // The account's provider id is left empty. The result is still filed under the provider that
    // was asked for, as the last check on ok shows.
    auth.ScriptProvider(Providers::Apple, ProviderScript::Succeed({"", "a-1", "Cy", "cy@example.org"}));
    auto ok = Watch(auth.SignInWithProvider({Providers::Apple, {}}, {}));
    Frame();
    ASSERT_EQ(ok->status, AsyncStatus::Completed);
    EXPECT_EQ(ok->value.displayName, "Cy");
    ASSERT_EQ(ok->value.providerData.size(), 1u);
    EXPECT_EQ(ok->value.providerData[0].providerId, Providers::Apple);

    // Unscripted providers know one account for the run.
    auto a = Watch(auth.SignInWithProvider({Providers::Facebook, {}}, {}));
    Frame();
    auto b = Watch(auth.SignInWithProvider({Providers::Facebook, {}}, {}));
    Frame();
    EXPECT_EQ(a->value.uid, b->value.uid);
    EXPECT_EQ(auth.Calls().back(), "SignInWithProvider(facebook.com)");
}

TEST_F(AuthTest, DeleteUserOutcomes)
{
    struct Case {
        LocalAuth::DeleteOutcome outcome;
        AsyncStatus status;
        bool userLeft;
    };
    for (auto c : {Case{LocalAuth::DeleteOutcome::Succeeded, AsyncStatus::Completed, false},
                   Case{LocalAuth::DeleteOutcome::Cancelled, AsyncStatus::Cancelled, true},
                   Case{LocalAuth::DeleteOutcome::Failed, AsyncStatus::Faulted, true}}) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        // The cases share one folder, and a cancelled or failed deletion leaves its user saved
        // there, so the next case has to start from nothing.
        std::filesystem::remove_all(folder);
        std::string uid, token;
        {
            LocalAuth auth(folder);
            uid = SignInAnonymously(auth);
            token = Token(auth);
            auth.ScriptDelete(c.outcome);
            Counter state(auth.StateChanged);
            auto deleted = Watch(auth.DeleteUser({}));
            EXPECT_TRUE(auth.CurrentUser());  // nothing inside the call
            Frame();
            EXPECT_EQ(deleted->status, c.status);
            EXPECT_EQ(auth.CurrentUser().has_value(), c.userLeft);
            // Only a deletion that went through is announced. The token follows its user: it maps
            // to nobody after success and stays valid after a cancelled or failed attempt.
            EXPECT_EQ(state.count, c.userLeft ? 0 : 1);
            EXPECT_EQ(auth.UidForToken(token).has_value(), c.userLeft);
            if (c.status == AsyncStatus::Faulted) {
                EXPECT_EQ(AuthErrorOf(deleted->error), AuthError::RequiresRecentLogin);
            }
        }
        // Reads back what was saved: a completed deletion must have reached the disk, and a
        // refused one must have left the session there.
        LocalAuth restarted(folder);
        EXPECT_EQ(restarted.CurrentUser().has_value(), c.userLeft);
    }
    LocalAuth nobody;
    auto none = Watch(nobody.DeleteUser({}));
    Frame();
    EXPECT_EQ(AuthErrorOf(none->error), AuthError::NoSignedInUser);
}

TEST_F(AuthTest, SessionEndsAndUidChangesAreAnnouncedOnTheNextFrame)
{
    struct Case {
        const char* name;
        std::function<void(LocalAuth&)> act;
        bool signedInAfter;
    };
    std::vector<Case> cases = {
        {"sign out", [](LocalAuth& a) { a.SignOut(); }, false},
        {"session dropped", [](LocalAuth& a) { a.DropSession(); }, false},
        {"uid changed", [](LocalAuth& a) { a.ChangeUid("new-uid"); }, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        LocalAuth auth(folder);
        std::string uid = SignInAnonymously(auth);
        std::string token = Token(auth);
        Counter state(auth.StateChanged), changes(auth.IdTokenChanged);
        c.act(auth);
        // The change takes effect inside the call and only its events wait. The old token is
        // refused while the counter still stands at 0.
        EXPECT_EQ(state.count, 0);
        EXPECT_EQ(auth.UidForToken(token), std::nullopt);  // the old uid's tokens prove nothing any more
        Frame();
        // Both events come exactly once, even for the changed uid, where somebody is signed in
        // before and after.
        EXPECT_EQ(state.count, 1);
        EXPECT_EQ(changes.count, 1);
        EXPECT_EQ(auth.CurrentUser().has_value(), c.signedInAfter);
        if (c.signedInAfter) {
            EXPECT_EQ(auth.CurrentUser()->uid, "new-uid");
            EXPECT_EQ(auth.UidForToken(Token(auth)), "new-uid");
        }
        LocalAuth restarted(folder);
        EXPECT_EQ(restarted.CurrentUser().has_value(), c.signedInAfter);
    }
}

TEST_F(AuthTest, AnOwnerGoneBeforeTheReplyGetsNothingButTheSignInStillHappens)
{
    LocalAuth auth;
    Frame();
    engine::Lifetime caller;
    // Only the reply is bound to the caller. The sign-in belongs to auth, so it goes ahead after
    // Kill() has cut the reply off.
    auto seen = Watch(auth.SignInAnonymously(caller));
    caller.Kill();
    Frame(3);
    EXPECT_FALSE(seen->done);
    EXPECT_TRUE(auth.CurrentUser());
}

TEST_F(AuthTest, RepliesDueAfterTheStandInIsGoneAreDropped)
{
    // Declared outside the block so that the record outlives auth. Nobody is signed in, so a reply
    // would have been a fault, which would have set done as well.
    std::shared_ptr<Seen<std::string>> seen;
    {
        LocalAuth auth;
        seen = Watch(auth.GetIdToken(true, {}));
    }
    Frame(2);
    EXPECT_FALSE(seen->done);
}

TEST_F(AuthTest, NoTokenEverReachesTheLog)
{
    std::vector<std::string> tokens;
    {
        LocalAuth auth(folder);
        SignInAnonymously(auth);
        tokens.push_back(Token(auth));
        tokens.push_back(Token(auth, true));
        // The failure path has to be run too, because its log lines must be free of tokens like
        // the others.
        auth.FailNextRefresh();
        auto failed = Watch(auth.GetIdToken(true, {}));
        Frame();
        auto link = Watch(auth.LinkWithCredential(Google("g-9"), {}));
        Frame();
        tokens.push_back(Token(auth));
        auth.ChangeUid();
        Frame();
        tokens.push_back(Token(auth));
        auth.ExpireTokenNow();
        tokens.push_back(Token(auth));
        auth.SignOut();
        Frame();
        auto again = Watch(auth.SignInWithCredential(Google("g-9"), {}));
        Frame();
        tokens.push_back(Token(auth));
        auto deleted = Watch(auth.DeleteUser({}));
        Frame();
    }
    // Reopening the folder adds whatever loading it logs to the lines searched below.
    LocalAuth restarted(folder);
    Frame();
    // Without log lines the search below would pass without checking anything. An empty token
    // would be found at position 0 of every line, so it is stopped first with a clearer failure.
    ASSERT_FALSE(logLines.empty());
    for (auto& token : tokens) {
        ASSERT_FALSE(token.empty());
        for (auto& line : logLines)
            EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
}

} // namespace
