#pragma once

#include <memory>

namespace engine {

class Object;

// Shared between something that can die and everything that must notice: set false once, never back.
struct LifeToken {
    bool alive = true;
};

// A liveness flag for owners that are not scene objects (a static cache, a test fixture).
// Killing it, or destroying it, drops every delivery owned by it.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<LifeToken>()) {}
    ~Lifetime() { Kill(); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    void Kill() { token_->alive = false; }
    bool Alive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& Token() const { return token_; }

private:
    std::shared_ptr<LifeToken> token_;
};

// Who a callback belongs to: an object, a Lifetime, or nobody (always alive). A callback whose owner is
// gone when it falls due is dropped, so nothing reaches a destroyed object.
class Owner {
public:
    Owner() = default;
    Owner(const Object& object);
    Owner(const Object* object);
    Owner(const Lifetime& lifetime) : token_(lifetime.Token()), bound_(true) {}
    template<class T>
        requires requires(const T& r) { r.Token(); }
    Owner(const T& ref) : token_(ref.Token()), bound_(true)
    {
    }

    bool Alive() const { return !bound_ || (token_ && token_->alive); }
    bool IsBound() const { return bound_; }

private:
    std::shared_ptr<const LifeToken> token_;
    bool bound_ = false;
};

} // namespace engine
