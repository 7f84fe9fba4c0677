/*
 * Builds the question popup as a tree of objects and wires it to the PopupHandler on its root. The
 * title, the message and both button captions start empty, and the handler gets references to
 * those texts, so the wording can be set without rebuilding the tree. Presses travel the other
 * way, from the buttons to the handler's methods.
 */
#include "game/scenes/PopupQuestionTemplate.h"

#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/foundation/PopupBase.h"
#include "game/foundation/PopupHandler.h"
#include "game/scenes/ButtonBinding.h"
#include "game/scenes/Widgets.h"

namespace quillora::scenes {

namespace {

const engine::Color kInk{0.13f, 0.13f, 0.18f, 1};
const engine::Color kPrimary{0.16f, 0.62f, 0.36f, 1};
const engine::Color kSecondary{0.55f, 0.57f, 0.62f, 1};
const engine::Color kClose{0.85f, 0.27f, 0.25f, 1};

} // namespace

engine::GameObject& BuildPopupQuestion(engine::GameObject& parent)
{
    engine::GameObject& root = Widgets::Stretched(parent, "PopupQuestion");
    Widgets::AddImage(root, {0, 0, 0, 0.6f});
    root.AddComponent<PopupBase>();
    auto& handler = root.AddComponent<PopupHandler>();

    engine::GameObject& panel = Widgets::Panel(root, "Popup", {0.5f, 0.5f}, {0, 0}, {900, 760});
    Widgets::AddImage(panel, engine::Color::white);

    engine::GameObject& title = Widgets::Panel(panel, "TextTitle", {0.5f, 1}, {0, -90}, {760, 100});
    engine::Text& titleText = Widgets::AddText(title, "", 56, kInk);
    titleText.bold = true;
    engine::GameObject& message = Widgets::Panel(panel, "TextMessage", {0.5f, 0.5f}, {0, 40}, {800, 340});
    engine::Text& messageText = Widgets::AddText(message, "", 44, kInk);

    engine::GameObject& close = Widgets::Button(panel, "BtnClose", {1, 1}, {-70, -70}, {100, 100}, kClose,
                                                "TextClose", "X", 48);

    // Two buttons of 380 and one gap of 40 take 800 of the row's 820, so wider buttons or spacing
    // need a wider row.
    engine::GameObject& row = Widgets::Panel(panel, "Buttons", {0.5f, 0}, {0, 120}, {820, 140});
    auto& layout = row.AddComponent<engine::HorizontalLayoutGroup>();
    layout.spacing = 40;
    layout.childAlignment = engine::Alignment::MiddleCenter;
    engine::GameObject& secondary = Widgets::Button(row, "BtnSecondary", {0.5f, 0.5f}, {0, 0}, {380, 140}, kSecondary,
                                                    "TextSecondaryButton", "", 44);
    engine::GameObject& primary = Widgets::Button(row, "BtnPrimary", {0.5f, 0.5f}, {0, 0}, {380, 140}, kPrimary,
                                                  "TextPrimaryButton", "", 44);

    handler.TextTitle = titleText;
    handler.TextMessage = messageText;
    // Widgets::Button returns the button object, not its text, so the caption is looked up by
    // child name. The name must match the one passed when the button was built, because the result
    // of Find is dereferenced at once.
    handler.TextPrimaryButton = primary.transform().Find("TextPrimaryButton")->gameObject().GetComponent<engine::Text>();
    handler.TextSecondaryButton =
        secondary.transform().Find("TextSecondaryButton")->gameObject().GetComponent<engine::Text>();
    handler.Popup = panel;
    handler.BtnSecondary = secondary;
    handler.BtnClose = close;

    // The bindings hold a Ref, not a plain reference, so a press after the handler is gone does
    // nothing.
    engine::Ref<PopupHandler> ref(handler);
    ButtonBinding::Bind(primary, [ref] {
        if (ref)
            ref->PrimaryButtonClicked();
    });
    ButtonBinding::Bind(secondary, [ref] {
        if (ref)
            ref->SecondaryButtonClicked();
    });
    ButtonBinding::Bind(close, [ref] {
        if (ref)
            ref->ClosePopup();
    });
    return root;
}

} // namespace quillora::scenes
