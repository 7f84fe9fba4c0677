/*
 * Keeps one size choice in step across the icons, the tool panel and the open or closed options.
 * Toggle and Choose both end in Set, which checks the index, tints the icons and hands the size to
 * the current mode's panel. A shared list of live pickers lets an opening one hide the rest.
 */
#include "game/drawing/SizePicker.h"

#include "game/drawing/ToolPanel.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"

#include "engine/ui/Image.h"

#include <algorithm>
#include <utility>

namespace quillora {

namespace {

// The pickers alive now; each one adds itself while it exists.
std::vector<SizePicker*>& Pickers()
{
    // Created on first use, so it exists before the first picker registers.
    static std::vector<SizePicker*> pickers;
    return pickers;
}

} // namespace

SizePicker::SizePicker(Fields fields, std::string missingSize, Apply apply)
    : f_(fields), missingSize_(std::move(missingSize)), apply_(apply)
{
    Pickers().push_back(this);
}

SizePicker::~SizePicker() { std::erase(Pickers(), this); }

void SizePicker::Toggle()
{
    for (SizePicker* other : Pickers())
        if (other != this)
            other->Hide();
    f_.isOptionActive = !f_.isOptionActive;
    if (f_.options)
        f_.options->SetActive(f_.isOptionActive);
    // Opening applies the remembered size again without closing; closing leaves the panel's size
    // alone.
    if (f_.isOptionActive)
        Set(f_.previousSelectedIndex, false);
}

void SizePicker::Choose(int index)
{
    f_.previousSelectedIndex = index;
    Set(index, true);
}

void SizePicker::Set(int index, bool closeAfter)
{
    // Checked before anything changes: a bad index leaves tints and panel as they were, and the
    // options stay open even with closeAfter.
    if (index < 0 || static_cast<size_t>(index) >= f_.sizes.size()) {
        Utils::LogError(missingSize_ + std::to_string(index));
        return;
    }
    for (size_t i = 0; i < f_.icons.size(); ++i)
        if (f_.icons[i])
            f_.icons[i]->color = static_cast<int>(i) == index ? f_.selected : f_.unselected;
    if (ToolPanel* panel = ToolPanel::For(Globals::CurrentGameMode == Constants::GameMode::Party))
        apply_(*panel, f_.sizes[static_cast<size_t>(index)]);
    if (closeAfter)
        Hide();
}

void SizePicker::Hide()
{
    if (f_.options)
        f_.options->SetActive(false);
    f_.isOptionActive = false;
}

} // namespace quillora
