#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class GameObject;

// An on/off switch; a click flips it. The optional graphic (a check mark) is active exactly while it is on.
class Toggle : public Selectable {
public:
    Ref<GameObject> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // From code no event is raised unless notify; setting the current value again raises nothing.
    void SetIsOn(bool on, bool notify = false);

    void Awake() override { ShowState(); }

protected:
    void OnClick() override { SetIsOn(!isOn_, true); }

private:
    void ShowState();
    bool isOn_ = false;
};

} // namespace engine
