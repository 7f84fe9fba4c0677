#pragma once

#include <string>

namespace services::db {

// The listener kinds, in the order their events are raised within one write.
enum class EventType { ChildRemoved, ChildAdded, ChildChanged, Value };

// What an error callback receives; the listener is detached once it has it.
struct DbError {
    std::string message;
};

} // namespace services::db
