#pragma once

#include "engine/core/Owner.h"
#include "engine/core/Subscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
// Reports a listener that threw; defined with the log so Event stays header-only.
void ReportListenerException(const char* what);
} // namespace detail

// A list of listeners run in the order added. A listener added while raising waits for the next raise; one
// removed while raising is skipped if not yet reached; raises may nest; a throwing listener is logged and the
// others still run.
template<class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() : impl_(std::make_shared<Impl>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event()
    {
        for (auto& slot : impl_->slots)
            slot->removed = true;
    }

    Subscription Add(Listener fn) { return Add(Owner{}, std::move(fn)); }

    Subscription Add(Owner owner, Listener fn)
    {
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(fn);
        slot->owner = std::move(owner);
        slot->id = ++impl_->nextId;
        impl_->slots.push_back(slot);
        std::weak_ptr<Impl> weak = impl_;
        uint64_t id = slot->id;
        return Subscription([weak, id] {
            if (auto impl = weak.lock())
                impl->Remove(id);
        });
    }

    void Raise(Args... args)
    {
        if (impl_->slots.empty())
            return;
        auto keepAlive = impl_;
        std::vector<std::shared_ptr<Slot>> snapshot = impl_->slots;
        for (auto& slot : snapshot) {
            if (slot->removed || !slot->owner.Alive())
                continue;
            try {
                slot->fn(args...);
            } catch (const std::exception& e) {
                detail::ReportListenerException(e.what());
            } catch (...) {
                detail::ReportListenerException("unknown exception");
            }
        }
    }

    size_t Count() const
    {
        size_t n = 0;
        for (auto& slot : impl_->slots)
            if (slot->owner.Alive())
                ++n;
        return n;
    }

    void Clear()
    {
        for (auto& slot : impl_->slots)
            slot->removed = true;
        impl_->slots.clear();
    }

private:
    struct Slot {
        Listener fn;
        Owner owner;
        uint64_t id = 0;
        bool removed = false;
    };
    struct Impl {
        std::vector<std::shared_ptr<Slot>> slots;
        uint64_t nextId = 0;
        void Remove(uint64_t id)
        {
            for (auto it = slots.begin(); it != slots.end(); ++it) {
                if ((*it)->id == id) {
                    (*it)->removed = true;
                    slots.erase(it);
                    return;
                }
            }
        }
    };
    std::shared_ptr<Impl> impl_;
};

} // namespace engine
