#pragma once

#include "services/voice/ChannelSession.h"
#include "services/voice/VoiceJournal.h"

#include <cstdint>
#include <memory>

namespace services::voice {

class LocalLoginSession;

// A channel of the voice stand-in. No audio moves; the state steps one frame at a time as on the real service.
class LocalChannelSession : public ChannelSession {
public:
    LocalChannelSession(ChannelId channel, const LocalLoginSession& login, std::shared_ptr<VoiceJournal> journal);

    engine::Future<void> BeginConnect(bool audio, bool text, bool switchTransmission, std::string token,
                                      engine::Owner owner) override;
    void Disconnect() override;
    AudioState CurrentAudioState() const override { return state_; }
    const ChannelId& Channel() const override { return channel_; }

    // --- controls ---
    // The service drops the channel: straight to Disconnected on the next frame.
    void Drop();

private:
    // Moves to `state` `frames` frames from now unless another change was asked for meanwhile.
    void StepTo(AudioState state, int frames, uint64_t generation);

    ChannelId channel_;
    const LocalLoginSession& login_;
    std::shared_ptr<VoiceJournal> journal_;
    AudioState state_ = AudioState::Disconnected;
    bool connectPending_ = false;  // asked for, not yet answered
    bool busy_ = false;            // the audio is on its way to Connected or Disconnected
    uint64_t generation_ = 0;
    engine::Lifetime life_;
};

} // namespace services::voice
