#pragma once

#include <optional>
#include <string>

namespace quillora {

// The signed-in player's record, mirrored from the user record into Globals::MyUser. A new, empty one exists
// from process start; the mirror of the user record adds its fields.
struct User {
    // Record "displayName"; none until the sign-in flow or the record gives one.
    std::optional<std::string> DisplayName;
};

} // namespace quillora
