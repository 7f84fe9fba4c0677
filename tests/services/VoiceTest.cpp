/*
 * Takes a LocalVoice through login, connect, disconnect, a dropped channel and shutdown, and
 * checks the frame in which each change arrives. A voice hands out a login session per account,
 * and that hands out a channel session per channel; asking again with the same id gives the same
 * session. A connect needs Initialize and a finished login first. Answers and audio changes come
 * only with a Frame, so the tests note the frame number f and expect offsets from it.
 */
#include "services/voice/LocalVoice.h"
#include "tests/services/StandInFixture.h"

using namespace services::voice;
using engine::AsyncStatus;
using servicetest::Watch;

namespace {

class VoiceTest : public servicetest::StandInTest {
public:
    // Public because the case lambdas reach these members through a VoiceTest&, which protected
    // access would not allow from a derived test class.
    const AccountId account{"issuer", "u1", "voice.example.org", "Ann"};
    const ChannelId channel{"issuer", "room-1", "voice.example.org", true};

    // Leaves the voice initialised and logged in, one frame later. The session belongs to the
    // voice, so the reference is good only while the voice lives. The check inside is an EXPECT
    // because gtest's ASSERT macros need a function that returns void.
    LoginSession& LoggedIn(LocalVoice& voice)
    {
        voice.Initialize(1);
        auto& login = voice.GetLoginSession(account);
        auto seen = Watch(login.BeginLogin("sip:voice.example.org", "login-token", {}));
        Frame();
        EXPECT_EQ(seen->status, AsyncStatus::Completed) << seen->error;
        return login;
    }

