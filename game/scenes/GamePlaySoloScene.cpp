/*
 * Builds the solo match scene as one object tree and writes references to its parts into the
 * fields of the controller, which therefore has to exist before the UI. Order matters further on:
 * the top bar looks up the versus screen through the controller, so the containers come first, and
 * the shell comes last because it takes the pads that the container builders filled in. Clicks
 * travel the other way, from a button through a Ref that is tested at each click to a method of
 * the controller or of the invite popup.
 */
#include "game/scenes/GamePlaySoloScene.h"

#include "game/account/Metadata.h"
#include "game/foundation/PopupBase.h"
#include "game/foundation/SceneHandler.h"
#include "game/account/CommonCloudApis.h"
#include "game/modes/solo/PopupInviteFriends.h"
#include "game/modes/solo/SoloCloudApis.h"
#include "game/modes/solo/SoloMatchMaking.h"
#include "game/modes/solo/SoloGamePlayHandler.h"
#include "game/modes/solo/SoloUtils.h"
#include "game/scenes/ButtonBinding.h"
#include "game/scenes/EmojisMappingTemplate.h"
#include "game/scenes/GamePlaySoloContainers.h"
#include "game/scenes/SceneShellTemplate.h"
#include "game/scenes/Widgets.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <functional>
#include <utility>
#include <string>

