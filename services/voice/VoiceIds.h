#pragma once

#include <string>
#include <string_view>

namespace services::voice {

struct AccountId {
    std::string issuer;
    std::string uid;
    std::string domain;
    std::string displayName;

    // Sessions are told apart by issuer, uid and domain; the display name is only shown.
    std::string Key() const { return issuer + ":" + uid + "@" + domain; }
};

struct ChannelId {
    std::string issuer;
    std::string name;
    std::string domain;
    bool nonPositional = true;

    std::string Key() const { return issuer + ":" + name + "@" + domain; }
};

enum class LoginState { LoggedOut, LoggingIn, LoggedIn, LoggingOut };
enum class AudioState { Disconnected, Connecting, Connected, Disconnecting };

inline std::string_view AudioStateName(AudioState state)
{
    switch (state) {
    case AudioState::Disconnected: return "Disconnected";
    case AudioState::Connecting: return "Connecting";
    case AudioState::Connected: return "Connected";
    case AudioState::Disconnecting: return "Disconnecting";
    }
    return "Disconnected";
}

} // namespace services::voice
