/*
 * Builds the popup as a full-screen dimming root with a centred panel, puts the component on the
 * root, hands it the objects it refers to, and wires the four buttons to its methods. Nothing is
 * shown here: the root starts inactive and is returned, so a caller shows or hides the whole popup
 * through that one object.
 */
#include "game/scenes/LinkAccountTemplate.h"

#include "game/account/LinkAccount.h"
#include "game/scenes/ButtonBinding.h"
#include "game/scenes/Widgets.h"

#include "engine/core/Ref.h"

namespace quillora::scenes {

engine::GameObject& BuildLinkAccount(engine::GameObject& parent)
{
    const engine::Color button{0.95f, 0.6f, 0.15f, 1};
    engine::GameObject& root = Widgets::Stretched(parent, "PopupLinkAccount");
    root.SetActive(false);
    Widgets::AddImage(root, {0, 0, 0, 0.6f});
    engine::GameObject& panel = Widgets::Panel(root, "GoPopup", {0.5f, 0.5f}, {0, 0}, {900, 900});
    Widgets::AddImage(panel, engine::Color::white);
    Widgets::AddText(Widgets::Panel(panel, "TextTitle", {0.5f, 1}, {0, -90}, {800, 100}), "Link your account", 52,
                     engine::Color::black);
    Widgets::AddText(Widgets::Panel(panel, "TextMessage", {0.5f, 1}, {0, -230}, {800, 140}),
                     "Keep your progress safe and get coins", 38, engine::Color::black);
    auto& popup = root.AddComponent<LinkAccount>();
    engine::GameObject& google =
        Widgets::Button(panel, "BtnLinkGoogle", {0.5f, 0.5f}, {0, -20}, {600, 120}, button, "TextLinkGoogle", "Google", 42);
    engine::GameObject& facebook = Widgets::Button(panel, "BtnLinkFacebook", {0.5f, 0.5f}, {0, -170}, {600, 120},
                                                   button, "TextLinkFacebook", "Facebook", 42);
    engine::GameObject& apple =
        Widgets::Button(panel, "BtnLinkApple", {0.5f, 0.5f}, {0, -320}, {600, 120}, button, "TextLinkApple", "Apple", 42);
    engine::GameObject& close = Widgets::Button(panel, "BtnCloseLinkAccount", {1, 1}, {-70, -70}, {100, 100}, button,
                                                "TextClose", "X", 48);
    // The component gets references to the panel and to the Google and Apple buttons; the Facebook
    // and close buttons are linked to it here only through their click handlers.
    popup.GoPopup = panel;
    popup.GoBtnLinkGoogle = google;
    popup.GoBtnLinkApple = apple;

    engine::Ref<LinkAccount> target(&popup);
    // The outer lambda borrows target by reference because it is used only inside this function.
    // The inner one copies target and handler, since it runs on a later click, and does nothing if
    // the component is gone by then.
    const auto bind = [&target](engine::GameObject& object, void (LinkAccount::*handler)()) {
        ButtonBinding::Bind(object, [target, handler] {
            if (target)
                (target.get()->*handler)();
        });
    };
    bind(google, &LinkAccount::LinkGoogle);
    bind(facebook, &LinkAccount::LinkFacebook);
    bind(apple, &LinkAccount::LinkApple);
    bind(close, &LinkAccount::Close);
    return root;
}

} // namespace quillora::scenes
