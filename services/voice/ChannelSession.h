#pragma once

#include "engine/core/Event.h"
#include "engine/core/Future.h"
#include "engine/core/Owner.h"
#include "services/voice/VoiceIds.h"

#include <string>

namespace services::voice {

// One voice channel of a login session.
class ChannelSession {
public:
    virtual ~ChannelSession() = default;

    // Connecting, Connected, Disconnecting, Disconnected as the audio link changes, each on its own frame.
    engine::Event<AudioState> AudioStateChanged;

    // Answers on a later frame; the audio follows with Connecting then Connected.
    virtual engine::Future<void> BeginConnect(bool audio, bool text, bool switchTransmission, std::string token,
                                              engine::Owner owner) = 0;
    virtual void Disconnect() = 0;

    virtual AudioState CurrentAudioState() const = 0;
    virtual const ChannelId& Channel() const = 0;
};

} // namespace services::voice
