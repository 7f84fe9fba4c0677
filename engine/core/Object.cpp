/*
 * Gives each object an id counted up from 1 and a shared life token that its destructor marks
 * dead.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object(std::string n) : name(std::move(n)), token_(std::make_shared<LifeToken>()), id_(nextId++) {}

Object::~Object() { token_->alive = false; }

Owner::Owner(const Object& object) : token_(object.Token()), bound_(true) {}

// A null pointer still binds, so this Owner counts as dead, not as nobody.
Owner::Owner(const Object* object) : bound_(true)
{
    if (object)
        token_ = object->Token();
}

} // namespace engine