    // "Connecting@3" for every audio state change, with the frame it came in.
    engine::Subscription Journal(ChannelSession& ch, std::vector<std::string>& out)
    {
        // Writes to the caller's vector by reference, so declare the vector before the
        // subscription: locals are destroyed in reverse, and the subscription then goes first.
        return ch.AudioStateChanged.Add([&out](AudioState s) {
            out.push_back(std::string(AudioStateName(s)) + "@" + std::to_string(engine::Time::frameCount()));
        });
    }
    static std::string At(const char* state, uint64_t frame)
    {
        return std::string(state) + "@" + std::to_string(frame);
    }
};

TEST_F(VoiceTest, ConnectGoesConnectingThenConnectedOnTheNextFrameAndDisconnectMirrorsIt)
{
    LocalVoice voice;
    auto& login = LoggedIn(voice);
    EXPECT_EQ(login.State(), LoginState::LoggedIn);
    auto& ch = login.GetChannelSession(channel);
    std::vector<std::string> states;
    auto sub = Journal(ch, states);
    uint64_t f = engine::Time::frameCount();
    // The three flags are audio, text and switch, in the order in which Calls() prints them.
    auto connected = Watch(ch.BeginConnect(true, false, true, "channel-token", {}));
    EXPECT_FALSE(connected->done);
    EXPECT_EQ(ch.CurrentAudioState(), AudioState::Disconnected);
    Frame();
    EXPECT_EQ(connected->status, AsyncStatus::Completed);
    // The future completes on the frame of "Connecting", one before "Connected", so its completion
    // does not yet mean that audio is up.
    EXPECT_EQ(connected->frame, f + 1);
    Frame(3);
    EXPECT_EQ(ch.CurrentAudioState(), AudioState::Connected);
    ch.Disconnect();
    ch.Disconnect();  // a repeat while disconnecting changes nothing
    Frame(3);
    // One frame and then three more put the first Disconnect at f + 4, hence "Disconnecting" at f
    // + 5 and "Disconnected" at f + 6. The second Disconnect adds no entry.
    EXPECT_EQ(states, (std::vector<std::string>{At("Connecting", f + 1), At("Connected", f + 2),
                                                At("Disconnecting", f + 5), At("Disconnected", f + 6)}));
    EXPECT_EQ(&login.GetChannelSession(channel), &ch);
}

TEST_F(VoiceTest, FailuresAnswerOnTheNextFrameAndMoveNoAudio)
{
    struct Case {
        const char* name;
        // The lambdas capture nothing and get the voice and the fixture passed in. A case that
        // calls LoggedIn uses up a frame of its own before the call under test, so the returned
        // future is still unanswered when it is watched.
        std::function<engine::Future<void>(LocalVoice&, VoiceTest&)> act;
        const char* error;
    };
    std::vector<Case> cases = {
        {"login before initialise",
         [](LocalVoice& v, VoiceTest& t) { return v.GetLoginSession(t.account).BeginLogin("sip:x", "tk", {}); },
         "Voice is not initialized"},
        {"scripted login failure",
         [](LocalVoice& v, VoiceTest& t) {
             v.Initialize(0);
             v.FailNextLogin("Access token expired");
             return v.GetLoginSession(t.account).BeginLogin("sip:x", "tk", {});
         },
         "Access token expired"},
        {"connect without login",
         [](LocalVoice& v, VoiceTest& t) {
             v.Initialize(0);
             return v.GetLoginSession(t.account).GetChannelSession(t.channel).BeginConnect(true, false, false, "tk",
                                                                                            {});
         },
         "Not logged in"},
        {"scripted connect failure",
         [](LocalVoice& v, VoiceTest& t) {
             auto& login = t.LoggedIn(v);
             v.FailNextConnect("Channel full");
             return login.GetChannelSession(t.channel).BeginConnect(true, false, false, "tk", {});
         },
         "Channel full"},
        {"disconnected before the connect was made",
         [](LocalVoice& v, VoiceTest& t) {
             auto& ch = t.LoggedIn(v).GetChannelSession(t.channel);
             auto f = ch.BeginConnect(true, false, false, "tk", {});
             // Disconnects in the same frame as BeginConnect, before "Connecting" was raised: the
             // pending future faults and the audio state never moves.
             ch.Disconnect();
             return f;
         },
         "Disconnected while connecting to room-1"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalVoice voice;
        std::vector<std::string> states;
        // Subscribes before the case runs, even before Initialize. The case looks the sessions up
        // again by the same ids, so the journal hears them only because it gets the same objects.
        auto sub = Journal(voice.GetLoginSession(account).GetChannelSession(channel), states);
        auto seen = Watch(c.act(voice, *this));
        EXPECT_FALSE(seen->done);
        Frame();
        EXPECT_EQ(seen->status, AsyncStatus::Faulted);
        EXPECT_EQ(seen->error, c.error);
        // An audio change would take up to two frames to show, so the empty journal is checked
        // after three more.
        Frame(3);
        EXPECT_TRUE(states.empty());
    }
}

TEST_F(VoiceTest, AScriptedFailureIsUsedOnceAndTheNextAttemptSucceeds)
{
    LocalVoice voice;
    voice.Initialize(0);
    voice.FailNextLogin("nope");
    auto& login = voice.GetLoginSession(account);
    auto first = Watch(login.BeginLogin("sip:x", "t1", {}));
    // The login state changes inside the call, unlike the audio state, which waits for the next
    // frame.
    EXPECT_EQ(login.State(), LoginState::LoggingIn);
    Frame();
    EXPECT_EQ(first->status, AsyncStatus::Faulted);
    EXPECT_EQ(login.State(), LoginState::LoggedOut);
    auto second = Watch(login.BeginLogin("sip:x", "t2", {}));
    Frame();
    EXPECT_EQ(second->status, AsyncStatus::Completed);
}

TEST_F(VoiceTest, ADroppedChannelGoesStraightToDisconnected)
{
    LocalVoice voice;
    auto& ch = LoggedIn(voice).GetChannelSession(channel);
    auto connected = Watch(ch.BeginConnect(true, false, false, "tk", {}));
    // Two frames, one for "Connecting" and one for "Connected". The journal starts after them, so
    // it holds nothing but the effect of the drop.
    Frame(2);
    std::vector<std::string> states;
    auto sub = Journal(ch, states);
    uint64_t f = engine::Time::frameCount();
    voice.DropChannel(channel);
    // The drop, too, shows only on the next frame, and then without a "Disconnecting" in between.
    EXPECT_EQ(ch.CurrentAudioState(), AudioState::Connected);
    Frame(3);
    EXPECT_EQ(states, (std::vector<std::string>{At("Disconnected", f + 1)}));
    // No new login is made first: losing the channel leaves the login session in place.
    auto again = Watch(ch.BeginConnect(true, false, false, "tk2", {}));  // and can connect again
    Frame(2);
    EXPECT_EQ(ch.CurrentAudioState(), AudioState::Connected);
}

TEST_F(VoiceTest, MuteStateAndTokensAreRecordedButNeverLogged)
{
    LocalVoice voice;
    auto& ch = LoggedIn(voice).GetChannelSession(channel);
    voice.SetInputMuted(true);
    voice.SetEchoCancellation(true);
    auto c = Watch(ch.BeginConnect(true, true, false, "channel-token", {}));
    Frame(2);
    voice.SetInputMuted(false);
    EXPECT_FALSE(voice.IsInputMuted());
    EXPECT_TRUE(voice.EchoCancellation());
    // Tokens are kept here in order of use, the login's first, while the entries of Calls() below
    // show the account, address or channel without them.
    EXPECT_EQ(voice.TokensUsed(), (std::vector<std::string>{"login-token", "channel-token"}));
    std::vector<std::string> expected = {"Initialize(1)",
                                         "BeginLogin(u1, sip:voice.example.org)",
                                         "SetInputMuted(true)",
                                         "SetEchoCancellation(true)",
                                         "BeginConnect(room-1, audio=1, text=1, switch=0)",
                                         "SetInputMuted(false)"};
    EXPECT_EQ(voice.Calls(), expected);
    // With no lines at all the loop below would pass without checking anything. The part "-token"
    // is common to both tokens, so one search covers them.
    ASSERT_FALSE(logLines.empty());
    for (auto& line : logLines)
        EXPECT_EQ(line.find("-token"), std::string::npos) << line;
}

TEST_F(VoiceTest, UninitializeEndsEverySessionAndDropsWhatWasOnItsWay)
{
    LocalVoice voice;
    auto& login = LoggedIn(voice);
    auto& ch = login.GetChannelSession(channel);
    int changes = 0;
    auto sub = ch.AudioStateChanged.Add([&](AudioState) { ++changes; });
    auto pending = Watch(ch.BeginConnect(true, false, false, "tk", {}));
    // Let go before Uninitialize, which ends the sessions. From there on login and ch must be
    // taken as gone, and the test no longer touches them.
    sub.Reset();
    voice.Uninitialize();
    EXPECT_EQ(voice.LoginSessionCount(), 0u);
    Frame(3);
    // A dropped connect gets no answer of any kind, neither a fault nor a cancellation, so code
    // waiting on such a future is not called back.
    EXPECT_FALSE(pending->done);
    EXPECT_EQ(changes, 0);
}

} // namespace
