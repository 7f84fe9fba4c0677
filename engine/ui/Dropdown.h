#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Text;

// A choice among text options. A click opens the list on top of everything, under the dropdown, with a clear
// full-screen blocker behind it; picking an option selects it (onValueChanged only when the index changed), a click
// on the blocker just closes the list. The caption shows the selected option.
class Dropdown : public Selectable {
public:
    // The layer the opened list draws in: above every scene canvas.
    static constexpr int kListSortingOrder = 30000;

    Ref<Text> captionText;
    Event<int> onValueChanged;

    const std::vector<std::string>& options() const { return options_; }
    // Empties the options and selects 0, without an event.
    void ClearOptions();
    void AddOptions(std::vector<std::string> options);

    int value() const { return value_; }
    // Clamped to the options; no event unless notify (then only when it changed).
    void SetValue(int value, bool notify = false);

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // The open list's root ("Dropdown List"; its rows are "Options/Item N"), null when closed.
    GameObject* List() const { return list_.get(); }

    void Awake() override { UpdateCaption(); }
    void OnDisable() override;

protected:
    void OnClick() override { Show(); }

private:
    void Pick(int index);
    void UpdateCaption();

    std::vector<std::string> options_;
    int value_ = 0;
    Ref<GameObject> list_;
    std::vector<Subscription> listeners_;
};

} // namespace engine
