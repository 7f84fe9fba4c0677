#pragma once

#include "engine/core/Subscription.h"

#include <utility>

namespace services::db {

// Keeps one database listener attached while it lives; destroying it, Remove(), or the listener's owner going
// away detaches it, and nothing more reaches the callback, not even events already queued.
class [[nodiscard]] ListenerHandle {
public:
    ListenerHandle() = default;
    explicit ListenerHandle(engine::Subscription detach) : detach_(std::move(detach)) {}

    void Remove() { detach_.Reset(); }
    // False once removed (an error or a gone owner detaches the listener without telling the handle).
    bool IsHeld() const { return detach_.IsActive(); }

private:
    engine::Subscription detach_;
};

} // namespace services::db
