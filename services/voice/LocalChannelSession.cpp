#include "services/voice/LocalChannelSession.h"

#include "engine/core/Log.h"
#include "services/common/Deliver.h"
#include "services/voice/LocalLoginSession.h"

namespace services::voice {

using engine::Future;

LocalChannelSession::LocalChannelSession(ChannelId channel, const LocalLoginSession& login,
                                         std::shared_ptr<VoiceJournal> journal)
    : channel_(std::move(channel)), login_(login), journal_(std::move(journal))
{
}

Future<void> LocalChannelSession::BeginConnect(bool audio, bool text, bool switchTransmission, std::string token,
                                               engine::Owner owner)
{
    journal_->calls.push_back("BeginConnect(" + channel_.name + ", audio=" + (audio ? "1" : "0") +
                              ", text=" + (text ? "1" : "0") + ", switch=" + (switchTransmission ? "1" : "0") + ")");
    journal_->tokensUsed.push_back(std::move(token));
    const bool accepted = state_ == AudioState::Disconnected && !busy_ && !connectPending_;
    const uint64_t asked = accepted ? ++generation_ : 0;
    connectPending_ = connectPending_ || accepted;
    return common::Answer<void>(life_, std::move(owner), [this, accepted, asked] {
        if (!accepted)
            return Future<void>::Faulted("Channel " + channel_.name + " is already connected");
        if (asked != generation_)
            return Future<void>::Faulted("Disconnected while connecting to " + channel_.name);
        connectPending_ = false;
        if (!journal_->initialized || login_.State() != LoginState::LoggedIn)
            return Future<void>::Faulted("Not logged in");
        if (journal_->failNextConnect) {
            std::string message = std::move(*journal_->failNextConnect);
            journal_->failNextConnect.reset();
            engine::Log::Warning("Voice: connecting to " + channel_.name + " failed: " + message);
            return Future<void>::Faulted(std::move(message));
        }
        busy_ = true;
        state_ = AudioState::Connecting;
        engine::Log::Info("Voice: " + channel_.name + " audio Connecting");
        AudioStateChanged.Raise(state_);
        StepTo(AudioState::Connected, 1, generation_);
        return Future<void>::Completed();
    });
}

void LocalChannelSession::Disconnect()
{
    journal_->calls.push_back("Disconnect(" + channel_.name + ")");
    if (connectPending_) {
        // Nothing reached the audio yet: the connect fails when it falls due.
        ++generation_;
        connectPending_ = false;
        return;
    }
    if (state_ == AudioState::Disconnected || state_ == AudioState::Disconnecting)
        return;
    uint64_t generation = ++generation_;
    busy_ = true;
    StepTo(AudioState::Disconnecting, 1, generation);
    StepTo(AudioState::Disconnected, 2, generation);
}

void LocalChannelSession::Drop()
{
    uint64_t generation = ++generation_;
    connectPending_ = false;
    busy_ = true;
    StepTo(AudioState::Disconnected, 1, generation);
}

void LocalChannelSession::StepTo(AudioState state, int frames, uint64_t generation)
{
    common::PostAfter(frames, life_, [this, state, generation] {
        if (generation != generation_)
            return;
        if (state == AudioState::Connected || state == AudioState::Disconnected)
            busy_ = false;
        if (state_ == state)
            return;
        state_ = state;
        engine::Log::Info("Voice: " + channel_.name + " audio " + std::string(AudioStateName(state)));
        AudioStateChanged.Raise(state);
    });
}

} // namespace services::voice
