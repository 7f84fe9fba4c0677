#pragma once

namespace quillora {

// The signed-in player's record, mirrored from the user record into Globals::MyUser. A new, empty one exists
// from process start; the mirror of the user record adds its fields.
struct User {
};

} // namespace quillora
