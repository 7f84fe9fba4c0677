/*
 * Builds the VIP pass screen in code: the pass information and perks, the buy and activate
 * buttons, two confirmation popups and two pickers with tile grids. VipPassHandler on the screen
 * object is the centre, holding references to the parts that change and receiving the main
 * buttons' presses. The pickers stand apart from it, each with its own component that handles
 * closing and saving and a function that builds its tiles on demand. The handler has to exist
 * before the perks, buttons and popups are built, since they bind to it or fill its fields.
 */
#include "game/scenes/VipPassScene.h"

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/foundation/PopupBase.h"
#include "game/menus/VipAvatarBorderPrefab.h"
#include "game/menus/VipEditAvatar.h"
#include "game/menus/VipEditFrame.h"
#include "game/menus/VipEditName.h"
#include "game/menus/VipFramePrefab.h"
#include "game/menus/VipPassDetailsTier1.h"
#include "game/menus/VipPassHandler.h"
#include "game/scenes/ButtonBinding.h"
#include "game/scenes/SceneCanvas.h"
#include "game/scenes/Widgets.h"

#include <functional>
#include <string>
#include <utility>

namespace quillora::scenes {

namespace {

using engine::GameObject;

constexpr engine::Color kBackground{0.16f, 0.07f, 0.24f, 1};
// White at 12% opacity, so panels and tiles tint the background instead of hiding it.
constexpr engine::Color kPanel{1, 1, 1, 0.12f};
constexpr engine::Color kGold{0.98f, 0.76f, 0.28f, 1};
constexpr engine::Color kAction{0.55f, 0.25f, 0.75f, 1};
constexpr engine::Color kClose{0.85f, 0.27f, 0.25f, 1};
constexpr engine::Color kInk{0.13f, 0.13f, 0.18f, 1};
// Used for both the grid's cells and the tiles, so the two sizes stay equal. TileGrid's 660 width
// is worked out from it and must change with it.
constexpr float kTileSide = 200;

// Runs fn on the component while it exists.
template<class T>
void BindTo(GameObject& button, T& component, std::function<void(T&)> fn)
{
    // The Ref is tested on each press, so a button that outlives its component does nothing.
    // Callers name T explicitly, because the compiler can't deduce it from a lambda passed as a
    // std::function.
    engine::Ref<T> target(&component);
    ButtonBinding::Bind(button, [target, fn] {
        if (target)
            fn(*target);
    });
}

// Places the text in a box anchored to the parent's top centre, so a negative y in at moves it
// down from the top edge.
engine::Text& Label(GameObject& parent, std::string name, engine::Vec2 at, engine::Vec2 size, std::string text,
                    float fontSize, engine::Color color = engine::Color::white)
{
    return Widgets::AddText(Widgets::Panel(parent, std::move(name), {0.5f, 1}, at, size), std::move(text), fontSize,
                            color);
}

// Wraps Widgets::Button with a fixed child name "Label" and font size 40. Within this namespace a
// bare Button means this function, which is why the component is written engine::Button.
GameObject& Button(GameObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 at, engine::Vec2 size,
                   std::string label, engine::Color color = kAction)
{
    return Widgets::Button(parent, std::move(name), anchor, at, size, color, "Label", std::move(label), 40);
}

// A hidden popup: a dimmed full-screen layer with a white panel.
GameObject& Popup(GameObject& parent, std::string name, engine::Vec2 panelSize, GameObject*& panel)
{
    // The caller gets two objects: the returned root, which is what gets shown or hidden and
    // carries the popup's component, and the panel, handed back through the pointer, which is the
    // parent for the contents.
    GameObject& root = Widgets::Stretched(parent, std::move(name));
    Widgets::AddImage(root, {0, 0, 0, 0.6f});
    root.AddComponent<PopupBase>();
    panel = &Widgets::Panel(root, "Panel", {0.5f, 0.5f}, {0, 0}, panelSize);
    Widgets::AddImage(*panel, engine::Color::white);
    // Hidden before it is returned, so whatever callers add afterwards goes onto an inactive
    // popup. The pickers depend on this order.
    root.SetActive(false);
    return root;
}

// The grid arranges tiles that the pickers' builder functions make later; it starts empty.
GameObject& TileGrid(GameObject& panel, std::string name)
{
    GameObject& grid = Widgets::Panel(panel, std::move(name), {0.5f, 0.5f}, {0, -60}, {660, 660});
    auto& layout = grid.AddComponent<engine::GridLayoutGroup>();
    layout.cellSize = {kTileSide, kTileSide};
    layout.spacing = {30, 30};
    layout.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    // Three cells of 200 and two gaps of 30 make 3 * 200 + 2 * 30 = 660, exactly the container's
    // width. Its height likewise holds three rows, so nine tiles fill it.
    layout.constraintCount = 3;
    return grid;
}

// One picker tile: its picture, a selected mark and a button that picks it.
template<class Tile>
GameObject& BuildTile(GameObject& parent, std::string name, engine::Ref<engine::Image> Tile::*picture)
{
    // The picture argument is a pointer to the member of Tile that receives the picture, which
    // lets one template serve tile types whose image fields have different names. The anchor and
    // position are only starting values, as the grid layout places the tile.
    GameObject& tile = Widgets::Panel(parent, std::move(name), {0, 1}, {0, 0}, {kTileSide, kTileSide});
    Widgets::AddImage(tile, kPanel);
    // The whole tile is the button. The mark and the picture above it are made with raycastTarget
    // false, so they don't take the press from the tile's background.
    tile.AddComponent<engine::Button>();
    // Made before the picture, so it lies beneath it. The mark fills the 200 tile and the picture
    // takes 170, so at least 15 of gold shows on each side when the tile is selected.
    GameObject& selected = Widgets::Stretched(tile, "ImageSelected");
    Widgets::AddImage(selected, {kGold.r, kGold.g, kGold.b, 0.5f}, false);
    selected.SetActive(false);
    GameObject& image = Widgets::Panel(tile, "Image", {0.5f, 0.5f}, {0, 0}, {170, 170});
    auto& pictureImage = Widgets::AddImage(image, engine::Color::white, false);
    pictureImage.preserveAspect = true;
    auto& component = tile.AddComponent<Tile>();
    component.GoImageSelected = selected;
    component.*picture = pictureImage;
    BindTo<Tile>(tile, component, [](Tile& t) { t.OnClick(); });
    return tile;
}

// Builds the buy and activate confirmations, both hidden, and gives the handler their roots so
// that it can show and hide them. No button is bound here to open them; opening is left to the
// handler.
void BuildPopups(GameObject& screen, VipPassHandler& handler)
{
    GameObject* panel = nullptr;
    GameObject& confirmation = Popup(screen, "PopupConfirmation", {900, 600}, panel);
    Label(*panel, "TextConfirmation", {0, -150}, {800, 200}, "Buy the VIP pass with coins?", 48, kInk);
    BindTo<VipPassHandler>(Button(*panel, "BtnConfirmBuyWithCoins", {0.5f, 0}, {0, 120}, {400, 130}, "Buy"), handler,
                           [](VipPassHandler& h) { h.BtnConfirmBuyWithCoinsClicked(); });
    BindTo<VipPassHandler>(Button(*panel, "BtnCloseConfirmation", {1, 1}, {-70, -70}, {100, 100}, "X", kClose),
                           handler, [](VipPassHandler& h) { h.BtnCloseConfirmationPopupClicked(); });
    handler.GoPopupConfirmation = confirmation;

    // This call points panel at the new popup's panel, so everything for the confirmation popup
    // must be added before it.
    GameObject& activate = Popup(screen, "PopupActivatePass", {900, 600}, panel);
    Label(*panel, "TextActivate", {0, -150}, {800, 200}, "Start one of your VIP passes now?", 48, kInk);
    BindTo<VipPassHandler>(Button(*panel, "BtnConfirmActivate", {0.5f, 0}, {0, 120}, {400, 130}, "Activate"),
                           handler, [](VipPassHandler& h) { h.CallActivatePassApi(); });
    BindTo<VipPassHandler>(Button(*panel, "BtnCloseActivatePopup", {1, 1}, {-70, -70}, {100, 100}, "X", kClose),
                           handler, [](VipPassHandler& h) { h.BtnCloseActivatePopupClicked(); });
    handler.GoPopupActivatePass = activate;
}

// Returns the popup's root, which the caller ties to the button that opens it.
GameObject& BuildBorderPicker(GameObject& screen)
{
    GameObject* panel = nullptr;
    GameObject& root = Popup(screen, "VipEditAvatar", {900, 1300}, panel);
    // The component goes on while the popup is hidden, so it wakes when the picker first opens.
    auto& picker = root.AddComponent<VipEditAvatar>();
    GameObject& avatar = Widgets::Panel(*panel, "ImagePickerAvatar", {0.5f, 1}, {0, -160}, {200, 200});
    picker.ImageAvatar = Widgets::AddImage(avatar, engine::Color::white, false);
    // The border is a child of the avatar, so it moves with it and is drawn over it. At 240
    // against 200 it reaches 20 past the avatar on each side.
    GameObject& border = Widgets::Panel(avatar, "ImageSelectedAvatarBorder", {0.5f, 0.5f}, {0, 0}, {240, 240});
    picker.ImageSelectedAvatarBorder = Widgets::AddImage(border, engine::Color::white, false);
    picker.GoParentView = TileGrid(*panel, "ContainerBorders");
    // A builder function takes the place of a ready-made tile: each call makes one new tile under
    // the parent it is given. It captures nothing, so it can be called long after this function
    // has returned.
    picker.GoPrefabAvatarBorder = [](GameObject& p) -> GameObject& {
        return BuildTile<VipAvatarBorderPrefab>(p, "VipAvatarBorder", &VipAvatarBorderPrefab::ImageBorder);
    };
    BindTo<VipEditAvatar>(Button(*panel, "BtnCloseVipEditAvatar", {1, 1}, {-70, -70}, {100, 100}, "X", kClose),
                          picker, [](VipEditAvatar& p) { p.BtnCloseClicked(); });
    BindTo<VipEditAvatar>(Button(*panel, "BtnSaveVipEditAvatar", {0.5f, 0}, {0, 100}, {400, 130}, "Save"), picker,
                          [](VipEditAvatar& p) { p.BtnSaveClicked(); });
    return root;
}

// Follows the same pattern as BuildBorderPicker with the frame types, except that the preview is a
// single image. A change to how one picker is laid out or bound usually belongs in both.
GameObject& BuildFramePicker(GameObject& screen)
{
    GameObject* panel = nullptr;
    GameObject& root = Popup(screen, "VipEditFrame", {900, 1300}, panel);
    // Must come after Popup has hidden the root, for the same reason as in the border picker.
    auto& picker = root.AddComponent<VipEditFrame>();
    GameObject& frame = Widgets::Panel(*panel, "ImageSelectedFrame", {0.5f, 1}, {0, -160}, {220, 220});
    picker.ImageSelectedFrame = Widgets::AddImage(frame, engine::Color::white, false);
    picker.GoParentView = TileGrid(*panel, "ContainerFrames");
    picker.GoPrefabVipFrame = [](GameObject& p) -> GameObject& {
        return BuildTile<VipFramePrefab>(p, "VipFrame", &VipFramePrefab::ImageFrame);
    };
    BindTo<VipEditFrame>(Button(*panel, "BtnCloseVipEditFrame", {1, 1}, {-70, -70}, {100, 100}, "X", kClose), picker,
                         [](VipEditFrame& p) { p.BtnCloseClicked(); });
    BindTo<VipEditFrame>(Button(*panel, "BtnSaveVipEditFrame", {0.5f, 0}, {0, 100}, {400, 130}, "Save"), picker,
                         [](VipEditFrame& p) { p.BtnSaveClicked(); });
    return root;
}

// Takes no handler, because the two components made here work apart from VipPassHandler. The
// avatar and name are placeholders, a white image and an empty text, which VipPassDetailsTier1
// gets references to.
void BuildDetails(GameObject& screen)
{
    GameObject& details = Widgets::Panel(screen, "VipPassDetailsTier1", {0.5f, 1}, {0, -420}, {960, 260});
    Widgets::AddImage(details, kPanel, false);
    auto& panel = details.AddComponent<VipPassDetailsTier1>();
    GameObject& avatar = Widgets::Panel(details, "ImageAvatar", {0, 0.5f}, {140, 0}, {200, 200});
    panel.ImageAvatar = Widgets::AddImage(avatar, engine::Color::white, false);
    GameObject& name = Widgets::Panel(details, "TextDisplayName", {0, 0.5f}, {560, 0}, {600, 100});
    panel.TextDisplayName = Widgets::AddText(name, "", 48, engine::Color::white, engine::HorizontalAlign::Left);
    // Parented to the screen rather than to the details panel, so hiding or moving that panel
    // leaves it alone.
    GameObject& editName = Widgets::Panel(screen, "VipEditName", {0.5f, 1}, {0, -600}, {960, 80});
    editName.AddComponent<VipEditName>();
}

// Lists the perks as rows of text in a column. Only one row is kept by the handler; the others are
// fixed once built.
void BuildPerks(GameObject& screen, VipPassHandler& handler)
{
    GameObject& perks = Widgets::Panel(screen, "ContainerPerks", {0.5f, 1}, {0, -900}, {960, 420});
    Widgets::AddImage(perks, kPanel, false);
    auto& column = perks.AddComponent<engine::VerticalLayoutGroup>();
    column.spacing = 10;
    column.padding = {30, 30, 20, 20};
    // Each entry is an object name followed by the text shown. Four rows of 80 and three gaps of
    // 10 take 350 of the container's 420, which leaves 70 for padding, so a fifth row would need a
    // taller container.
    const char* rows[][2] = {{"PerkAnimatedName", "Animated display name"},
                             {"PerkNoAds", "No banner or interstitial ads"},
                             {"PerkAvatarBorders", "Avatar borders and drawing frames"},
                             {"AdvancedDrawingTools", "Advanced drawing tools"}};
    for (auto& row : rows) {
        GameObject& perk = Widgets::Panel(perks, row[0], {0, 1}, {0, 0}, {900, 80});
        Widgets::AddText(perk, row[1], 40, engine::Color::white, engine::HorizontalAlign::Left);
        // Converting to std::string makes this compare characters; comparing the two char pointers
        // would compare addresses. The name must stay the same as in the table, or the handler's
        // reference is never set.
        if (std::string(row[0]) == "AdvancedDrawingTools")
            handler.GoAdvancedDrawingTools = perk;
    }
}

} // namespace

void BuildVipPassScene(engine::Scene& scene)
{
    GameObject& canvas = BuildSceneCanvas(scene);

    GameObject& screen = Widgets::Stretched(canvas, "VipPassScreen");
    Widgets::AddImage(screen, kBackground, false);
    // Added before the parts it refers to, because the builders and bindings below need it. Its
    // fields are filled in one by one as those parts are made.
    auto& handler = screen.AddComponent<VipPassHandler>();

    handler.TextName = Label(screen, "TextName", {0, -120}, {900, 120}, "VIP", 80, kGold);
    GameObject& badge = Widgets::Panel(screen, "ImageValid", {0.5f, 1}, {290, -120}, {100, 100});
    Widgets::AddImage(badge, kGold, false);
    Widgets::AddText(Widgets::Stretched(badge, "Label"), "VALID", 24, kInk);
    // Starts hidden, so the badge doesn't show before the pass is known to be valid; the handler
    // gets the reference to turn it on.
    badge.SetActive(false);
    handler.GoImageValid = badge;
    handler.TextPassValidity = Label(screen, "TextPassValidity", {0, -230}, {900, 80}, "", 40);

    BuildDetails(screen);
    BuildPerks(screen, handler);

    GameObject& editBorder = Button(screen, "BtnEditAvatarBorder", {0.5f, 1}, {-250, -1180}, {440, 120}, "Avatar border");
    GameObject& editFrame = Button(screen, "BtnEditFrame", {0.5f, 1}, {250, -1180}, {440, 120}, "Drawing frame");
    handler.TextCoinsCount = Widgets::AddText(Widgets::Panel(screen, "TextCoinsCount", {1, 1}, {-170, -60}, {300, 80}),
                                              "", 44, kGold, engine::HorizontalAlign::Right);

    GameObject& coinButton = Widgets::Panel(screen, "ContainerPurchaseWithCoinButton", {0.5f, 0}, {0, 420}, {700, 160});
    handler.TextPassTier1CoinCost = Label(coinButton, "TextPassTier1CoinCost", {0, 40}, {700, 60}, "", 40, kGold);
    BindTo<VipPassHandler>(Button(coinButton, "BtnBuyWithCoins", {0.5f, 0}, {0, 50}, {700, 100}, "Buy with coins"),
                           handler, [](VipPassHandler& h) { h.BtnBuyWithCoinsClicked(); });
    handler.GoContainerPurchaseWithCoinButton = coinButton;

    // Has the same anchor, position and size as the coin purchase container, so the two overlap
    // when both are active. The handler holds both and can switch between them.
    GameObject& activateButton = Widgets::Panel(screen, "ContainerActivateButton", {0.5f, 0}, {0, 420}, {700, 160});
    BindTo<VipPassHandler>(Button(activateButton, "BtnActivate", {0.5f, 0.5f}, {0, 0}, {700, 130}, "Activate pass"),
                           handler, [](VipPassHandler& h) { h.BtnActivateClicked(); });
    handler.GoContainerActivateButton = activateButton;

    BindTo<VipPassHandler>(Button(screen, "BtnBack", {0, 1}, {90, -60}, {140, 100}, "<"), handler,
                           [](VipPassHandler& h) { h.BtnBackClicked(); });

    // The popups and pickers are built after the rest of the screen, so they lie over it when
    // shown.
    BuildPopups(screen, handler);
    // The pickers open from their buttons; each showing lays out its tiles anew.
    for (auto [button, picker] : {std::pair{&editBorder, &BuildBorderPicker(screen)},
                                  std::pair{&editFrame, &BuildFramePicker(screen)}}) {
        // The press needs its own Ref, since the pair of pointers lasts only for this pass of the
        // loop. The button activates the picker directly, without going through VipPassHandler.
        engine::Ref<GameObject> target(picker);
        ButtonBinding::Bind(*button, [target] {
            if (target)
                target->SetActive(true);
        });
    }

    // The returned SceneHandler is not used, as this scene adds no further references to the
    // shell.
    AddSceneShell(canvas);
}

} // namespace quillora::scenes
