#include "engine/ui/TweenRunner.h"

#include "engine/core/FrameHooks.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <vector>

namespace engine::detail {

namespace {

struct State {
    std::vector<std::shared_ptr<TweenPlayable>> playing;
    uint64_t nextId = 0;
    Subscription hook;
    Subscription resetHook;
};

State& S()
{
    static State s;
    return s;
}

void EnsureHooked()
{
    if (!S().hook.IsActive())
        S().hook = FrameHooks::Add(FramePhase::Tweens, [] { TweenRunner::RunPhase(); });
    if (!S().resetHook.IsActive())
        S().resetHook = FrameHooks::Add(FramePhase::Reset, [] { TweenRunner::Reset(); });
}

} // namespace

void TweenRunner::Add(const std::shared_ptr<TweenPlayable>& playable)
{
    EnsureHooked();
    playable->id = ++S().nextId;
    playable->createdFrame = Time::frameCount();
    S().playing.push_back(playable);
}

void TweenRunner::RunPhase()
{
    const uint64_t frame = Time::frameCount();
    const double delta = Time::deltaTime();
    // Completions may start and kill tweens: those made now wait for the next frame, killed ones are skipped.
    auto snapshot = S().playing;
    for (auto& p : snapshot)
        if (!p->Finished() && p->createdFrame < frame)
            p->Advance(delta);
    auto& list = S().playing;
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& p) { return p->Finished(); }), list.end());
}

int TweenRunner::KillWhere(const std::function<bool(const TweenCore&)>& pred)
{
    int killed = 0;
    auto snapshot = S().playing;
    for (auto& p : snapshot)
        if (p->KillIf(pred))
            ++killed;
    return killed;
}

void TweenRunner::Reset()
{
    // Handles are weak: once the runner lets go, every handle reads as over.
    S().playing.clear();
}

} // namespace engine::detail
