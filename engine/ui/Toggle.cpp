#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

namespace engine {

void Toggle::SetIsOn(bool on, bool notify)
{
    bool changed = on != isOn_;
    isOn_ = on;
    ShowState();  // also when unchanged: a graphic wired after waking picks up the state here
    if (!changed)
        return;
    if (notify)
        onValueChanged.Raise(isOn_);
}

void Toggle::ShowState()
{
    if (graphic)
        graphic->SetActive(isOn_);
}

} // namespace engine
