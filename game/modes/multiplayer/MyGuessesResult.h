#pragma once

namespace quillora {

// The local player's guess on one opponent's drawing (Globals::RoomDetails.MyGuesses).
struct MyGuessesResult {
};

} // namespace quillora
