/*
 * Builds the main menu in one pass and links it to a MainMenuHandler that sits on its own scene
 * root. Visible parts such as the header, mode tiles and footer are made at once; some popups are
 * also made at once but left inactive, and others are stored as builder functions that create them
 * when called. Small helpers give labels, buttons and popups a common look, and tables of member
 * pointers let loops fill differently named fields. Order matters where one part refers to
 * another: the turns popup must exist before the turn counter is linked to it, and the shell
 * before its container is handed to the menu.
 */
#include "game/scenes/MainMenuScene.h"

#include "engine/core/Ref.h"
#include "engine/gfx/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/account/AgeGate.h"
#include "game/account/TurnsManager.h"
#include "game/foundation/AnimatedText.h"
#include "game/foundation/Globals.h"
#include "game/foundation/PopupBase.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/ToggleButton.h"
#include "game/foundation/TurnStatus.h"
#include "game/foundation/WatchRewardedAdButton.h"
#include "game/menus/GameModeButton.h"
#include "game/menus/JoinRoomWithCode.h"
#include "game/menus/MainMenuHandler.h"
#include "game/menus/RatingHandler.h"
#include "game/menus/RulesPopup.h"
#include "game/scenes/ButtonBinding.h"
#include "game/scenes/LinkAccountTemplate.h"
#include "game/scenes/SceneCanvas.h"
#include "game/scenes/Widgets.h"

#include <functional>
#include <string>

