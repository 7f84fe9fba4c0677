/*
 * Builds the loading screen and, on the first visit, the object that carries InitHandler together
 * with the account and notification components. Whether an InitHandler instance already exists
 * tells a first visit from a later one. The canvas, the announcement and the scene shell are made
 * on each visit, but a later one returns before a second set of those components could be created.
 * The UI comes first because InitHandler is then given references to parts of it.
 */
#include "game/scenes/InitScene.h"

#include "game/account/Announcement.h"
#include "game/account/CommonCloudApis.h"
#include "game/account/FirebaseManager.h"
#include "game/account/FirebaseNotificationsManager.h"
#include "game/account/GameState.h"
#include "game/account/InitHandler.h"
#include "game/account/LocalNotificationsManager.h"
#include "game/account/Metadata.h"
#include "game/account/UserDetails.h"
#include "game/foundation/Toast.h"
#include "game/scenes/AppShellRoot.h"
#include "game/scenes/ButtonBinding.h"
#include "game/scenes/SceneCanvas.h"
#include "game/scenes/Widgets.h"

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace quillora::scenes {

namespace {

const engine::Color kBackground{0.13f, 0.15f, 0.32f, 1};
const engine::Color kPanel{1, 1, 1, 1};
const engine::Color kButton{0.95f, 0.6f, 0.15f, 1};

// A hidden form placed for the feedback screen: a panel with its title and a close button.
engine::GameObject& BuildHiddenForm(engine::GameObject& parent, std::string name, std::string title)
{
    // The stretched overlay is the form's root and the object that is returned, hidden here and
    // hidden again by the close button. Closing does not destroy it, so the same form can be
    // opened again.
    engine::GameObject& form = Widgets::Stretched(parent, std::move(name));
    Widgets::AddImage(form, {0, 0, 0, 0.7f});
    engine::GameObject& panel = Widgets::Panel(form, "Panel", {0.5f, 0.5f}, {0, 0}, {960, 900});
    Widgets::AddImage(panel, kPanel);
    Widgets::AddText(Widgets::Panel(panel, "TextTitle", {0.5f, 1}, {0, -80}, {900, 100}), std::move(title), 50,
                     engine::Color::black);
    engine::GameObject& close =
        Widgets::Button(panel, "BtnClose", {1, 1}, {-70, -70}, {100, 100}, kButton, "TextClose", "X", 48);
    // The callback outlives this function, so it holds a Ref to the form and tests it at the
    // click.
    engine::Ref<engine::GameObject> target(&form);
    ButtonBinding::Bind(close, [target] {
        if (target)
            target->SetActive(false);
    });
    form.SetActive(false);
    return form;
}

} // namespace

void BuildInitScene(engine::Scene& scene)
{
    // Read once, before anything is built, because adding InitHandler further down would change
    // the answer. The app shell has a second condition of its own: if a Toast instance is already
    // there, the shell is not built again.
    const bool firstTime = !InitHandler::Instance();
    if (firstTime && !Toast::Instance())
        BuildAppShellRoot(scene);

    engine::GameObject& canvas = BuildSceneCanvas(scene);
    Widgets::AddImage(canvas, kBackground, false);
    Widgets::AddText(Widgets::Panel(canvas, "TextAppName", {0.5f, 0.5f}, {0, 300}, {900, 200}), "Quillora", 120,
                     engine::Color::white);
    Widgets::AddText(Widgets::Panel(canvas, "TextLoading", {0.5f, 0.5f}, {0, -100}, {900, 100}), "Loading", 48,
                     engine::Color::white);
    engine::GameObject& noInternet = Widgets::Panel(canvas, "TextNoInternet", {0.5f, 0.5f}, {0, -220}, {1000, 100});
    Widgets::AddText(noInternet, "Please check your internet connection", 40, engine::Color::white);
    // Starts hidden, like the feedback button and its form; InitHandler receives references to
    // them below.
    noInternet.SetActive(false);
    engine::GameObject& logo = Widgets::Panel(canvas, "ImageVivoxLogo", {0.5f, 0}, {0, 150}, {300, 100});
    Widgets::AddImage(logo, {1, 1, 1, 0.6f}, false);
    // Sits at the same anchor and offset as the logo and, at 500 x 120, would cover its 300 x 100.
    // That is why it starts hidden while the logo is visible.
    engine::GameObject& feedbackButton = Widgets::Button(canvas, "BtnSendFeedback", {0.5f, 0}, {0, 150}, {500, 120},
                                                         kButton, "TextSendFeedback", "Send feedback", 40);
    feedbackButton.SetActive(false);
    engine::GameObject& feedbackForm = BuildHiddenForm(canvas, "PopupSendFeedback", "Send feedback");

    engine::GameObject& announcementRoot = Widgets::Stretched(canvas, "Announcement");
    // The component sits on the outer object, which stays active, and only the container inside it
    // is hidden. Hiding the outer object instead would deactivate the component along with its
    // panel.
    auto& announcement = announcementRoot.AddComponent<Announcement>();
    engine::GameObject& container = Widgets::Stretched(announcementRoot, "ContainerAnnouncement");
    Widgets::AddImage(container, {0, 0, 0, 0.7f});
    engine::GameObject& panel = Widgets::Panel(container, "PanelAnnouncement", {0.5f, 0.5f}, {0, 0}, {960, 900});
    Widgets::AddImage(panel, kPanel);
    // Title and message start empty and are filled through these references, so the component
    // needs no lookup by name.
    announcement.TextTitle = engine::Ref<engine::Text>(&Widgets::AddText(
        Widgets::Panel(panel, "TextTitle", {0.5f, 1}, {0, -90}, {900, 120}), "", 52, engine::Color::black));
    announcement.TextMessage = engine::Ref<engine::Text>(&Widgets::AddText(
        Widgets::Panel(panel, "TextMessage", {0.5f, 0.5f}, {0, 30}, {880, 520}), "", 38, engine::Color::black));
    engine::GameObject& closeAnnouncement = Widgets::Button(panel, "BtnCloseAnnouncement", {0.5f, 0}, {0, 100},
                                                            {400, 120}, kButton, "TextClose", "OK", 44);
    engine::Ref<Announcement> announcementRef(&announcement);
    ButtonBinding::Bind(closeAnnouncement, [announcementRef] {
        if (announcementRef)
            announcementRef->CloseAnnouncement();
    });
    container.SetActive(false);
    announcement.GoContainerAnnouncement = container;

    // Placed before the early return, so that later visits get a scene shell as well.
    AddSceneShell(canvas);

    // Past this point everything belongs to the single InitHandler object. Without the return,
    // each later visit would add another InitHandler and another set of the components next to it.
    if (!firstTime)
        return;
    engine::GameObject& kept = scene.CreateRoot("InitHandler");
    auto& init = kept.AddComponent<InitHandler>();
    init.GoTextNoInternet = noInternet;
    init.GoBtnSendFeedback = feedbackButton;
    init.GoImageVivoxLogo = logo;
    init.GoPopupSendFeedback = feedbackForm;
    init.MainCanvas = canvas;
    kept.AddComponent<FirebaseManager>();
    kept.AddComponent<Metadata>();
    kept.AddComponent<GameState>();
    kept.AddComponent<CommonCloudApis>();
    kept.AddComponent<UserDetails>();
    kept.AddComponent<FirebaseNotificationsManager>();
    kept.AddComponent<LocalNotificationsManager>();
    engine::Ref<InitHandler> initRef(&init);
    // Bound here and not where the button is made, because the click needs the InitHandler, which
    // did not exist at that point.
    ButtonBinding::Bind(feedbackButton, [initRef] {
        if (initRef)
            initRef->ShowSendFeedbackPopup();
    });
}

} // namespace quillora::scenes
