#pragma once

namespace quillora {

// One opponent's guess on the local player's drawing (Globals::RoomDetails.GuessesOnMyDrawing).
struct GuessesOnMyDrawingResult {
};

} // namespace quillora
