#pragma once

#include "engine/core/Component.h"

#include <algorithm>
#include <vector>

namespace engine {

enum class SingletonPolicy { LastWins, FirstWins };

// Base of a component class with a static Instance: set when a component of the class wakes (the most recently
// woken one, or the first while unset). When the one it points at is torn down, it passes to another woken one
// that still lives (the most recently woken, or the earliest), so a scene's own copy of a component that is also
// kept across loads hands back to the kept one when its scene goes. Null when none lives, so callers check it
// where the behaviour says "when it exists".
template<class T, SingletonPolicy P = SingletonPolicy::LastWins>
class Singleton : public Component {
public:
    static T* Instance() { return instance_; }

private:
    struct Woken {
        const void* base;  // compared by address, safe while the derived part is gone
        T* object;
    };

    void EngineAwake() final
    {
        std::vector<Woken>& woken = WokenList();
        if (std::none_of(woken.begin(), woken.end(), [this](const Woken& w) { return w.base == this; }))
            woken.push_back({this, static_cast<T*>(this)});
        if (P == SingletonPolicy::LastWins || !instance_) {
            instance_ = static_cast<T*>(this);
            holder_ = this;
        }
    }
    void EngineDestroy() final { Clear(); }
    void Clear()
    {
        std::vector<Woken>& woken = WokenList();
        std::erase_if(woken, [this](const Woken& w) { return w.base == this; });
        if (holder_ != this)
            return;
        if (woken.empty()) {
            instance_ = nullptr;
            holder_ = nullptr;
            return;
        }
        const Woken& next = P == SingletonPolicy::LastWins ? woken.back() : woken.front();
        instance_ = next.object;
        holder_ = next.base;
    }
    static inline T* instance_ = nullptr;
    static inline const void* holder_ = nullptr;
    // In the order they woke. Never destroyed, so a component torn down during the program's exit still finds it.
    static std::vector<Woken>& WokenList()
    {
        static auto* woken = new std::vector<Woken>;
        return *woken;
    }

protected:
    ~Singleton() override { Clear(); }
};

} // namespace engine
