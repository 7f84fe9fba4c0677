/*
 * Forwards timer, routine and enable calls to static schedulers, passing the component itself as
 * the owner. The component keeps no list of its own timers or routines.
 */
#include "engine/core/Component.h"

#include "engine/core/Invoker.h"
#include "engine/core/Lifecycle.h"

namespace engine {

// The schedulers know this component by reference, so its entries must go before the object does.
Component::~Component()
{
    RoutineScheduler::StopAll(*this);
    Invoker::CancelAll(*this);
}

RectTransform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool on) { Lifecycle::SetComponentEnabled(*this, on); }

// enabled_ starts out true, so awoken_ is needed to keep a component that has not woken from
// counting as active. It also guards the use of gameObject_, which starts as null.
bool Component::isActiveAndEnabled() const { return enabled_ && awoken_ && gameObject_->ActiveInHierarchy(); }

void Component::Invoke(std::string name, float delay, std::function<void()> fn)
{
    Invoker::Schedule(*this, std::move(name), delay, 0, false, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn)
{
    Invoker::Schedule(*this, std::move(name), delay, rate, true, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) { Invoker::Cancel(*this, name); }
void Component::CancelInvoke() { Invoker::CancelAll(*this); }
bool Component::IsInvoking(std::string_view name) const { return Invoker::IsInvoking(*this, name); }
bool Component::IsInvoking() const { return Invoker::IsInvoking(*this); }

RoutineHandle Component::StartRoutine(Routine routine) { return RoutineScheduler::Start(*this, std::move(routine)); }
// The handle alone selects the routine; this component is not passed along.
void Component::StopRoutine(const RoutineHandle& handle) { RoutineScheduler::Stop(handle); }
void Component::StopAllRoutines() { RoutineScheduler::StopAll(*this); }

} // namespace engine
