#pragma once

#include "engine/core/Event.h"
#include "engine/core/MainThread.h"

#include <functional>
#include <vector>

namespace services::common {

// An event whose values wait for a listener: raised while nobody listens, a value is held and handed to the first
// listener on the frame after it subscribes (the link or message that launched the app must reach the component
// that subscribes during start-up). Held values always go first, so none is overtaken by a later one.
template<class T>
class HeldEvent {
public:
    using Listener = std::function<void(const T&)>;

    engine::Subscription Add(engine::Owner owner, Listener listener)
    {
        auto sub = event_.Add(std::move(owner), std::move(listener));
        if (!held_.empty() && !flushPosted_) {
            flushPosted_ = true;
            engine::MainThread::Post(
                [this] {
                    flushPosted_ = false;
                    Flush();
                },
                life_);
        }
        return sub;
    }

    void Raise(T value)
    {
        held_.push_back(std::move(value));
        Flush();
    }

    size_t HeldCount() const { return held_.size(); }

private:
    void Flush()
    {
        if (event_.Count() == 0)
            return;  // nobody listens (yet, or any more): keep holding
        auto held = std::move(held_);
        held_.clear();
        for (auto& value : held)
            event_.Raise(value);
    }

    engine::Event<const T&> event_;
    std::vector<T> held_;
    bool flushPosted_ = false;
    engine::Lifetime life_;
};

} // namespace services::common
