/*
 * Assembles the screens of the solo mode: lobby, versus, word choice, drawing, guessing, reward
 * and failed guess. Each screen's builder makes a full-screen container, adds the handler
 * component to it, creates the widgets, stores references to them in the handler's fields and
 * binds the buttons to its methods. The helpers at the top supply the backdrops, buttons, texts,
 * popups and replay canvases that the builders share. The lobby gets its cards and some popups as
 * builder functions, to be created on demand. The three screens with a canvas also record it in
 * the caller's SoloPads.
 */
#include "game/scenes/GamePlaySoloContainers.h"

#include "game/drawing/DrawingPad.h"
#include "game/drawing/DrawingPadV2.h"
#include "game/foundation/AnimatedText.h"
#include "game/foundation/Constants.h"
#include "game/modes/solo/ActiveRoomPrefab.h"
#include "game/modes/solo/SoloDrawOpponentDrawing.h"
#include "game/modes/solo/SoloDrawingNotGuessed.h"
#include "game/modes/solo/SoloDrawingPhaseHandler.h"
#include "game/modes/solo/SoloDrawingReward.h"
#include "game/modes/solo/SoloGuessingPhaseHandler.h"
#include "game/modes/solo/SoloJoinOptions.h"
#include "game/scenes/MainMenuScene.h"
#include "game/modes/solo/SoloMatchMaking.h"
#include "game/modes/solo/SoloOnlinePlayers.h"
#include "game/modes/solo/SoloSelectWord.h"
#include "game/modes/solo/SoloStreakDetails.h"
#include "game/scenes/ButtonBinding.h"
#include "game/scenes/DrawingPadTemplate.h"
#include "game/scenes/EmojisSelectorTemplate.h"
#include "game/scenes/GuessingOptionsTemplate.h"
#include "game/scenes/Widgets.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"

#include <string>

