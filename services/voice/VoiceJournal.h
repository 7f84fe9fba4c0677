#pragma once

#include <optional>
#include <string>
#include <vector>

namespace services::voice {

// What the voice stand-in was asked and the failures scripted for it, shared by the client and its sessions.
struct VoiceJournal {
    bool initialized = false;
    bool inputMuted = false;
    bool echoCancellation = false;
    std::vector<std::string> calls;
    std::vector<std::string> tokensUsed;
    std::optional<std::string> failNextLogin;
    std::optional<std::string> failNextConnect;
};

} // namespace services::voice
