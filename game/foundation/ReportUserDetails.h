#pragma once

#include <optional>
#include <string>

namespace quillora {

// What a player report sends to "reportUser" besides the screenshot. A text that is none goes out as JSON null.
struct ReportUserDetails {
    // The two report forms list the same keys in different orders, and the server receives them as written.
    enum class KeyOrder {
        // ... "roomId", "category", "wordToGuess", "displayName", "type" (the solo report form)
        Solo,
        // ... "roomId", "wordToGuess", "displayName", "category", "type" (the party report form)
        Party,
    };

    std::optional<std::string> Reason;
    std::optional<std::string> Email;
    std::optional<std::string> ReportedUserId;
    std::optional<std::string> ReportedUserDisplayName;
    std::optional<std::string> GameMode;
    std::optional<std::string> RoomId;
    std::optional<std::string> Category;
    std::optional<std::string> WordToGuess;
    // The reporting player's own name.
    std::optional<std::string> DisplayName;
};

} // namespace quillora