namespace quillora::scenes {

namespace {

const engine::Color kInk{0.13f, 0.13f, 0.18f, 1};
const engine::Color kGreen{0.2f, 0.6f, 0.3f, 1};
const engine::Color kBlue{0.25f, 0.45f, 0.85f, 1};
const engine::Color kRed{0.8f, 0.2f, 0.2f, 1};

// A handler on a component that may be gone by the time the button is pressed.
template<class T>
void BindTo(engine::GameObject& button, T& component, void (T::*action)())
{
    // Everything the callback needs is captured by value, as the parameters are gone by the time
    // of a click. Only methods without arguments fit here; handlers that need a value are bound
    // with their own lambda.
    engine::Ref<T> target(&component);
    ButtonBinding::Bind(button, [target, action] {
        if (target)
            ((*target).*action)();
    });
}

// Creates a child object for the text and returns the Text on it. Callers that have to switch the
// whole label on or off take its gameObject() instead.
engine::Text& Label(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 at,
                    engine::Vec2 size, const std::string& text, float fontSize, engine::Color color = kInk)
{
    return Widgets::AddText(Widgets::Panel(parent, name, anchor, at, size), text, fontSize, color);
}

// The inner text object is named "Text" followed by the button's name, so a button's name also
// decides the name of its label.
engine::GameObject& MenuButton(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                               engine::Vec2 at, engine::Vec2 size, engine::Color color, const std::string& label)
{
    return Widgets::Button(parent, name, anchor, at, size, color, "Text" + name, label, 40);
}

// A dimmed full-screen popup with a white panel, and the panel.
engine::GameObject& Popup(engine::GameObject& parent, const std::string& name, const std::string& title,
                          engine::GameObject*& panel)
{
    // The popup is returned active, and the out parameter receives the inner panel on which
    // callers place their content. Builders of popups kept in the scene must hide the result
    // themselves, whereas the template builders return it shown.
    engine::GameObject& root = Widgets::Stretched(parent, name);
    Widgets::AddImage(root, {0, 0, 0, 0.6f});
    root.AddComponent<PopupBase>();
    panel = &Widgets::Panel(root, "Panel", {0.5f, 0.5f}, {0, 0}, {940, 1000});
    Widgets::AddImage(*panel, engine::Color::white);
    Label(*panel, "TextTitle", {0.5f, 1}, {0, -80}, {800, 100}, title, 52);
    return root;
}

// Binds no action, because popups close in different ways: the caller has to attach one. The
// offset is measured from the top right corner of whatever object is passed in, be it a panel or a
// full-screen container.
engine::GameObject& CloseButton(engine::GameObject& panel)
{
    return MenuButton(panel, "BtnClose", {1, 1}, {-60, -60}, {90, 90}, kRed, "X");
}

// Returns a builder, not a popup. The closure owns copies of both strings, so it can be called
// long after this function has returned, and each call makes a new popup under the given parent.
engine::Template RulesTemplate(std::string name, std::string rules)
{
    return [name, rules](engine::GameObject& parent) -> engine::GameObject& {
        engine::GameObject* panel = nullptr;
        engine::GameObject& popup = Popup(parent, name, "Rules", panel);
        Label(*panel, "TextRules", {0.5f, 0.5f}, {0, 0}, {840, 700}, rules, 36);
        BindTo(CloseButton(*panel), popup.AddComponent<RulesPopup>(), &RulesPopup::BtnCloseClicked);
        return popup;
    };
}

engine::GameObject& BuildJoinWithCode(engine::GameObject& parent)
{
    engine::GameObject* panel = nullptr;
    engine::GameObject& popup = Popup(parent, "PopupJoinWithCode", "Join with code", panel);
    auto& join = popup.AddComponent<JoinRoomWithCode>();
    engine::GameObject& field = Widgets::Panel(*panel, "InputRoomCode", {0.5f, 0.5f}, {0, 60}, {700, 140});
    Widgets::AddImage(field, {0.93f, 0.93f, 0.95f, 1});
    auto& input = field.AddComponent<engine::InputField>();
    // The limit comes from the component's own constant, so the field and the code length it works
    // with cannot drift apart.
    input.characterLimit = static_cast<int>(JoinRoomWithCode::kCodeLength);
    input.textComponent = engine::Ref<engine::Text>(&Widgets::AddText(Widgets::Stretched(field, "Text"), "", 60, kInk));
    join.InputRoomCode = engine::Ref<engine::InputField>(&input);
    // The join and close buttons both act on the component placed on the popup root, which reads
    // the typed text through the field reference set just above.
    BindTo(MenuButton(*panel, "BtnJoin", {0.5f, 0}, {0, 120}, {460, 120}, kGreen, "Join"), join,
           &JoinRoomWithCode::BtnJoinClicked);
    BindTo(CloseButton(*panel), join, &JoinRoomWithCode::BtnCloseClicked);
    return popup;
}

engine::GameObject& BuildAgeGate(engine::GameObject& parent)
{
    engine::GameObject* panel = nullptr;
    engine::GameObject& popup = Popup(parent, "PopupAgeGate", "How old are you?", panel);
    auto& gate = popup.AddComponent<AgeGate>();
    // Each row pairs a group code with the AgeGate field that holds its button image, so one loop
    // can fill four separate fields. The code is also part of the button's name and is the value
    // passed on when the button is pressed.
    const struct {
        const char* group;
        const char* label;
        engine::Ref<engine::Image> AgeGate::*image;
    } groups[] = {{"G", "Under 13", &AgeGate::ImageAgeGroupG},
                  {"PG", "13 - 15", &AgeGate::ImageAgeGroupPG},
                  {"T", "16 - 17", &AgeGate::ImageAgeGroupT},
                  {"MA", "18 +", &AgeGate::ImageAgeGroupMA}};
    // The chosen group's button has a light rim around a darker middle; both pictures take the button's colour.
    engine::SpriteLibrary& sprites = engine::SpriteLibrary::Shared();
    // The sprites are fetched before the loop because each button copies the default one as it is
    // made. A picture that is not found leaves the field as it was.
    if (engine::Sprite* plain = sprites.Get("Ui/AgeGroupDefault"))
        gate.SpriteDefault = *plain;
    if (engine::Sprite* chosen = sprites.Get("Ui/AgeGroupSelected"))
        gate.SpriteSelected = *chosen;
    float y = 220;
    engine::Ref<AgeGate> target(&gate);
    for (const auto& g : groups) {
        engine::GameObject& button = MenuButton(*panel, std::string("BtnAgeGroup") + g.group, {0.5f, 0.5f}, {0, y},
                                                {600, 110}, kBlue, g.label);
        // Relies on the button object itself carrying an Image, since the reference is used
        // unchecked on the next line to give the button its unselected look.
        gate.*(g.image) = button.GetComponent<engine::Image>();
        (gate.*(g.image))->sprite = gate.SpriteDefault;
        // The handler takes the group as an argument, so BindTo does not fit. A string copy is
        // captured, giving each button its own value rather than the loop variable.
        const std::string group = g.group;
        ButtonBinding::Bind(button, [target, group] {
            if (target)
                target->MarkAgeGroupSelected(group);
        });
        // Steps down one row: the four buttons land at y = 220, 90, -40 and -170.
        y -= 130;
    }
    BindTo(MenuButton(*panel, "BtnConfirmAge", {0.5f, 0}, {-200, 110}, {340, 110}, kGreen, "Confirm"), gate,
           &AgeGate::ConfirmAgeSelection);
    BindTo(MenuButton(*panel, "BtnSkipAge", {0.5f, 0}, {200, 110}, {340, 110}, {0.6f, 0.6f, 0.6f, 1}, "Skip"), gate,
           &AgeGate::SkipAgeSelection);
    return popup;
}

// Filled by the friends work: a plain notice until then. Like the popup to come it takes the pending invitation,
// so the menu shows it once rather than at every visit.
engine::GameObject& BuildAddFriend(engine::GameObject& parent)
{
    // The invitation is cleared when the popup is built, not when it is closed, so code that needs
    // the value has to read it before calling this builder.
    Globals::PendingFriendRequestUid.reset();
    engine::GameObject* panel = nullptr;
    engine::GameObject& popup = Popup(parent, "PrefabAddFriend", "Add friend", panel);
    // RulesPopup is used here just for its close handler; no rules text is added.
    BindTo(CloseButton(*panel), popup.AddComponent<RulesPopup>(), &RulesPopup::BtnCloseClicked);
    return popup;
}

void BuildTurnsPopup(engine::GameObject& canvas, MainMenuHandler& menu)
{
    engine::GameObject* panel = nullptr;
    engine::GameObject& popup = Popup(canvas, "PopupNotEnoughTurns", "Canvases", panel);
    auto& turns = popup.AddComponent<TurnsManager>();
    turns.TextCurrentCanvasCount = Label(*panel, "TextCurrentCanvasCount", {0.5f, 1}, {-120, -200}, {200, 90}, "", 56);
    turns.TextRefillTime = Label(*panel, "TextRefillTime", {0.5f, 1}, {120, -200}, {260, 90}, "", 44);
    // Describes one offer row. A null count or cost means the row has no such text, and buy is the
    // method its button calls.
    struct Pack {
        const char* name;
        engine::Ref<engine::Text> TurnsManager::*count;
        engine::Ref<engine::Text> TurnsManager::*cost;
        void (TurnsManager::*buy)();
    };
    // The first row has no cost and its button reads "Ad" instead of "Buy". The last has no count
    // and gets a validity text in that place.
    const Pack packs[] = {
        {"Pack0", &TurnsManager::TextPack0Count, nullptr, &TurnsManager::BtnBuyWithAdClicked},
        {"Pack1", &TurnsManager::TextPack1Count, &TurnsManager::TextPack1Cost, &TurnsManager::BtnBuyPack1Clicked},
        {"Pack2", &TurnsManager::TextPack2Count, &TurnsManager::TextPack2Cost, &TurnsManager::BtnBuyPack2Clicked},
        {"Pack3", nullptr, &TurnsManager::TextPack3Cost, &TurnsManager::BtnBuyPack3Clicked},
    };
    float y = 120;
    for (const Pack& pack : packs) {
        engine::GameObject& row = Widgets::Panel(*panel, std::string("Option") + pack.name, {0.5f, 0.5f}, {0, y},
                                                 {820, 120});
        Widgets::AddImage(row, {0.95f, 0.95f, 0.97f, 1});
        // Applying a null member pointer is undefined behaviour, so the optional texts are tested
        // before their fields are touched.
        if (pack.count)
            turns.*(pack.count) = Label(row, std::string("Text") + pack.name + "Count", {0, 0.5f}, {120, 0},
                                        {200, 100}, "", 44);
        if (pack.cost)
            turns.*(pack.cost) = Label(row, std::string("Text") + pack.name + "Cost", {1, 0.5f}, {-300, 0},
                                       {200, 100}, "", 44);
        BindTo(MenuButton(row, std::string("BtnBuy") + pack.name, {1, 0.5f}, {-100, 0}, {180, 100}, kGreen,
                          pack.cost ? "Buy" : "Ad"),
               turns, pack.buy);
        // The comparison goes through std::string because comparing two char pointers with ==
        // would compare addresses, not text. This row is also stored as a whole, so it can be
        // switched on or off separately from the other offers.
        if (std::string(pack.name) == "Pack3") {
            turns.GoOptionBuyInfiniteTurns = row;
            turns.TextPack3Validity = Label(row, "TextPack3Validity", {0, 0.5f}, {120, 0}, {200, 100}, "", 32);
        }
        // The rows end up at y = 120, -20, -160 and -300.
        y -= 140;
    }
    // The field refers to the object, not the Text, which is why gameObject() is taken from the
    // label.
    turns.GoOptionRefillAllCanvases = Label(*panel, "OptionRefillAllCanvases", {0.5f, 0}, {0, 260}, {820, 80},
                                            "Out of canvases: buy a pack to keep drawing", 32)
                                          .gameObject();
    BindTo(MenuButton(*panel, "BtnShowVipPass", {0.5f, 0}, {0, 120}, {500, 110}, {0.85f, 0.6f, 0.1f, 1},
                      "Unlimited with VIP"),
           turns, &TurnsManager::BtnShowVipPassClicked);
    BindTo(CloseButton(*panel), turns, &TurnsManager::BtnCloseClicked);
    popup.SetActive(false);
    menu.PopupNotEnoughTurns = popup;
}

void BuildSettings(engine::GameObject& canvas, MainMenuHandler& menu)
{
    engine::GameObject* panel = nullptr;
    engine::GameObject& popup = Popup(canvas, "PopupSettings", "Settings", panel);
    // Settings has no component of its own with a close method, so the callback holds a reference
    // to the popup and hides it. It stays in the scene and can be shown again.
    engine::Ref<engine::GameObject> self(&popup);
    ButtonBinding::Bind(CloseButton(*panel), [self] {
        if (self)
            self->SetActive(false);
    });
    // The key serves both as the end of the object names and as the ConfigName of the toggle, so
    // renaming one here changes which setting the switch addresses, not just its name.
    const struct {
        const char* key;
        const char* label;
    } switches[] = {{"isMusicOn", "Music"},
                    {"isSoundOn", "Sound"},
                    {"isNotificationOn", "Notifications"},
                    {"isNewGameRequestsAllowed", "Game requests"}};
    float y = 200;
    for (const auto& s : switches) {
        Label(*panel, std::string("TextSetting_") + s.key, {0.5f, 0.5f}, {-150, y}, {440, 100}, s.label, 44);
        engine::GameObject& button =
            MenuButton(*panel, std::string("Toggle_") + s.key, {0.5f, 0.5f}, {250, y}, {200, 100}, kBlue, "");
        auto& toggle = button.AddComponent<ToggleButton>();
        toggle.ConfigName = s.key;
        // The two state labels lie on top of each other in the middle of the button, and the
        // toggle gets both objects. Both are built active here.
        toggle.ImageOn = Label(button, "ImageOn", {0.5f, 0.5f}, {0, 0}, {180, 90}, "On", 40, engine::Color::white)
                             .gameObject();
        toggle.ImageOff = Label(button, "ImageOff", {0.5f, 0.5f}, {0, 0}, {180, 90}, "Off", 40, engine::Color::white)
                              .gameObject();
        BindTo(button, toggle, &ToggleButton::ToggleConfig);
        y -= 140;
    }
    popup.SetActive(false);
    menu.PopupSettings = popup;
}

void BuildRatingPrompt(engine::GameObject& canvas, MainMenuHandler& menu)
{
    engine::GameObject* panel = nullptr;
    engine::GameObject& popup = Popup(canvas, "PopupAreYouHavingFun", "Are you having fun?", panel);
    auto& rating = popup.AddComponent<RatingHandler>();
    BindTo(MenuButton(*panel, "BtnHavingFunYes", {0.5f, 0}, {-200, 120}, {340, 110}, kGreen, "Yes"), rating,
           &RatingHandler::BtnYesClicked);
    BindTo(MenuButton(*panel, "BtnHavingFunNo", {0.5f, 0}, {200, 120}, {340, 110}, {0.6f, 0.6f, 0.6f, 1}, "No"),
           rating, &RatingHandler::BtnNoClicked);
    BindTo(CloseButton(*panel), rating, &RatingHandler::BtnCloseClicked);
    // The feedback form comes with the feedback work; its place is named so the exit question respects it.
    engine::GameObject* formPanel = nullptr;
    // The form is a sibling of the question popup under the canvas, not its child, so hiding the
    // question does not hide the form. The rating component reaches it through the reference
    // stored below.
    engine::GameObject& form = Popup(canvas, "PopupFeedbackForm", "Feedback", formPanel);
    engine::Ref<engine::GameObject> formRef(&form);
    ButtonBinding::Bind(CloseButton(*formPanel), [formRef] {
        if (formRef)
            formRef->SetActive(false);
    });
    form.SetActive(false);
    rating.PopupShareFeedback = form;
    popup.SetActive(false);
    menu.ContainerAreYouHavingFun = popup;
}

// Each tile carries a GameModeButton whose type tells the three apart. The "?" button beside it is
// a separate object on the canvas without such a component, and is bound to the one on the tile,
// so both presses act on the same mode.
void BuildModeTiles(engine::GameObject& canvas)
{
    const struct {
        const char* name;
        const char* label;
        GameModeButton::ButtonType type;
        float y;
    } tiles[] = {{"BtnSoloMode", "Solo", GameModeButton::ButtonType::Solo, 250},
                 {"BtnMultiplayerMode", "4 Players", GameModeButton::ButtonType::Multiplayer, 0},
                 {"BtnPartyMode", "Party", GameModeButton::ButtonType::Party, -250}};
    for (const auto& t : tiles) {
        engine::GameObject& tile = MenuButton(canvas, t.name, {0.5f, 0.5f}, {-60, t.y}, {700, 200}, kBlue, t.label);
        auto& mode = tile.AddComponent<GameModeButton>();
        mode.buttonType = t.type;
        BindTo(tile, mode, &GameModeButton::OnClick);
        BindTo(MenuButton(canvas, std::string(t.name) + "Rules", {0.5f, 0.5f}, {380, t.y}, {120, 120}, kInk, "?"), mode,
               &GameModeButton::BtnRulesClicked);
    }
}

} // namespace

// Lets other code build the same popup that the menu keeps as a template, so there is one layout
// to maintain.
engine::GameObject& BuildJoinWithCodePopup(engine::GameObject& parent) { return BuildJoinWithCode(parent); }

void BuildMainMenuScene(engine::Scene& scene)
{
    engine::GameObject& canvas = BuildSceneCanvas(scene);
    Widgets::AddImage(canvas, {0.13f, 0.15f, 0.32f, 1}, false);
    // The handler lives outside the canvas, so hiding or changing canvas objects does not switch
    // it off.
    auto& menu = scene.CreateRoot("MainMenuHandler").AddComponent<MainMenuHandler>();

    // The profile strip.
    engine::GameObject& header = Widgets::Panel(canvas, "Header", {0.5f, 1}, {0, -110}, {1080, 220});
    menu.ImageAvatar = Widgets::AddImage(
        Widgets::Panel(header, "ImageAvatar", {0, 0.5f}, {110, 0}, {160, 160}), engine::Color::white);
    engine::Text& name = Label(header, "TextDisplayName", {0, 0.5f}, {400, 40}, {420, 90}, "", 48, engine::Color::white);
    name.gameObject().AddComponent<AnimatedText>();
    menu.TextDisplayName = name;
    menu.TextCoinsCount = Label(header, "TextCoinsCount", {0, 0.5f}, {300, -50}, {180, 70}, "0", 36,
                                {0.95f, 0.8f, 0.2f, 1});
    menu.TextBombsCount = Label(header, "TextBombsCount", {0, 0.5f}, {480, -50}, {180, 70}, "0", 36,
                                engine::Color::white);
    menu.TextChangeGuessesCount = Label(header, "TextChangeGuessesCount", {0, 0.5f}, {660, -50}, {180, 70}, "0", 36,
                                        engine::Color::white);
    BindTo(MenuButton(header, "BtnProfile", {0, 0.5f}, {110, -90}, {160, 50}, kInk, "Profile"), menu,
           &MainMenuHandler::ProfileClicked);

    // The turn counter.
    engine::GameObject& turnButton = MenuButton(header, "BtnTurnStatus", {1, 0.5f}, {-130, 40}, {220, 110}, kGreen, "");
    // The counter component sits on the button it describes and refers to that same object. Its
    // popup reference is still unset here and is filled further down, once the turns popup has
    // been built.
    auto& status = turnButton.AddComponent<TurnStatus>();
    status.GoTurnStatus = turnButton;
    status.TextTurnCount = Label(turnButton, "TextTurnCount", {0.5f, 0.5f}, {0, 15}, {200, 60}, "", 40,
                                 engine::Color::white);
    status.TextTurnTimer = Label(turnButton, "TextTurnTimer", {0.5f, 0.5f}, {0, -30}, {200, 40}, "", 28,
                                 engine::Color::white);
    BindTo(turnButton, status, &TurnStatus::OnClick);

    BuildModeTiles(canvas);

    // The side buttons.
    const struct {
        const char* name;
        const char* label;
        void (MainMenuHandler::*action)();
        engine::Vec2 at;
    } buttons[] = {
        {"BtnShop", "Shop", &MainMenuHandler::ShowShopItems, {-380, -520}},
        {"BtnArtBook", "Art book", &MainMenuHandler::ShowArtBook, {-130, -520}},
        {"BtnVipPass", "VIP", &MainMenuHandler::BtnVipPassClicked, {120, -520}},
        {"BtnSettings", "Settings", &MainMenuHandler::BtnSettingsClicked, {370, -520}},
        {"BtnInviteFriends", "Invite", &MainMenuHandler::ShowInviteFriendsPopup, {-250, -660}},
        {"BtnJoinWithCode", "Join code", &MainMenuHandler::ShowJoinWithCodePopup, {250, -660}},
        {"BtnTurns", "Turns", &MainMenuHandler::BtnShowNotEnoughTurnsPopupClicked, {370, 460}},
    };
    for (const auto& b : buttons)
        BindTo(MenuButton(canvas, b.name, {0.5f, 0.5f}, b.at, {230, 110}, kInk, b.label), menu, b.action);

    // The footer: the rewarded-ad button and the promotion.
    engine::GameObject& footer = MenuButton(canvas, "BtnWatchRewardedAd", {0.5f, 0}, {-200, 110}, {440, 130},
                                            {0.85f, 0.45f, 0.1f, 1}, "");
    auto& adButton = footer.AddComponent<WatchRewardedAdButton>();
    adButton.TextCurrentRewardCount = Label(footer, "TextCurrentRewardCount", {0.5f, 0.5f}, {40, 0}, {300, 100}, "",
                                            40, engine::Color::white);
    adButton.ImageCurrentReward = Widgets::AddImage(
        Widgets::Panel(footer, "ImageCurrentReward", {0, 0.5f}, {60, 0}, {80, 80}), engine::Color::white, false);
    // The item pictures beside the offer, where the build ships them.
    engine::SpriteLibrary& sprites = engine::SpriteLibrary::Shared();
    // Pairs each item name with the field for its picture. All four fields must have the same
    // type, since a braced list can deduce only one pair type. An item whose picture is not found
    // keeps its field unchanged.
    for (const auto& [item, sprite] :
         {std::pair{"coins", &WatchRewardedAdButton::SpriteCoin},
          std::pair{"2xMultipliers", &WatchRewardedAdButton::SpriteScore2x},
          std::pair{"bombs", &WatchRewardedAdButton::SpriteBomb},
          std::pair{"changeGuesses", &WatchRewardedAdButton::SpriteChangeGuess}})
        if (engine::Sprite* picture = sprites.Get(std::string("Items/") + item))
            adButton.*sprite = *picture;
    engine::Ref<WatchRewardedAdButton> ad(&adButton);
    engine::Ref<MainMenuHandler> menuRef(&menu);
    // One press serves two components, so BindTo does not fit. The menu's handler runs first, then
    // the ad is requested. Each reference is tested just before its use, so one missing component
    // does not stop the other, and an ad button that goes away during the menu's handler is not
    // called.
    ButtonBinding::Bind(footer, [ad, menuRef] {
        if (menuRef)
            menuRef->BtnWatchRewardedAdFooterClicked();
        if (ad)
            ad->ShowRewardedAd();
    });
    engine::GameObject& promotion = MenuButton(canvas, "BtnPromotion", {0.5f, 0}, {250, 110}, {400, 130},
                                               {0.5f, 0.3f, 0.7f, 1}, "Try Lettrovia");
    BindTo(promotion, menu, &MainMenuHandler::BtnLettroviaPromotionClicked);
    menu.PromotionsEnabled = promotion;
    // This text has the same anchor, offset and size as the promotion button, so showing both
    // would overlap them. The menu holds a reference to each.
    menu.PromotionsDisabled = Label(canvas, "PromotionsDisabled", {0.5f, 0}, {250, 110}, {400, 130}, "Have fun!", 40,
                                    engine::Color::white)
                                  .gameObject();
    menu.TextDevEnvBuild = Label(canvas, "TextDevEnvBuild", {0, 1}, {150, -250}, {260, 60}, "DEV BUILD", 32,
                                 {1, 0.4f, 0.4f, 1})
                               .gameObject();
    menu.TextDevEnvBuild->SetActive(false);

    // Panels the later work fills; they are named so the back key and the routing can find them.
    for (const auto& [field, name] : {std::pair{&MainMenuHandler::ContainerDailyRewards, "ContainerDailyRewards"},
                                      std::pair{&MainMenuHandler::AdMediationDebugging, "AdMediationDebugging"}}) {
        engine::GameObject& panel = Widgets::Stretched(canvas, name);
        Widgets::AddImage(panel, {0, 0, 0, 0.6f});
        engine::Ref<engine::GameObject> self(&panel);
        // The close button is placed on the full-screen panel itself, so it sits in the corner of
        // the canvas and not of an inner white panel. The loop makes a fresh reference each time,
        // so every button hides its own panel.
        ButtonBinding::Bind(CloseButton(panel), [self] {
            if (self)
                self->SetActive(false);
        });
        panel.SetActive(false);
        menu.*field = panel;
    }
    engine::GameObject& link = BuildLinkAccount(canvas);
    link.SetActive(false);
    menu.PopupLinkAccount = link;

    BuildRatingPrompt(canvas, menu);
    BuildSettings(canvas, menu);
    BuildTurnsPopup(canvas, menu);
    // Must follow BuildTurnsPopup, which sets the menu field copied here. Done earlier, the turn
    // counter would receive an unset reference.
    status.GoPopupNotEnoughTurns = menu.PopupNotEnoughTurns;

    // These fields receive the builder functions themselves, without calling them. For
    // BuildAddFriend this matters: calling it here would clear the pending invitation as soon as
    // the menu is built.
    menu.PopupAgeGate = BuildAgeGate;
    menu.PopupJoinWithCode = BuildJoinWithCode;
    menu.PrefabAddFriend = BuildAddFriend;
    // The first argument becomes the name of the popup object that the stored builder creates, and
    // the second is the text on its panel.
    menu.PrefabPopupSoloRules = RulesTemplate("PrefabPopupSoloRules",
                                              "Draw a word for a friend, then guess theirs.\nGuess right to earn coins.");
    menu.PrefabPopup4PlayRules = RulesTemplate("PrefabPopup4PlayRules",
                                               "Four players draw at once,\nthen everyone guesses every drawing.");
    menu.PrefabPopupPartyRules = RulesTemplate("PrefabPopupPartyRules",
                                               "One player draws, everyone else races to guess.");

    // The shell comes before the assignment because its SceneHandler owns the reference to the
    // container that the menu shares with it.
    SceneHandler& shell = AddSceneShell(canvas);
    menu.DynamicallyAddedObjects = shell.GoDynamicallyAddedObjects;
}

} // namespace quillora::scenes
