#pragma once

#include <string>
#include <string_view>

namespace backend {

// The index of open private rooms by their join code: "server/roomCodes/<code>" = {"gameMode": "async" | "sync" |
// "party", "roomId"}. A family writes the entry when it opens a private room and removes it when the room closes.
// The deployment's invitation address: friend invitations and room links start with it.
inline constexpr const char* InviteAddress = "https://quillora.example.com/invite";

inline std::string RoomCodePath(std::string_view code) { return "server/roomCodes/" + std::string(code); }

} // namespace backend
