#pragma once

#include "services/voice/LoginSession.h"
#include "services/voice/VoiceIds.h"

#include <cstddef>

namespace services::voice {

// The voice chat client.
class Voice {
public:
    virtual ~Voice() = default;

    virtual void Initialize(int logLevel) = 0;
    // Ends every session; references to them are invalid afterwards.
    virtual void Uninitialize() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void SetEchoCancellation(bool on) = 0;
    virtual void SetInputMuted(bool muted) = 0;
    virtual bool IsInputMuted() const = 0;

    // The session of an account, made on first use.
    virtual LoginSession& GetLoginSession(const AccountId& account) = 0;
    virtual size_t LoginSessionCount() const = 0;
};

} // namespace services::voice
