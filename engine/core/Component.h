#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class RectTransform;

// Behaviour attached to a GameObject. The engine calls the lifecycle hooks:
//   Awake once, when the object first becomes active in the hierarchy;
//   OnEnable after it and on every later activation (while enabled);
//   Start once, in the frame after waking, before the first Update;
//   Update / LateUpdate every frame while enabled and active;
//   OnDisable when it stops being enabled and active; OnDestroy at teardown if it ever woke.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    RectTransform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, awake and its object active in the hierarchy: what Update and OnEnable follow.
    bool isActiveAndEnabled() const;

    // Update order: lower first; equal orders run in hierarchy order.
    int executionOrder = 0;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    template<class T>
    T* GetComponent() const;
    template<class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template<class T>
    T* GetComponentInParent() const;

    // Timed invocations by the method's own name. They keep running while the object is inactive or the component
    // disabled, and die with the component.
    void Invoke(std::string name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // Routines run synchronously up to their first suspension, then from the frame loop. They stop for good when
    // the object stops being active in the hierarchy, when this component is destroyed, or on request.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

private:
    friend class GameObject;
    friend class Lifecycle;
    virtual void EngineAwake() {}
    virtual void EngineDestroy() {}

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    uint64_t wokeInFrame_ = 0;
};

} // namespace engine

// The template members above are defined after GameObject.
#include "engine/core/GameObject.h"
