/*
 * Steps a LocalPermissions frame by frame and checks what a request leads to: a dialog that takes
 * the focus, gives its answer and returns the focus, or a plain answer where the status is already
 * settled. Focus changes and callbacks both go through Note into one journal stamped with the
 * frame number, so a single comparison covers content, order and timing.
 */
#include "engine/core/App.h"
#include "services/device/LocalPermissions.h"
#include "tests/services/StandInFixture.h"

using namespace services::device;

namespace {

class PermissionsTest : public servicetest::StandInTest {
protected:
    // Focus changes and answers in one journal, "what@frame", with whether the microphone is granted when the focus
    // comes back (what a caller that resumes on focus will see).
    std::vector<std::string> journal;
    engine::Subscription focusSub;
    // Null unless a test sets it, and then it points at a local of that test. The focus listener
    // reads it on every change, so it has to be null again before the local is destroyed.
    LocalPermissions* watched = nullptr;

    void SetUp() override
    {
        // The base resets the App, so the listener is added after it, to the fresh one.
        StandInTest::SetUp();
        focusSub = engine::App::FocusChanged().Add([this](bool on) {
            std::string has = watched && watched->Has(PermissionNames::Microphone) ? " has" : "";
            Note(std::string("focus:") + (on ? "true" : "false") + has);
        });
    }
    void Note(const std::string& what) { journal.push_back(what + "@" + std::to_string(engine::Time::frameCount())); }
    PermissionCallbacks Callbacks()
    {
        return {[this](const std::string& n) { Note("granted " + n); },
                [this](const std::string& n) { Note("denied " + n); },
                [this](const std::string& n) { Note("dontAsk " + n); }};
    }
    static std::string At(const std::string& what, uint64_t frame) { return what + "@" + std::to_string(frame); }
    const std::string mic = PermissionNames::Microphone;
};

TEST_F(PermissionsTest, TheDialogTakesTheFocusThenAnswersThenGivesItBack)
{
    struct Case {
        PermissionStatus answer;
        const char* callback;
        const char* focusBack;
    };
    for (auto c : {Case{PermissionStatus::Granted, "granted ", "focus:true has"},
                   Case{PermissionStatus::Denied, "denied ", "focus:true"},
                   Case{PermissionStatus::DeniedDontAskAgain, "dontAsk ", "focus:true"}}) {
        SCOPED_TRACE(c.callback);
        journal.clear();
        LocalPermissions permissions;
        watched = &permissions;
        permissions.ScriptAnswer(mic, c.answer);
        // Read before the request, as the expected frames count from it. With f = 10 the granted
        // case gives "focus:false@11", the callback at 12 and "focus:true has@13": the grant is
        // already visible when the focus returns.
        uint64_t f = engine::Time::frameCount();
        permissions.Request(mic, {}, Callbacks());
        EXPECT_TRUE(journal.empty());
        // One frame more than the three in use, so a stray late entry would show up.
        Frame(4);
        EXPECT_EQ(journal, (std::vector<std::string>{At("focus:false", f + 1), At(c.callback + mic, f + 2),
                                                     At(c.focusBack, f + 3)}));
        EXPECT_EQ(permissions.Status(mic), c.answer);
        watched = nullptr;
    }
}

TEST_F(PermissionsTest, AKnownAnswerComesOnTheNextFrameWithoutADialog)
{
    struct Case {
        PermissionStatus stored;
        const char* callback;
        bool dialog;
    };
    for (auto c : {Case{PermissionStatus::Granted, "granted ", false},
                   Case{PermissionStatus::DeniedDontAskAgain, "dontAsk ", false},
                   Case{PermissionStatus::Denied, "granted ", true}}) {  // plain denied may be asked again
        SCOPED_TRACE(c.callback);
        journal.clear();
        LocalPermissions permissions;
        permissions.SetStatus(mic, c.stored);
        uint64_t f = engine::Time::frameCount();
        permissions.Request(mic, {}, Callbacks());
        EXPECT_TRUE(journal.empty());
        Frame(4);
        if (c.dialog) {
            EXPECT_EQ(journal.size(), 3u);
        } else {
            // The whole journal is one entry at f + 1, which also proves that the focus never
            // moved.
            EXPECT_EQ(journal, (std::vector<std::string>{At(c.callback + mic, f + 1)}));
        }
    }
}

TEST_F(PermissionsTest, AnOwnerGoneBeforeTheAnswerGetsNoCallbackButTheFocusStillReturns)
{
    LocalPermissions permissions(folder);
    engine::Lifetime owner;
    // Both requests name the same permission, but only the second still has somebody to answer
    // when the dialog closes. Hence three entries, focus lost, one callback and focus back, where
    // two living owners would make four.
    permissions.Request(mic, owner, Callbacks());
    permissions.Request(mic, {}, Callbacks());  // joins the dialog that is up
    owner.Kill();
    Frame(4);
    ASSERT_EQ(journal.size(), 3u);
    // rfind with position 0 tests for a prefix, which leaves permission name and frame open.
    EXPECT_EQ(journal[1].rfind("granted", 0), 0u);
    EXPECT_EQ(journal[2].rfind("focus:true", 0), 0u);
    EXPECT_EQ(permissions.Calls(), (std::vector<std::string>{"Request(" + mic + ")", "Dialog(" + mic + ")",
                                                              "Request(" + mic + ")"}));
    // The first object is still alive here, so the grant must be on disk as soon as it is given,
    // not when the object goes.
    EXPECT_TRUE(LocalPermissions(folder).Has(mic));  // kept across a restart
    EXPECT_FALSE(LocalPermissions(folder).Has("android.permission.CAMERA"));
}

} // namespace
