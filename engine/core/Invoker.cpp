/*
 * Runs named callbacks for components after a delay, once or repeatedly, by the clock in Time.
 * Schedule appends to one shared list, the cancel calls only mark entries, and RunPhase runs what
 * is due and then drops dead entries. Marking instead of erasing lets callbacks cancel while a
 * pass is under way.
 */
#include "engine/core/Invoker.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

namespace {

// Slack for the due test: an entry due at 2.0 already runs at 1.99999995.
constexpr double kTimeEpsilon = 1e-7;

struct Entry {
    // Compared as an address only; life tells whether the component still exists.
    const Component* owner = nullptr;
    Owner life;
    std::string name;
    double due = 0;
    double rate = 0;
    bool repeating = false;
    bool cancelled = false;
    uint64_t scheduledFrame = 0;
    uint64_t lastRunFrame = 0;
    uint64_t order = 0;
    std::function<void()> fn;
};

struct State {
    std::vector<std::shared_ptr<Entry>> entries;
    uint64_t nextOrder = 0;
};

State& S()
{
    static State s;
    return s;
}

bool Live(const Entry& e) { return !e.cancelled && e.life.Alive(); }

} // namespace

void Invoker::Schedule(Component& owner, std::string name, float delay, float rate, bool repeating,
                       std::function<void()> fn)
{
    auto e = std::make_shared<Entry>();
    e->owner = &owner;
    e->life = Owner(owner);
    e->name = std::move(name);
    e->due = Time::timeAsDouble() + std::max(0.0f, delay);
    e->rate = rate;
    e->repeating = repeating;
    // RunPhase wants a later frame than this, so even a zero delay waits for the next one.
    e->scheduledFrame = Time::frameCount();
    e->order = ++S().nextOrder;
    e->fn = std::move(fn);
    S().entries.push_back(std::move(e));
}

void Invoker::Cancel(const Component& owner, std::string_view name)
{
    for (auto& e : S().entries)
        if (e->owner == &owner && e->name == name)
            e->cancelled = true;
}

void Invoker::CancelAll(const Component& owner)
{
    for (auto& e : S().entries)
        if (e->owner == &owner)
            e->cancelled = true;
}

bool Invoker::IsInvoking(const Component& owner, std::string_view name)
{
    for (auto& e : S().entries)
        if (e->owner == &owner && e->name == name && Live(*e))
            return true;
    return false;
}

bool Invoker::IsInvoking(const Component& owner)
{
    for (auto& e : S().entries)
        if (e->owner == &owner && Live(*e))
            return true;
    return false;
}

void Invoker::RunPhase()
{
    const uint64_t frame = Time::frameCount();
    const double now = Time::timeAsDouble();
    // A copy, since callbacks may call Schedule and reallocate the shared list.
    std::vector<std::shared_ptr<Entry>> due;
    for (auto& e : S().entries)
        if (Live(*e) && frame > e->scheduledFrame && now + kTimeEpsilon >= e->due)
            due.push_back(e);
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });
    for (auto& e : due) {
        // An earlier callback may have cancelled this entry or ended its owner. The frame check
        // limits an entry to one run per frame.
        if (!Live(*e) || e->lastRunFrame == frame)
            continue;
        e->lastRunFrame = frame;
        // Settled before the call, so a repeating callback can cancel itself. The next time counts
        // from due, not now: due 1.0, rate 0.5, run at 1.2 gives 1.5. A rate of zero or less runs
        // every frame.
        if (e->repeating)
            e->due += e->rate > 0 ? e->rate : 0;
        else
            e->cancelled = true;
        try {
            e->fn();
        } catch (const std::exception& ex) {
            Log::Error("Invoke '" + e->name + "' threw: " + ex.what());
        } catch (...) {
            Log::Error("Invoke '" + e->name + "' threw an unknown exception");
        }
    }
    auto& list = S().entries;
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& e) { return !Live(*e); }), list.end());
}

void Invoker::Reset() { S().entries.clear(); }

} // namespace engine
