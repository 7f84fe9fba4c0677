/*
 * Fills one reusable popup from the shared question details on enable and keeps its own copy of
 * the type and data. A button press looks up the row for that type, runs the matching action if
 * there is one, then hides the popup.
 */
#include "game/foundation/PopupHandler.h"

#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "game/foundation/Globals.h"
#include "game/foundation/PopupActions.h"
#include "game/foundation/UtilsLog.h"

namespace quillora {

namespace {

// A missing text is written as an empty one, or the previous question's words would remain.
void SetText(const engine::Ref<engine::Text>& widget, const std::optional<std::string>& text)
{
    if (widget)
        widget->SetText(text.value_or(""));
}

} // namespace

void PopupHandler::OnEnable()
{
    auto& details = Globals::PopupDetails;
    SetText(TextTitle, details.Title);
    SetText(TextMessage, details.Message);
    SetText(TextPrimaryButton, details.TextPrimaryButton);
    SetText(TextSecondaryButton, details.TextSecondaryButton);
    popupType = details.PopupType;
    data = details.Data;

    // Set on every showing, since the object may still be as the last question left it; any count
    // but 2 hides the button.
    if (BtnSecondary)
        BtnSecondary->SetActive(details.NumActionButtons == 2);
    if (BtnClose)
        BtnClose->SetActive(details.IsCloseButtonToBeShown);
    // A question that does not ask otherwise has a close button.
    details.IsCloseButtonToBeShown = true;

    if (Popup)
        engine::Tween::Scale(Popup, 1, 0.2f).From(0.0f).Replace();
}

void PopupHandler::Run(bool primary)
{
    const PopupActions::Row* row = PopupActions::Find(popupType);
    // Returns only from Run, so the calling button handler still closes the popup.
    if (!row) {
        Utils::LogError("PopupHandler: no action for popup type " + std::to_string(static_cast<int>(popupType)));
        return;
    }
    const PopupActions::Action& action = primary ? row->primary : row->secondary;
    if (action)
        action(data);
}

void PopupHandler::PrimaryButtonClicked()
{
    Run(true);
    ClosePopup();
}

void PopupHandler::SecondaryButtonClicked()
{
    Run(false);
    ClosePopup();
}

void PopupHandler::ClosePopup() { gameObject().SetActive(false); }

} // namespace quillora