namespace quillora::scenes {

namespace {

using engine::GameObject;
using engine::Ref;

constexpr engine::Color kBarColor{0.16f, 0.18f, 0.24f, 1};
constexpr engine::Color kButtonColor{0.28f, 0.32f, 0.42f, 1};
constexpr engine::Color kPopupColor{0.20f, 0.22f, 0.30f, 1};
constexpr engine::Color kCoinColor{1, 0.765f, 0, 1};

// Takes a pointer to a member function, so it fits only controller methods with no parameters and
// no result. The Ref is copied into the callback, which outlives this call, and a click does
// nothing once the Ref tests empty.
void Bind(GameObject& button, Ref<SoloGamePlayHandler> handler, void (SoloGamePlayHandler::*action)())
{
    ButtonBinding::Bind(button, [handler, action] {
        if (handler)
            ((*handler).*action)();
    });
}

// A popup panel in the middle of the screen, counted and parking the pads while shown.
GameObject& Popup(GameObject& parent, std::string name, engine::Vec2 size)
{
    // Two nested objects are made: a stretched, dimmed root that carries PopupBase, and the sized
    // panel inside it. Only the root is hidden, so activating it brings the panel back too.
    // Callers get the panel to fill and must go through its parent() to reach the object that is
    // shown and hidden.
    GameObject& popup = Widgets::Stretched(parent, std::move(name));
    popup.AddComponent<PopupBase>();
    Widgets::AddImage(popup, {0, 0, 0, 0.6f});
    GameObject& panel = Widgets::Panel(popup, "Popup", {0.5f, 0.5f}, {0, 0}, size);
    Widgets::AddImage(panel, kPopupColor);
    popup.SetActive(false);
    return panel;
}

// Has to run after the containers are stored in the handler. Before that GoContainerMatchMaking is
// empty, the lookup below yields null, and the versus screen is left without its back button.
void BuildTopBar(GameObject& layout, SoloGamePlayHandler& handler)
{
    Ref<SoloGamePlayHandler> target(handler);
    // The offset of -75 is half the height of 150, which puts the bar flush with the top edge of
    // the layout.
    GameObject& bar = Widgets::Panel(layout, "TopBar", {0.5f, 1}, {0, -75}, {1080, 150});
    Widgets::AddImage(bar, kBarColor);
    GameObject& back = Widgets::Button(bar, "BtnBack", {0, 0.5f}, {90, 0}, {120, 120}, kButtonColor, "Label", "<", 56);
    Bind(back, target, &SoloGamePlayHandler::HandleBack);
    // The versus screen has no back button of its own here; it gets a reference to the shared one,
    // whose click still goes to HandleBack. A missing container or component just skips the
    // assignment.
    if (auto* versus = handler.GoContainerMatchMaking ? handler.GoContainerMatchMaking->GetComponent<SoloMatchMaking>()
                                                      : nullptr)
        versus->GoBtnBack = back;
    Bind(Widgets::Button(bar, "BtnVipPass", {1, 0.5f}, {-340, 0}, {160, 110}, kButtonColor, "Label", "VIP", 40),
         target, &SoloGamePlayHandler::ShowVipPassScene);
    GameObject& coins = Widgets::Panel(bar, "TextCoinsCount", {1, 0.5f}, {-130, 0}, {220, 110});
    handler.TextCoinsCount = Widgets::AddText(coins, "0", 44, kCoinColor);
}

void BuildPopups(GameObject& layout, SoloGamePlayHandler& handler)
{
    Ref<SoloGamePlayHandler> target(handler);

    GameObject& invite = Popup(layout, "PopupInviteFriends", {900, 700});
    // The dimmed root is stored, not the panel: hiding the panel alone would leave the dimming on
    // screen. The same holds for the two popups below.
    handler.GoInviteFriendPopup = invite.parent();
    auto& popup = invite.parent()->AddComponent<PopupInviteFriends>();
    Ref<PopupInviteFriends> invitePopup(popup);
    GameObject& code = Widgets::Panel(invite, "InputRoomCode", {0.5f, 0.5f}, {0, 150}, {600, 130});
    Widgets::AddImage(code, engine::Color::white);
    auto& field = code.AddComponent<engine::InputField>();
    // The field only displays the room code, so the player cannot type over it.
    field.readOnly = true;
    field.textComponent = Widgets::AddText(Widgets::Stretched(code, "Text"), "", 56, engine::Color::black);
    popup.InputRoomCode = field;
    // This array and the three after it are read with the same index, and the loop takes its
    // length from this one, so a new button needs an entry in each. Index 2, for example, gives
    // BtnCloseInviteFriends the label "X" and an 80 x 80 box at {400, 300}, 10 units inside the
    // top right corner of the 900 x 700 panel.
    const std::pair<const char*, void (PopupInviteFriends::*)()> inviteButtons[] = {
        {"BtnShareJoinLink", &PopupInviteFriends::ShareJoinDeepLink},
        {"BtnCopyRoomCode", &PopupInviteFriends::CopyRoomCode},
        {"BtnCloseInviteFriends", &PopupInviteFriends::Close},
    };
    const char* inviteLabels[] = {"Share", "Copy code", "X"};
    const engine::Vec2 inviteAt[] = {{-200, -150}, {200, -150}, {400, 300}};
    const engine::Vec2 inviteSize[] = {{360, 120}, {360, 120}, {80, 80}};
    for (size_t i = 0; i < std::size(inviteButtons); ++i) {
        GameObject& button = Widgets::Button(invite, inviteButtons[i].first, {0.5f, 0.5f}, inviteAt[i], inviteSize[i],
                                             kButtonColor, "Label", inviteLabels[i], 40);
        // The method pointer is copied into the callback because the array is gone when this
        // function returns, long before a click.
        ButtonBinding::Bind(button, [invitePopup, action = inviteButtons[i].second] {
            if (invitePopup)
                ((*invitePopup).*action)();
        });
    }

    GameObject& options = Popup(layout, "PopupRoomOptions", {800, 600});
    handler.GoRoomOptionsPopup = options.parent();
    Bind(Widgets::Button(options, "BtnDeleteRoom", {0.5f, 0.5f}, {0, 120}, {600, 130}, kButtonColor, "Label",
                         "Delete room", 40),
         target, &SoloGamePlayHandler::ShowDeleteRoomConfirmationPopup);
    GameObject& report = Widgets::Button(options, "BtnReportUser", {0.5f, 0.5f}, {0, -40}, {600, 130}, kButtonColor,
                                         "Label", "Report player", 40);
    ButtonBinding::Bind(report, [target] {
        if (target)
            target->ShowReportUserPopup();
    });
    handler.GoBtnReportUser = report;
    Bind(Widgets::Button(options, "BtnCloseRoomOptions", {1, 1}, {-50, -50}, {80, 80}, kButtonColor, "Label", "X",
                         40),
         target, &SoloGamePlayHandler::HideRoomOptionsPopup);

    GameObject& form = Popup(layout, "PopupReportUser", {900, 1200});
    handler.GoReportUserPopup = form.parent();
    Bind(Widgets::Button(form, "BtnCloseReportUser", {1, 1}, {-50, -50}, {80, 80}, kButtonColor, "Label", "X", 40),
         target, &SoloGamePlayHandler::HideReportUserPopup);
}

// The text sits on a child of the label, and the controller gets both: one to write the amount
// into, the other to show and hide.
void BuildCoinsChange(GameObject& layout, SoloGamePlayHandler& handler)
{
    GameObject& label = Widgets::Panel(layout, "CoinsChangedAnimation", {0.5f, 0.5f}, {0, 0}, {400, 120});
    GameObject& text = Widgets::Stretched(label, "TextCoinsChanged");
    handler.TextCoinsChanged = Widgets::AddText(text, "", 64, kCoinColor);
    label.SetActive(false);
    handler.GoCoinsChangedAnimation = label;
}

} // namespace

void BuildGamePlaySolo(engine::Scene& scene)
{
    GameObject& root = scene.CreateRoot("SoloGamePlay");
    root.AddComponent<Metadata>().CacheData();
    root.AddComponent<CommonCloudApis>();
    root.AddComponent<SoloCloudApis>();
    root.AddComponent<SoloUtils>();
    auto& handler = root.AddComponent<SoloGamePlayHandler>();

    GameObject& canvas = scene.CreateRoot("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.transform().SetStretch();

    GameObject& layout = Widgets::Stretched(canvas, "LayoutScene");
    layout.transform().anchorMin = {0, 0};
    handler.TransformLayoutScene = layout.transform();

    // Before every screen that shows emojis, so that it wakes first.
    BuildEmojisMapping(layout);
    // Lives only as long as this function. The lambdas below capture it by reference, so they must
    // be run here, and the Refs are copied into the shell at the end.
    SoloPads pads;
    // The lambdas give the three builders that also take pads the same one-argument form as the
    // others. Their return type is spelled out because a deduced one would drop the reference and
    // return a GameObject by value.
    const std::function<GameObject&(GameObject&)> builders[] = {
        BuildContainerRoomJoinOptions,
        BuildContainerMatchMaking,
        BuildContainerSelectWords,
        [&pads](GameObject& parent) -> GameObject& { return BuildContainerDrawingPhase(parent, pads); },
        [&pads](GameObject& parent) -> GameObject& { return BuildContainerGuessingPhase(parent, pads); },
        [&pads](GameObject& parent) -> GameObject& { return BuildContainerClaimDrawReward(parent, pads); },
        BuildContainerDrawingNotGuessed,
    };
    // Matched to builders by position: index 3 is the drawing phase in both. The fields share one
    // type, so a swapped pair would still compile and the controller would show the wrong screen.
    Ref<GameObject>* fields[] = {
        &handler.GoContainerRoomJoinOptions, &handler.GoContainerMatchMaking,   &handler.GoContainerSelectWords,
        &handler.GoContainerDrawingPhase,    &handler.GoContainerGuessingPhase, &handler.GoContainerClaimDrawReward,
        &handler.GoContainerDrawingNotGuessed,
    };
    // A container is hidden only after its builder has returned, so its contents are put together
    // while it is still active.
    for (size_t i = 0; i < std::size(builders); ++i) {
        GameObject& container = builders[i](layout);
        container.SetActive(false);
        *fields[i] = container;
    }

    BuildTopBar(layout, handler);
    BuildCoinsChange(layout, handler);
    BuildPopups(layout, handler);

    GameObject& banner = Widgets::Panel(canvas, "LayoutBannerAd", {0.5f, 0}, {0, 0}, {1080, 0});
    // The anchors now span the full width, so sizeDelta counts as an addition to the canvas width
    // and the 1080 given to Panel has to be reset to 0. With the pivot on the bottom edge, any
    // height set later grows upwards.
    banner.transform().anchorMin = {0, 0};
    banner.transform().anchorMax = {1, 0};
    banner.transform().pivot = {0.5f, 0};
    banner.transform().sizeDelta = {0, 0};
    handler.TransformLayoutBannerAd = banner.transform();

    // The shell object must carry a SceneHandler, since the pointer is used without a test.
    auto* shell = BuildSceneShell(canvas).GetComponent<SceneHandler>();
    handler.GoContainerDynamicallyAddedObjects = shell->GoDynamicallyAddedObjects;
    // Pads that no builder filled in are left out, so the list has no empty entries.
    for (const Ref<GameObject>& pad : {pads.drawingPad, pads.guessingPad, pads.rewardPad})
        if (pad)
            shell->GoDrawingPads.push_back(pad);
}

} // namespace quillora::scenes
