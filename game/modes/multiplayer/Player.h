#pragma once

#include <string>

namespace quillora {

// One seat of a running multiplayer room (Globals::RoomDetails.PlayersInfo; seat 0 is the local player).
struct Player {
    std::string Uid;
    // The display name.
    std::string Name;
    // A picture's web address, or a built-in avatar number as text.
    std::string AvatarUrl;
};

} // namespace quillora
