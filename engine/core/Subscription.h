#pragma once

#include <functional>
#include <utility>

namespace engine {

// Keeps one listener attached for as long as it lives. Move-only; assigning a new subscription removes the
// old listener first, so "subscribe in OnEnable" stays idempotent.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> remove) : remove_(std::move(remove)) {}
    ~Subscription() { Reset(); }

    Subscription(Subscription&& other) noexcept : remove_(std::exchange(other.remove_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            Reset();
            remove_ = std::exchange(other.remove_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void Reset()
    {
        if (auto remove = std::exchange(remove_, nullptr))
            remove();
    }
    bool IsActive() const { return static_cast<bool>(remove_); }

private:
    std::function<void()> remove_;
};

} // namespace engine
