#pragma once

#include "engine/core/Future.h"
#include "engine/core/Owner.h"
#include "services/voice/ChannelSession.h"
#include "services/voice/VoiceIds.h"

#include <string>

namespace services::voice {

// One account logged in to the voice service, and its channels.
class LoginSession {
public:
    virtual ~LoginSession() = default;

    virtual engine::Future<void> BeginLogin(std::string serverUri, std::string token, engine::Owner owner) = 0;
    // Leaves every channel of the session.
    virtual void Logout() = 0;
    virtual LoginState State() const = 0;

    // The session of a channel, made on first use; it lives until deleted or until the voice client stops.
    virtual ChannelSession& GetChannelSession(const ChannelId& channel) = 0;
    virtual void DeleteChannelSession(const ChannelId& channel) = 0;

    virtual const AccountId& Account() const = 0;
};

} // namespace services::voice
