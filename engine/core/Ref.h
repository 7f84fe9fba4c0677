#pragma once

#include "engine/core/Object.h"

#include <memory>
#include <type_traits>

namespace engine {

// A non-owning reference to a scene object that reads as null once the object has been torn down.
template<class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object)
    {
        if (object) {
            token_ = static_cast<const Object*>(object)->Token();
            ptr_ = object;
        }
    }
    Ref(T& object) : Ref(&object) {}
    template<class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : token_(other.Token()), ptr_(other.RawUnchecked())
    {
    }

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    // Another type in the same object's hierarchy; null when it is not one.
    template<class U>
    Ref<U> As() const
    {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    void Reset()
    {
        token_.reset();
        ptr_ = nullptr;
    }

    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    const std::shared_ptr<LifeToken>& Token() const { return token_; }
    T* RawUnchecked() const { return ptr_; }

private:
    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

} // namespace engine