namespace quillora::scenes {

namespace {

using engine::GameObject;
using engine::Ref;

constexpr engine::Color kBackground{0.10f, 0.12f, 0.18f, 1};
constexpr engine::Color kButtonColor{0.28f, 0.32f, 0.42f, 1};
constexpr engine::Color kAccent{0.95f, 0.55f, 0.15f, 1};
constexpr engine::Color kCardColor{0.18f, 0.20f, 0.28f, 1};
constexpr engine::Color kPopupColor{0.20f, 0.22f, 0.30f, 1};
constexpr engine::Color kText = engine::Color::white;
// Solo pads store points 0.74 times the canvas pixels; the replay scales them back.
constexpr float kSoloReplayScale = 1 / DrawingPad::kSoloBackwardCompatScalingFactor;

// A container: a full-screen backdrop with the screen's title along the top.
GameObject& Container(GameObject& parent, std::string name, std::string title)
{
    GameObject& container = Widgets::Stretched(parent, std::move(name));
    Widgets::AddImage(container, kBackground);
    // The guessing screen looks this object up by the name "TextHeading" to use it as its changing
    // title, so the name must stay the same in both places. A screen that passes an empty title
    // gets a blank heading.
    GameObject& heading = Widgets::Panel(container, "TextHeading", {0.5f, 1}, {0, -260}, {900, 90});
    Widgets::AddText(heading, std::move(title), 48, kText);
    return container;
}

// Makes a click call a method of a component. The closure keeps a Ref and tests it on each click,
// so a button that outlives its component does nothing instead of calling into a destroyed object.
// T is deduced from the Ref and from the method pointer, so both must name the same class; a
// method that T only inherits from a base class would not compile here.
template<class T>
void Bind(GameObject& button, Ref<T> target, void (T::*action)())
{
    ButtonBinding::Bind(button, [target, action] {
        if (target)
            ((*target).*action)();
    });
}

// The caption always goes into a child called "Label". Builders that pass an empty caption look
// that child up afterwards and give its text to the handler to fill.
template<class T>
GameObject& ActionButton(GameObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 at, engine::Vec2 size,
                         std::string label, Ref<T> target, void (T::*action)())
{
    GameObject& button = Widgets::Button(parent, std::move(name), anchor, at, size, kButtonColor, "Label",
                                         std::move(label), 40);
    Bind(button, target, action);
    return button;
}

// The text starts empty: callers with fixed words chain SetText onto the result, and the others
// store the Ref in a field of their handler. The text component sits on the panel's own object,
// which is how NameText can add a second component beside it.
Ref<engine::Text> TextPanel(GameObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 at,
                            engine::Vec2 size, float fontSize = 40)
{
    GameObject& panel = Widgets::Panel(parent, std::move(name), anchor, at, size);
    return Widgets::AddText(panel, "", fontSize, kText);
}

// A player's name: a VIP's name cycles through the name colours (the screens start it when the player is VIP).
Ref<engine::Text> NameText(GameObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 at,
                           engine::Vec2 size, float fontSize = 40)
{
    Ref<engine::Text> text = TextPanel(parent, std::move(name), anchor, at, size, fontSize);
    text->gameObject().AddComponent<AnimatedText>();
    return text;
}

// A popup panel over the whole screen, hidden.
GameObject& Popup(GameObject& parent, std::string name, engine::Vec2 size)
{
    // A popup is two nested objects: the dimmed full-screen root, which is the part that gets
    // hidden, and the centred panel for the content. The panel is returned because callers fill
    // it, so code that shows or hides the popup must use the panel's parent(). Activating the
    // returned panel alone would show nothing, as the root above it is inactive.
    GameObject& popup = Widgets::Stretched(parent, std::move(name));
    Widgets::AddImage(popup, {0, 0, 0, 0.6f});
    GameObject& panel = Widgets::Panel(popup, "Popup", {0.5f, 0.5f}, {0, 0}, size);
    Widgets::AddImage(panel, kPopupColor);
    popup.SetActive(false);
    return panel;
}

// A canvas that only replays, where the drawing screen has its canvas.
DrawingPadV2& ReplayPad(GameObject& parent, const std::string& name, SoloDrawOpponentDrawing::DrawingPadType type)
{
    // One name serves both objects: "GuessingPad" gives the frame "GuessingPadContainer" with the
    // canvas "GuessingPad" inside it.
    DrawingPadV2& canvas = BuildCanvasFrame(parent, name + "Container", name);
    // Without this, touches on the canvas would add strokes to a drawing that is only being shown.
    canvas.IsUserDrawEnabled = false;
    auto& replay = canvas.gameObject().AddComponent<SoloDrawOpponentDrawing>();
    replay.drawingPadType = type;
    // A point stored at 74 is replayed at 74 / 0.74 = 100. With a factor of 1 the picture would
    // come out at about three quarters of its size.
    replay.scalingFactor = kSoloReplayScale;
    return canvas;
}

// ---- The lobby's templates.

GameObject& BuildActiveRoomCard(GameObject& parent)
{
    // The card as a whole is a button bound to OnClick, and the options and streak buttons lie on
    // top of it with handlers of their own. Its zero position does not matter in the lobby, where
    // the list's vertical layout places the cards.
    GameObject& card = Widgets::Panel(parent, "ActiveRoom", {0.5f, 1}, {0, 0}, {1000, 200});
    Widgets::AddImage(card, kCardColor);
    card.AddComponent<engine::Button>();
    auto& prefab = card.AddComponent<ActiveRoomPrefab>();
    Ref<ActiveRoomPrefab> target(prefab);
    Bind(card, target, &ActiveRoomPrefab::OnClick);

    GameObject& avatar = Widgets::Panel(card, "ImageAvatar", {0, 0.5f}, {100, 0}, {150, 150});
    // The picture is no hit target, so a tap on it still reaches the card's button underneath.
    prefab.ImageAvatar = Widgets::AddImage(avatar, engine::Color::white, false);
    prefab.TextDisplayName = NameText(card, "TextDisplayName", {0, 0.5f}, {380, 40}, {400, 70});
    prefab.TextTurnIndicator = TextPanel(card, "TextTurnIndicator", {0, 0.5f}, {380, -40}, {400, 60}, 32);
    GameObject& indicator = Widgets::Panel(card, "ImageTurnIndicator", {0, 0.5f}, {620, -40}, {50, 50});
    prefab.ImageTurnIndicator = Widgets::AddImage(indicator, kAccent, false);
    prefab.TextAllowedAction = TextPanel(card, "TextAllowedAction", {1, 0.5f}, {-260, 0}, {200, 80});
    ActionButton(card, "BtnRoomOptions", {1, 0.5f}, {-70, 40}, {90, 90}, "...", target, &ActiveRoomPrefab::ShowRoomOptions);

    GameObject& streak = Widgets::Panel(card, "ContainerStreak", {1, 0.5f}, {-70, -50}, {100, 80});
    prefab.GoContainerStreak = streak;
    GameObject& streakButton = Widgets::Button(streak, "BtnStreak", {0.5f, 0.5f}, {0, 0}, {100, 80}, kButtonColor,
                                               "TextStreakCount", "", 32);
    Bind(streakButton, target, &ActiveRoomPrefab::BtnStreakClicked);
    // The count is the streak button's caption, whose child was named "TextStreakCount" instead of
    // the usual "Label". The lookup has to repeat that name exactly, since the result of Find is
    // used without a test.
    prefab.TextStreakCount = streakButton.transform().Find("TextStreakCount")->gameObject().GetComponent<engine::Text>();
    GameObject& icon = Widgets::Panel(streak, "ImageStreak", {0, 0.5f}, {0, 0}, {40, 40});
    prefab.ImageStreak = Widgets::AddImage(icon, engine::Color::white, false);
    // Button, count and icon share this one parent, so a single switch shows or hides all of them.
    streak.SetActive(false);
    return card;
}

// A narrow card for the lobby's row of recent players. With 10 between cards, five of them take 5
// * 180 + 4 * 10 = 940 of the row's 1040 units, and a sixth would need 1130. The name is a plain
// TextPanel, so unlike the name on a room card it has no AnimatedText component.
GameObject& BuildOnlinePlayerCard(GameObject& parent)
{
    GameObject& card = Widgets::Panel(parent, "OnlinePlayer", {0, 0.5f}, {0, 0}, {180, 220});
    Widgets::AddImage(card, kCardColor);
    card.AddComponent<engine::Button>();
    auto& prefab = card.AddComponent<SoloOnlinePlayerPrefab>();
    Bind(card, Ref<SoloOnlinePlayerPrefab>(prefab), &SoloOnlinePlayerPrefab::OnClick);
    GameObject& avatar = Widgets::Panel(card, "ImageAvatar", {0.5f, 1}, {0, -70}, {120, 120});
    prefab.ImageAvatar = Widgets::AddImage(avatar, engine::Color::white, false);
    prefab.TextDisplayName = TextPanel(card, "TextDisplayName", {0.5f, 0}, {0, 40}, {170, 50}, 28);
    return card;
}

// Unlike Popup, this one starts visible and returns its root, as a template that is created when
// it is wanted. Its close button destroys it instead of hiding it, so each showing needs a new
// one.
GameObject& BuildSoloRulesPopup(GameObject& parent)
{
    GameObject& popup = Widgets::Stretched(parent, "PopupSoloRules");
    Widgets::AddImage(popup, {0, 0, 0, 0.6f});
    GameObject& panel = Widgets::Panel(popup, "Popup", {0.5f, 0.5f}, {0, 0}, {900, 900});
    Widgets::AddImage(panel, kPopupColor);
    TextPanel(panel, "TextRules", {0.5f, 0.5f}, {0, 80}, {800, 600}, 36)
        ->SetText("Take turns: draw a word for your opponent, then guess theirs. Keep your streak going by playing "
                  "every day!");
    GameObject& close = Widgets::Button(panel, "BtnCloseSoloRules", {0.5f, 0}, {0, 100}, {400, 110}, kButtonColor,
                                        "Label", "Got it", 40);
    // The closure refers to the root, not the panel, so closing removes the dimmed backdrop as
    // well. A second click after that finds the Ref empty and does nothing.
    Ref<GameObject> self(popup);
    ButtonBinding::Bind(close, [self] {
        if (self)
            engine::Destroy(*self);
    });
    return popup;
}

// Adds the two streak popups of the lobby, which are closed by different components: the intro by
// the lobby itself, the details by a component of their own. The lobby keeps a reference to the
// root of each.
void BuildStreakPopups(GameObject& container, SoloJoinOptions& lobby)
{
    GameObject& intro = Popup(container, "PopupStreakIntro", {900, 700});
    lobby.GoPopupStreakIntro = intro.parent();
    TextPanel(intro, "TextStreakIntro", {0.5f, 0.5f}, {0, 80}, {800, 400}, 36)
        ->SetText("Streaks! Play a turn with the same friend every day to grow your streak.");
    ActionButton(intro, "BtnCloseStreakIntro", {0.5f, 0}, {0, 100}, {400, 110}, "OK", Ref<SoloJoinOptions>(lobby),
                 &SoloJoinOptions::HideStreakIntroPopup);

    GameObject& panel = Popup(container, "PopupStreakDetails", {900, 800});
    GameObject& popup = *panel.parent();
    // The component belongs on the root, the object that is shown and hidden, and not on the panel
    // inside it. Popup has already made the root inactive, so the fields below are filled while it
    // is hidden.
    auto& details = popup.AddComponent<SoloStreakDetails>();
    lobby.GoPopupStreakDetails = popup;
    GameObject& count = Widgets::Panel(panel, "ContainerStreakCount", {0.5f, 0.5f}, {0, 150}, {600, 200});
    details.GoContainerStreakCount = count;
    details.TextStreakCount = TextPanel(count, "TextStreakCount", {0.5f, 0.5f}, {0, 0}, {600, 200}, 80);
    // This container takes the same 600 x 200 place as the plain count, so the two are
    // alternatives, and showing both would print one number over the other. The number sits 60 to
    // the right to make room for the icon: the icon covers 20..140 of the width and the number
    // 160..560.
    GameObject& ending = Widgets::Panel(panel, "ContainerStreakEnding", {0.5f, 0.5f}, {0, 150}, {600, 200});
    details.GoContainerStreakEnding = ending;
    details.TextStreakEndingCount = TextPanel(ending, "TextStreakEndingCount", {0.5f, 0.5f}, {60, 0}, {400, 200}, 80);
    GameObject& icon = Widgets::Panel(ending, "ImageStreakAnimated", {0, 0.5f}, {80, 0}, {120, 120});
    details.ImageStreakAnimated = Widgets::AddImage(icon, engine::Color::white, false);
    details.TextStreakEndsIn = TextPanel(panel, "TextStreakEndsIn", {0.5f, 0.5f}, {0, -80}, {800, 160}, 36);
    ActionButton(panel, "BtnCloseStreakDetails", {0.5f, 0}, {0, 100}, {400, 110}, "Close",
                 Ref<SoloStreakDetails>(details), &SoloStreakDetails::BtnCloseClicked);
}

} // namespace

GameObject& BuildContainerRoomJoinOptions(GameObject& parent)
{
    GameObject& container = Container(parent, "ContainerRoomJoinOptions", "1 vs 1");
    // The component is added before any button, because every ActionButton below needs a Ref to
    // it.
    auto& lobby = container.AddComponent<SoloJoinOptions>();
    lobby.PopupJoinWithCode = BuildJoinWithCodePopup;
    Ref<SoloJoinOptions> target(lobby);
    // Builder functions are stored here, not objects: no card or rules popup exists until one of
    // them is called.
    lobby.PrefabActiveRoom = BuildActiveRoomCard;
    lobby.GoPrefabPopupSoloRules = BuildSoloRulesPopup;

    // The buttons form two columns. Centred at -260 and 260 and 480 wide, they cover -500..-20 and
    // 20..500, which leaves a gap of 40 in the middle.
    ActionButton(container, "BtnPlayPublic", {0.5f, 1}, {-260, -400}, {480, 130}, "Play online", target,
                 &SoloJoinOptions::JoinPublicRoom);
    ActionButton(container, "BtnCreatePrivate", {0.5f, 1}, {260, -400}, {480, 130}, "Play with a friend", target,
                 &SoloJoinOptions::CreatePrivateRoom);
    ActionButton(container, "BtnJoinWithCode", {0.5f, 1}, {-260, -550}, {480, 110}, "Join with code", target,
                 &SoloJoinOptions::ShowPopupJoinWithCode);
    ActionButton(container, "BtnSoloRules", {0.5f, 1}, {260, -550}, {480, 110}, "How to play", target,
                 &SoloJoinOptions::ShowPopupSoloRules);

    GameObject& recent = Widgets::Panel(container, "OnlinePlayers", {0.5f, 1}, {0, -760}, {1040, 240});
    // The strip of recent players has its own component on its own object. Its button is split
    // between two owners: the click goes to the lobby component, while the object is handed to the
    // strip's component.
    auto& players = recent.AddComponent<SoloOnlinePlayers>();
    GameObject& row = Widgets::Stretched(recent, "OnlinePlayersList");
    auto& rowLayout = row.AddComponent<engine::HorizontalLayoutGroup>();
    rowLayout.spacing = 10;
    players.ParentScrollView = row;
    players.PrefabOnlinePlayer = BuildOnlinePlayerCard;
    players.GoBtnShowOnlinePlayers = ActionButton(recent, "BtnShowOnlinePlayers", {0.5f, 0.5f}, {0, 0}, {600, 110},
                                                  "Recent players?", target, &SoloJoinOptions::ShowOnlinePlayersHelp);

    // The list covers 0..1000 above the bottom edge. The players' strip ends 880 below the top,
    // which is 1040 above the bottom of the 1920 high space, so 40 units stay free between them.
    // Four cards need 4 * 200 + 3 * 10 = 830 and fit; a fifth would need 1040.
    GameObject& list = Widgets::Panel(container, "ActiveRooms", {0.5f, 0}, {0, 500}, {1040, 1000});
    auto& layout = list.AddComponent<engine::VerticalLayoutGroup>();
    layout.spacing = 10;
    lobby.ActiveRoomScrollView = list;
    // As a child of the list, this button is stacked by the same layout as the cards. It is the
    // first child here, so its place after the cards depends on the code that adds them.
    GameObject& more = ActionButton(list, "BtnLoadMoreRooms", {0.5f, 1}, {0, 0}, {600, 110}, "Load more", target,
                                    &SoloJoinOptions::BtnLoadMoreRoomsClicked);
    more.SetActive(false);
    lobby.GoBtnLoadMoreRooms = more;

    // Created after the buttons and lists but before the streak popups, so in sibling order it
    // covers the lobby's content and leaves the popups above it.
    GameObject& cover = Widgets::Stretched(container, "HideAllObjects");
    Widgets::AddImage(cover, kBackground);
    cover.SetActive(false);
    lobby.GoHideAllObjects = cover;
    BuildStreakPopups(container, lobby);
    return container;
}

GameObject& BuildContainerMatchMaking(GameObject& parent)
{
    GameObject& container = Container(parent, "ContainerMatchMaking", "VS");
    auto& versus = container.AddComponent<SoloMatchMaking>();
    // One loop builds both sides, with the user's number as the suffix of the object names. The
    // conditionals at its end choose the component's field itself, not a copy, so each assignment
    // stores into the fields of that user.
    for (int user = 1; user <= 2; ++user) {
        const std::string n = std::to_string(user);
        // Both sides start outside the screen: 400 wide and centred 1000 from the middle, their
        // inner edges are 800 away, while half the 1080 wide space is only 540. They become
        // visible only when something moves them in.
        GameObject& side = Widgets::Panel(container, "User" + n, {0.5f, 0.5f}, {user == 1 ? -1000.f : 1000.f, 0},
                                          {400, 500});
        GameObject& avatar = Widgets::Panel(side, "ImageAvatarUser" + n, {0.5f, 0.5f}, {0, 80}, {300, 300});
        Ref<engine::Image> avatarImage = Widgets::AddImage(avatar, engine::Color::white, false);
        Ref<engine::Text> name = NameText(side, "TextDisplayNameUser" + n, {0.5f, 0.5f}, {0, -160}, {400, 80});
        (user == 1 ? versus.GoUser1 : versus.GoUser2) = side;
        (user == 1 ? versus.ImageAvatarUser1 : versus.ImageAvatarUser2) = avatarImage;
        (user == 1 ? versus.TextDisplayNameUser1 : versus.TextDisplayNameUser2) = name;
    }
    GameObject& vs = Widgets::Panel(container, "ImageVs", {0.5f, 0.5f}, {0, 0}, {200, 200});
    Widgets::AddText(vs, "VS", 90, kAccent);
    versus.GoImageVs = vs;
    return container;
}

GameObject& BuildContainerSelectWords(GameObject& parent)
{
    GameObject& container = Container(parent, "ContainerSelectWords", "Choose a word");
    auto& select = container.AddComponent<SoloSelectWord>();
    Ref<SoloSelectWord> target(select);
    // Slots count from 1, as the object names and SetSelectedWord do, while most of the arrays are
    // filled at slot - 1. GoWordButtons is the exception and uses the slot number itself, so the
    // third button is at index 3 and index 0 is not filled here.
    for (int slot = 1; slot <= 3; ++slot) {
        const int i = slot - 1;
        const std::string n = std::to_string(slot);
        // The height falls by 220 per slot: 230, 10 and -210. As the buttons are 180 high, 40 stay
        // free between them.
        GameObject& button = Widgets::Panel(container, "BtnWord" + n, {0.5f, 0.5f}, {0, 450.f - 220.f * slot},
                                            {800, 180});
        // The button's own image serves as the border. The highlight added below is 780 x 160 on a
        // button of 800 x 180, so a rim of 10 stays visible around it.
        select.ImageWordSelectedBorder[i] = Widgets::AddImage(button, select.ColorNormalStateBorder);
        button.AddComponent<engine::Button>();
        // Bound directly and not through Bind, because the call has to pass the slot, which Bind's
        // methods without parameters cannot take. The slot is captured by value, so each button
        // keeps its own number.
        ButtonBinding::Bind(button, [target, slot] {
            if (target)
                target->SetSelectedWord(slot);
        });
        GameObject& background = Widgets::Panel(button, "ImageWordSelectedBg" + n, {0.5f, 0.5f}, {0, 0}, {780, 160});
        Widgets::AddImage(background, kAccent, false);
        background.SetActive(false);
        select.GoImageWordSelectedBg[i] = background;
        select.TextWordOptions[i] = TextPanel(button, "TextWordOption" + n, {0.5f, 0.5f}, {0, 0}, {700, 160}, 56);
        GameObject& tick = Widgets::Panel(button, "ImageWordSelectedTick" + n, {1, 0.5f}, {-60, 0}, {60, 60});
        Widgets::AddText(tick, "v", 48, kText);
        tick.SetActive(false);
        select.GoImageWordSelectedTick[i] = tick;
        select.GoWordButtons[static_cast<size_t>(slot)] = button;
    }
    // The confirm, new words and own word buttons share this parent, so the handler can show or
    // hide them together.
    GameObject& actions = Widgets::Panel(container, "ContainerActionButtons", {0.5f, 0.5f}, {0, -450}, {1000, 400});
    select.GoContainerActionButtons = actions;
    ActionButton(actions, "BtnConfirmWord", {0.5f, 1}, {0, -70}, {600, 130}, "Draw this", target,
                 &SoloSelectWord::ConfirmWordSelected);
    select.GoBtnGetNewWords = ActionButton(actions, "BtnGetNewWords", {0.5f, 0}, {-250, 80}, {460, 110}, "New words",
                                           target, &SoloSelectWord::BtnGetNewWordsClicked);
    select.GoBtnDrawYourOwnWord = ActionButton(actions, "BtnDrawYourOwnWord", {0.5f, 0}, {250, 80}, {460, 110},
                                               "Own word", target, &SoloSelectWord::BtnMakeYourOwnWordClicked);

    GameObject& own = Popup(container, "PopupMakeYourOwnWord", {900, 600});
    // The field gets the dimmed root, as the returned panel cannot show the popup by itself.
    select.GoPopupMakeYourOwnWord = own.parent();
    GameObject& field = Widgets::Panel(own, "InputOwnWord", {0.5f, 0.5f}, {0, 80}, {700, 130});
    Widgets::AddImage(field, engine::Color::white);
    GameObject& fieldText = Widgets::Stretched(field, "Text");
    auto& input = field.AddComponent<engine::InputField>();
    input.textComponent = Widgets::AddText(fieldText, "", 56, engine::Color::black);
    // One character more than the longest word can be typed. An entry that is too long therefore
    // stays distinguishable from one exactly at the limit, instead of being cut to fit without
    // notice.
    input.characterLimit = Constants::GamePlaySolo::MaxWordLength + 1;
    select.InputOwnWord = input;
    ActionButton(own, "BtnSubmitOwnWord", {0.5f, 0}, {0, 100}, {400, 110}, "Draw it", target,
                 &SoloSelectWord::BtnSubmitOwnWordClicked);
    ActionButton(own, "BtnCloseOwnWord", {1, 1}, {-50, -50}, {80, 80}, "X", target,
                 &SoloSelectWord::BtnCloseOwnWordPopupClicked);
    return container;
}

GameObject& BuildContainerDrawingPhase(GameObject& parent, SoloPads& pads)
{
    GameObject& container = Container(parent, "ContainerDrawingPhase", "");
    auto& drawing = container.AddComponent<SoloDrawingPhaseHandler>();
    Ref<SoloDrawingPhaseHandler> target(drawing);
    // Solo mode is what makes the pad come with a submit button. The pad binds its tool buttons
    // itself, but the click on submit is left to this screen.
    DrawingPadObjects objects = BuildDrawingPad(container, DrawingPad::GameMode::Solo);
    // The results are Refs that can be empty, so both are tested before use. If the canvas were
    // missing, pads.drawingPad would keep its previous value.
    if (objects.canvas)
        pads.drawingPad = engine::Ref<GameObject>(&objects.canvas->gameObject());
    if (objects.submitButton) {
        drawing.GoBtnSubmitDrawing = objects.submitButton;
        Bind(*objects.submitButton, target, &SoloDrawingPhaseHandler::BtnConfirmSubmitClicked);
    }
    // The word takes exactly the place of the heading, which is blank because this screen passes
    // an empty title. A title given to Container would be printed under the word.
    drawing.TextMyWord = TextPanel(container, "TextMyWord", {0.5f, 1}, {0, -260}, {900, 90}, 56);
    drawing.TextName = NameText(container, "TextName", {0.5f, 1}, {0, -350}, {900, 70}, 36);
    GameObject& vip = Widgets::Panel(container, "ContainerBuyVipPass", {0.5f, 1}, {0, -180}, {900, 60});
    Widgets::AddText(vip, "Get VIP for more colours and tools", 30, kAccent);
    drawing.GoContainerBuyVipPass = vip;

    // The popup is made last, so in sibling order it lies above the canvas and the tools.
    GameObject& submitted = Popup(container, "PopupDrawingSubmitted", {900, 600});
    drawing.GoPopupDrawingSubmitted = submitted.parent();
    TextPanel(submitted, "TextDrawingSubmitted", {0.5f, 0.5f}, {0, 80}, {800, 200}, 44)
        ->SetText("Drawing sent! We'll let you know when it's your turn.");
    ActionButton(submitted, "BtnCloseDrawingSubmitted", {0.5f, 0}, {0, 100}, {400, 110}, "OK", target,
                 &SoloDrawingPhaseHandler::BtnCloseDrawingSubmittedPopup);
    return container;
}

GameObject& BuildContainerGuessingPhase(GameObject& parent, SoloPads& pads)
{
    GameObject& container = Container(parent, "ContainerGuessingPhase", "");
    auto& guessing = container.AddComponent<SoloGuessingPhaseHandler>();
    Ref<SoloGuessingPhaseHandler> target(guessing);
    // The heading made by Container becomes the handler's title, so this screen needs no second
    // text in that place. Find's result is used unchecked and relies on the name "TextHeading".
    guessing.TextTitle = container.transform().Find("TextHeading")->gameObject().GetComponent<engine::Text>();
    DrawingPadV2& pad = ReplayPad(container, "GuessingPad", SoloDrawOpponentDrawing::DrawingPadType::Guess);
    pads.guessingPad = Ref<GameObject>(&pad.gameObject());
    guessing.GoDrawingPad = pad.gameObject();
    // ReplayPad has just added this component to the canvas, so the pointer is used below without
    // a test.
    auto* replay = pad.gameObject().GetComponent<SoloDrawOpponentDrawing>();
    // The button lies over the canvas's top right corner: its centre is 1920 - 470 = 1450 above
    // the bottom, so it covers 1400..1500, and the canvas ends at 1500. It has to be created after
    // the pad to stay above it.
    GameObject& fastForward = Widgets::Button(container, "BtnFastForward", {1, 1}, {-110, -470}, {160, 100},
                                              kButtonColor, "Label", ">>", 40);
    // The click goes to the replay component and not to the guessing handler, since the replay
    // holds the drawing's progress and also gets the button's object.
    Bind(fastForward, Ref<SoloDrawOpponentDrawing>(replay), &SoloDrawOpponentDrawing::BtnFastForwardClicked);
    fastForward.SetActive(false);
    replay->GoBtnFastForward = fastForward;

    GameObject& top = Widgets::Panel(container, "GuessingButtons", {0.5f, 1}, {0, -370}, {1040, 110});
    guessing.GoBtnGiveUp = ActionButton(top, "BtnGiveUp", {0, 0.5f}, {130, 0}, {240, 100}, "Give up", target,
                                        &SoloGuessingPhaseHandler::BtnGiveUpClicked);
    guessing.GoBtnReportUser = ActionButton(top, "BtnReportUserGuessing", {0, 0.5f}, {380, 0}, {220, 100}, "Report",
                                            target, &SoloGuessingPhaseHandler::BtnReportUserClicked);
    GameObject& reveal = ActionButton(top, "BtnRevealForAd", {1, 0.5f}, {-200, 0}, {380, 100}, "", target,
                                      &SoloGuessingPhaseHandler::BtnRevealLettersForAdClicked);
    guessing.GoBtnRevealForAd = reveal;
    // The button's blank caption is the text the handler fills with the number of letters.
    guessing.TextNumRevealLetters = reveal.transform().Find("Label")->gameObject().GetComponent<engine::Text>();
    guessing.TextCoinsCount = TextPanel(top, "TextGuessingCoinsCount", {0.5f, 0.5f}, {80, 0}, {160, 100});

    BuildGuessingOptions(container);

    GameObject& emojis = Widgets::Panel(container, "ContainerEmojis", {0.5f, 0}, {0, 450}, {1080, 420});
    // BuildEmojisSelector leaves its root active when it returns, so this wrapper is what hides
    // the list. The handler receives the wrapper and must switch that, not the selector inside it.
    BuildEmojisSelector(emojis, EmojisSelector::EmojisMode::SoloGuessing);
    emojis.SetActive(false);
    guessing.GoContainerEmojis = emojis;
    GameObject& next = ActionButton(container, "BtnContinue", {0.5f, 0}, {0, 200}, {500, 130}, "Continue", target,
                                    &SoloGuessingPhaseHandler::BtnContinueClicked);
    // The continue button starts hidden and is bound already, so it only has to be activated to
    // work.
    next.SetActive(false);
    guessing.GoBtnContinue = next;

    GameObject& giveUp = Popup(container, "PopupConfirmGiveUp", {900, 600});
    guessing.GoPopupConfirmGiveUp = giveUp.parent();
    TextPanel(giveUp, "TextConfirmGiveUp", {0.5f, 0.5f}, {0, 100}, {800, 200}, 44)->SetText("Give up this drawing?");
    // Centred at -210 and 210 and 380 wide, the two answers cover -400..-20 and 20..400 of the 900
    // wide panel.
    ActionButton(giveUp, "BtnConfirmGiveUp", {0.5f, 0}, {-210, 100}, {380, 110}, "Give up", target,
                 &SoloGuessingPhaseHandler::BtnConfirmGiveUpClicked);
    ActionButton(giveUp, "BtnCloseGiveUp", {0.5f, 0}, {210, 100}, {380, 110}, "Keep guessing", target,
                 &SoloGuessingPhaseHandler::BtnCloseGiveUpPopupClicked);

    GameObject& reward = Popup(container, "PopupGuessReward", {900, 600});
    guessing.GoPopupGuessReward = reward.parent();
    // Left empty for the handler, which has to set the amount before it shows the popup.
    guessing.TextGuessRewardCount = TextPanel(reward, "TextGuessRewardCount", {0.5f, 0.5f}, {0, 100}, {600, 200}, 80);
    ActionButton(reward, "BtnCloseGuessReward", {0.5f, 0}, {0, 100}, {400, 110}, "Collect", target,
                 &SoloGuessingPhaseHandler::CloseCorrectGuessPopup);
    return container;
}

GameObject& BuildContainerClaimDrawReward(GameObject& parent, SoloPads& pads)
{
    GameObject& container = Container(parent, "ContainerClaimDrawReward", "Your drawing was guessed!");
    auto& reward = container.AddComponent<SoloDrawingReward>();
    Ref<SoloDrawingReward> target(reward);
    // The same replay canvas as on the guessing screen, but of the type Reward; the type is what
    // tells the two replay components apart.
    DrawingPadV2& pad = ReplayPad(container, "RewardPad", SoloDrawOpponentDrawing::DrawingPadType::Reward);
    pads.rewardPad = Ref<GameObject>(&pad.gameObject());
    reward.GoDrawingPad = pad.gameObject();
    reward.TextCorrectWord = TextPanel(container, "TextCorrectWord", {0.5f, 1}, {0, -350}, {900, 80}, 56);
    reward.TextCoinsCount = TextPanel(container, "TextRewardCoinsCount", {1, 1}, {-130, -350}, {220, 80});
    GameObject& emoji = Widgets::Panel(container, "EmojiParent", {0, 1}, {130, -350}, {160, 160});
    // An empty place of 160 x 160: no emoji is created here, only the parent for one.
    reward.TransformEmojiParent = emoji;
    GameObject& buttons = Widgets::Panel(container, "ContainerClaimButtons", {0.5f, 0}, {0, 200}, {1040, 300});
    // The two claim buttons share this parent, so one switch hides both. The art book button is a
    // child of the screen itself and is not affected by it.
    reward.GoContainerButtons = buttons;
    GameObject& claim = ActionButton(buttons, "BtnClaimReward", {0.5f, 0.5f}, {-260, 0}, {480, 130}, "", target,
                                     &SoloDrawingReward::BtnClaimRewardClicked);
    // Both claim captions are created blank and handed over as texts, so each button can carry its
    // own amount.
    reward.TextRewardCount = claim.transform().Find("Label")->gameObject().GetComponent<engine::Text>();
    GameObject& withAd = ActionButton(buttons, "BtnClaimRewardWithAd", {0.5f, 0.5f}, {260, 0}, {480, 130}, "",
                                      target, &SoloDrawingReward::BtnClaimRewardWithAdClicked);
    reward.TextRewardWithAdCount = withAd.transform().Find("Label")->gameObject().GetComponent<engine::Text>();
    reward.GoArtBookIcon = ActionButton(container, "BtnViewInArtBook", {1, 0}, {-120, 420}, {180, 120}, "Art book",
                                        target, &SoloDrawingReward::BtnViewInArtBookClicked);
    return container;
}

// The one screen after a drawing that has no replay canvas, which is why it takes no SoloPads. Its
// three texts read downwards as one sentence: the opponent's name, the fixed words in the middle
// and the word itself. Only the name and the word are handed to the component.
GameObject& BuildContainerDrawingNotGuessed(GameObject& parent)
{
    GameObject& container = Container(parent, "ContainerDrawingNotGuessed", "Not guessed");
    auto& notGuessed = container.AddComponent<SoloDrawingNotGuessed>();
    notGuessed.TextOpponentDisplayName =
        NameText(container, "TextOpponentDisplayName", {0.5f, 0.5f}, {0, 250}, {900, 90}, 48);
    TextPanel(container, "TextGaveUp", {0.5f, 0.5f}, {0, 150}, {900, 80}, 40)->SetText("could not guess your word");
    notGuessed.TextWord = TextPanel(container, "TextWord", {0.5f, 0.5f}, {0, 0}, {900, 120}, 72);
    ActionButton(container, "BtnContinueNotGuessed", {0.5f, 0}, {0, 300}, {500, 130}, "Continue",
                 Ref<SoloDrawingNotGuessed>(notGuessed), &SoloDrawingNotGuessed::BtnContinueClicked);
    return container;
}

} // namespace quillora::scenes
