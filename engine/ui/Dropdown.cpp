/*
 * Keeps the options and the selected index, and opens the choices as a separate root object. Show
 * builds a full-screen blocker and a panel with one button per option. Clicking the blocker calls
 * Hide, and clicking an option calls Pick, which closes the list and selects. list_ is set only
 * while the list is open, and listeners_ holds its click subscriptions until Hide drops them.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

void Dropdown::ClearOptions()
{
    // The selection goes back to 0 without raising onValueChanged.
    options_.clear();
    value_ = 0;
    UpdateCaption();
}

void Dropdown::AddOptions(std::vector<std::string> options)
{
    for (auto& o : options)
        options_.push_back(std::move(o));
    UpdateCaption();
}

void Dropdown::SetValue(int value, bool notify)
{
    // With no options last is 0, so the clamp still has a valid range and the value becomes 0.
    int last = std::max(0, static_cast<int>(options_.size()) - 1);
    value = std::clamp(value, 0, last);
    bool changed = value != value_;
    value_ = value;
    UpdateCaption();
    if (notify && changed)
        onValueChanged.Raise(value_);
}

void Dropdown::UpdateCaption()
{
    if (!captionText)
        return;
    // The bounds test covers an empty option list, where value_ is 0 but there is no entry 0.
    captionText->SetText(value_ < static_cast<int>(options_.size()) ? options_[static_cast<size_t>(value_)] : "");
}

void Dropdown::Pick(int index)
{
    // Closing first means onValueChanged handlers run with the list already gone.
    Hide();
    SetValue(index, true);
}

void Dropdown::OnDisable()
{
    Selectable::OnDisable();
    // The list is a root object of its own, so disabling the dropdown would not take it away.
    Hide();
}

void Dropdown::Show()
{
    if (list_ || options_.empty())
        return;
    Ref<Dropdown> self = this;
    Rect own = transform().WorldRect();
    float scale = Screen::CanvasScale();
    // Dividing by the canvas scale turns screen pixels into canvas units: 120 pixels at scale 1.5
    // is 80 units.
    float rowHeight = own.height / scale;

    GameObject& root = GameObject::Create("Dropdown List");
    root.AddComponent<Canvas>().sortingOrder = kListSortingOrder;
    root.transform().SetStretch();

    // Created before the panel, so as the earlier sibling it is painted beneath it and gets only
    // the clicks that miss the options.
    GameObject& blocker = GameObject::Create("Blocker", root);
    blocker.transform().SetStretch();
    blocker.AddComponent<Image>().color = Color::clear;
    listeners_.push_back(blocker.AddComponent<Button>().onClick.Add([self] {
        if (self)
            self->Hide();
    }));

    GameObject& panel = GameObject::Create("Options", root);
    RectTransform& pt = panel.transform();
    // The pivot is the top centre and sits on the dropdown's bottom edge, so the panel hangs below
    // it. Three rows of 80 make it 240 high.
    pt.pivot = {0.5f, 1};
    pt.SetAnchor({0.5f, 0.5f}, {0, 0}, {own.width / scale, rowHeight * static_cast<float>(options_.size())});
    pt.SetPosition({own.center().x, own.y, 0});
    panel.AddComponent<Image>().color = Color::white;

    for (size_t i = 0; i < options_.size(); ++i) {
        GameObject& item = GameObject::Create("Item " + std::to_string(i), panel);
        RectTransform& it = item.transform();
        it.anchorMin = {0, 1};
        it.anchorMax = {1, 1};
        it.pivot = {0.5f, 1};
        // Rows stack downwards from the panel's top: with a height of 80, row 2 starts at -160.
        it.anchoredPosition = {0, -rowHeight * static_cast<float>(i)};
        it.sizeDelta = {0, rowHeight};
        auto& background = item.AddComponent<Image>();
        background.color = static_cast<int>(i) == value_ ? Color{0.85f, 0.85f, 0.85f, 1} : Color::white;
        int index = static_cast<int>(i);
        listeners_.push_back(item.AddComponent<Button>().onClick.Add([self, index] {
            if (self)
                self->Pick(index);
        }));
        GameObject& label = GameObject::Create("Label", item);
        label.transform().SetStretch(rowHeight * 0.3f, 0, rowHeight * 0.3f, 0);
        auto& text = label.AddComponent<Text>();
        text.raycastTarget = false;
        text.color = Color::black;
        text.fontSize = rowHeight * 0.5f;
        text.vertical = VerticalAlign::Middle;
        text.wrap = false;
        text.SetText(options_[i]);
    }
    list_ = &root;
}

void Dropdown::Hide()
{
    if (!list_)
        return;
    GameObject& root = *list_;
    // The reference is taken before the reset. Resetting early makes a nested Hide return at once,
    // for example one set off by the deactivation below.
    list_.Reset();
    listeners_.clear();
    // DrawOrder leaves out inactive objects, so the list stops being drawn and hit even while its
    // destruction is pending.
    root.SetActive(false);
    Destroy(root);
}

} // namespace engine
