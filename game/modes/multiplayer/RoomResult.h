#pragma once

namespace quillora {

// One row of a multiplayer round's ranking (Globals::RoomDetails.Result).
struct RoomResult {
};

} // namespace quillora
