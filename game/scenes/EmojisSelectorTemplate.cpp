/*
 * Builds the emoji strip used by the solo and party screens, and the single cell the strip
 * repeats. The strip's builder creates the widgets around one EmojisSelector component, stores
 * references to them in its fields and binds the buttons to its methods. The component receives
 * the cell builder as a template, so this code creates no cells itself. Clicks go through Refs
 * that are tested first, so a button that outlives its component does nothing.
 */
#include "game/scenes/EmojisSelectorTemplate.h"

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "game/drawing/EmojiPrefab.h"
#include "game/scenes/ButtonBinding.h"
#include "game/scenes/Widgets.h"

namespace quillora::scenes {

namespace {

constexpr engine::Color kPanel{0.12f, 0.12f, 0.2f, 0.92f};
constexpr engine::Color kCell{1, 1, 1, 0.15f};
constexpr engine::Color kSelected{0.98f, 0.76f, 0.28f, 0.5f};
constexpr engine::Color kBorder{0.98f, 0.76f, 0.28f, 1};
constexpr engine::Color kAction{0.25f, 0.35f, 0.65f, 1};
constexpr float kCellSide = 170;
constexpr float kCellSpacing = 20;

// Binds a button to a call on the list, if the list is still there.
void BindToList(engine::GameObject& button, EmojisSelector& list, void (EmojisSelector::*call)())
{
    engine::Ref<EmojisSelector> target(&list);
    ButtonBinding::Bind(button, [target, call] {
        if (target)
            (target.get()->*call)();
    });
}

} // namespace

engine::GameObject& BuildEmojiCell(engine::GameObject& parent)
{
    // The anchor and zero position are only a start: inside the strip the row layout places the
    // cells.
    engine::GameObject& cell = Widgets::Panel(parent, "EmojiCell", {0, 1}, {0, 0}, {kCellSide, kCellSide});
    Widgets::AddImage(cell, kCell);
    cell.AddComponent<engine::Button>();
    engine::GameObject& selected = Widgets::Stretched(cell, "ImageSelected");
    Widgets::AddImage(selected, kSelected, false);
    // The two selection marks are switched off in different ways. This one is an inactive object,
    // while the border below keeps its object active and has only its image disabled, so code that
    // shows them must use the matching switch.
    selected.SetActive(false);
    engine::GameObject& container = Widgets::Panel(cell, "ContainerEmoji", {0.5f, 0.5f}, {0, 0}, {140, 140});
    engine::GameObject& borderObject = Widgets::Panel(cell, "ImageSelectedBorder", {0.5f, 0}, {0, 6}, {150, 8});
    auto& border = Widgets::AddImage(borderObject, kBorder, false);
    border.SetEnabled(false);

    auto& prefab = cell.AddComponent<EmojiPrefab>();
    prefab.GoContainerEmoji = container;
    prefab.GoImageSelected = selected;
    prefab.ImageSelectedBorder = border;
    // The cell's click can only be bound here, after the component exists; the fields above are
    // already filled when the first click arrives.
    engine::Ref<EmojiPrefab> target(&prefab);
    ButtonBinding::Bind(cell, [target] {
        if (target)
            target->OnClick();
    });
    return cell;
}

engine::GameObject& BuildEmojisSelector(engine::GameObject& parent, EmojisSelector::EmojisMode mode)
{
    // Centred 210 above the bottom edge and 420 high, the strip covers exactly 0 to 420.
    engine::GameObject& root = Widgets::Panel(parent, "EmojisSelector", {0.5f, 0}, {0, 210}, {1080, 420});
    // Inactive while it is put together: the list builds when first shown.
    root.SetActive(false);
    Widgets::AddImage(root, kPanel);
    auto& list = root.AddComponent<EmojisSelector>();
    list.emojisMode = mode;
    // Stored as a function, so each call yields a new cell under the parent the list passes in.
    list.PrefabEmoji = [](engine::GameObject& p) -> engine::GameObject& { return BuildEmojiCell(p); };

    engine::GameObject& viewport = Widgets::Panel(root, "EmojisScrollView", {0.5f, 0}, {0, 120}, {1080, 200});
    viewport.AddComponent<engine::RectMask>();
    engine::GameObject& content = engine::GameObject::Create("ContentEmojis", viewport);
    // Anchor and pivot both sit at the left middle, so the content keeps its left edge and grows
    // to the right as cells are added.
    content.transform().anchorMin = content.transform().anchorMax = {0, 0.5f};
    content.transform().pivot = {0, 0.5f};
    content.transform().sizeDelta = {1080, 200};
    auto& row = content.AddComponent<engine::HorizontalLayoutGroup>();
    row.spacing = kCellSpacing;
    // The 15 above and below leave 200 - 30 = 170 of the row's height, just the side of a cell.
    row.padding = {kCellSpacing, kCellSpacing, 15, 15};
    row.childAlignment = engine::Alignment::MiddleLeft;
    // The width follows the children, which gives the scroll list its range: four children need 4
    // * 170 + 3 * 20 + 2 * 20 = 780. The height stays at 200.
    content.AddComponent<engine::ContentSizeFitter>().horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto& scroll = viewport.AddComponent<engine::ScrollList>();
    scroll.content = &content.transform();
    scroll.horizontal = true;
    scroll.vertical = false;
    list.ParentScrollView = content;

    // This is the content's first child at this point, because no cell exists yet; its place
    // behind the cells depends on the code that adds them.
    engine::GameObject& more = Widgets::Panel(content, "ContainerPurchaseMore", {0, 1}, {0, 0}, {kCellSide, kCellSide});
    engine::GameObject& buy = Widgets::Button(more, "BtnPurchaseMoreEmojis", {0.5f, 0.5f}, {0, 0},
                                              {kCellSide, kCellSide}, kAction, "Label", "+", 72);
    BindToList(buy, list, &EmojisSelector::ShowShop);
    list.GoContainerPurchaseMore = more;

    engine::GameObject& close =
        Widgets::Button(root, "BtnCloseEmojis", {1, 1}, {-70, -50}, {110, 80}, kAction, "Label", "X", 40);
    BindToList(close, list, &EmojisSelector::Close);
    list.GoBtnClose = close;

    engine::GameObject& feedback = Widgets::Panel(root, "ContainerDrawingFeedback", {0, 1}, {130, -50}, {220, 80});
    engine::GameObject& like = Widgets::Button(feedback, "BtnLikeDrawing", {0.5f, 0.5f}, {0, 0}, {220, 80}, kAction,
                                               "Label", "Like", 36);
    BindToList(like, list, &EmojisSelector::LikeDrawing);
    list.GoContainerDrawingFeedback = feedback;

    engine::GameObject& wait = Widgets::Panel(root, "TextWaitToSendEmoji", {0.5f, 1}, {0, -50}, {560, 80});
    Widgets::AddText(wait, "Please wait a moment", 34, engine::Color::white);
    wait.SetActive(false);
    list.GoTextWaitToSendEmoji = wait;

    // Every field of the list must be set before this call, since activating the root lets the
    // component start working with them.
    root.SetActive(true);
    return root;
}

} // namespace quillora::scenes
