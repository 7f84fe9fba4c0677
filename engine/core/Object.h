#pragma once

#include "engine/core/Owner.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Base of everything that lives in a scene. Its life token turns dead when the object is freed (the teardown at
// the end of a frame); every Ref and Owner built from it reads that token.
class Object {
public:
    explicit Object(std::string name = {});
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    uint64_t InstanceId() const { return id_; }
    bool IsDestroyPending() const { return destroyPending_; }
    const std::shared_ptr<LifeToken>& Token() const { return token_; }

protected:
    void MarkDestroyPending() { destroyPending_ = true; }

private:
    std::shared_ptr<LifeToken> token_;
    uint64_t id_;
    bool destroyPending_ = false;
};

} // namespace engine
