#pragma once

#include "game/foundation/Constants.h"

#include <functional>
#include <optional>
#include <string>

namespace quillora {

// What the buttons of the question popup run, one row per Constants::PopupType. A row's empty action means the
// button only closes the popup; a type with no row yet is logged by the popup and only closes it as well.
class PopupActions {
public:
    // Takes the popup's data (a uid, a room id or a JSON text), none when the question had none.
    using Action = std::function<void(const std::optional<std::string>& data)>;

    struct Row {
        Action primary;
        Action secondary;
    };

    // The row of this type; null when there is none.
    static const Row* Find(Constants::PopupType type);
};

} // namespace quillora
