#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

namespace engine {

void Toggle::SetIsOn(bool on, bool notify)
{
    if (on == isOn_)
        return;
    isOn_ = on;
    ShowState();
    if (notify)
        onValueChanged.Raise(isOn_);
}

void Toggle::ShowState()
{
    if (graphic)
        graphic->SetActive(isOn_);
}

} // namespace engine
