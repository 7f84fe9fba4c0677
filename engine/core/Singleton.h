#pragma once

#include "engine/core/Component.h"

namespace engine {

enum class SingletonPolicy { LastWins, FirstWins };

// Base of a component class with a static Instance: set when a component of the class wakes (the most recently
// woken one, or the first while unset), cleared at its teardown only when it still points at it. Null when none
// lives, so callers check it where the behaviour says "when it exists".
template<class T, SingletonPolicy P = SingletonPolicy::LastWins>
class Singleton : public Component {
public:
    static T* Instance() { return instance_; }

private:
    void EngineAwake() final
    {
        if (P == SingletonPolicy::LastWins || !instance_) {
            instance_ = static_cast<T*>(this);
            holder_ = this;
        }
    }
    void EngineDestroy() final { Clear(); }
    void Clear()
    {
        if (holder_ == this) {
            instance_ = nullptr;
            holder_ = nullptr;
        }
    }
    static inline T* instance_ = nullptr;
    static inline const void* holder_ = nullptr;  // compared by address, safe while the derived part is gone

protected:
    ~Singleton() override { Clear(); }
};

} // namespace engine
