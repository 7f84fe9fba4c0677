#include "game/scenes/DrawingPadTemplate.h"

#include "game/drawing/BrushColorSelector.h"
#include "game/drawing/BrushThicknessSelector.h"
#include "game/drawing/DrawingPadV2.h"
#include "game/scenes/ButtonBinding.h"
#include "game/scenes/Widgets.h"

#include "engine/gfx/SpriteLibrary.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollList.h"

#include <string>

namespace quillora::scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;

constexpr Color kPanelColor{0.16f, 0.18f, 0.24f, 1};
constexpr Color kButtonColor{0.28f, 0.32f, 0.42f, 1};
constexpr Color kMarkColor{1, 0.765f, 0, 1};
constexpr float kButtonSide = 100;
constexpr float kSwatchSide = 90;

engine::HorizontalLayoutGroup& AddRow(GameObject& row, float spacing)
{
    auto& layout = row.AddComponent<engine::HorizontalLayoutGroup>();
    layout.spacing = spacing;
    layout.childAlignment = engine::Alignment::MiddleCenter;
    return layout;
}

// A full-size marker that lets presses through to what it marks.
GameObject& Marker(GameObject& parent, std::string name, Color color)
{
    GameObject& marker = Widgets::Panel(parent, std::move(name), {0.5f, 0.5f}, {0, 0}, {kButtonSide + 8, kButtonSide + 8});
    Widgets::AddImage(marker, color, false);
    return marker;
}

GameObject& ToolButton(GameObject& row, std::string name, std::string label, Ref<DrawingPad> panel,
                       void (DrawingPad::*handler)())
{
    GameObject& button = Widgets::Button(row, std::move(name), {0.5f, 0.5f}, {0, 0}, {kButtonSide, kButtonSide},
                                         kButtonColor, "Label", std::move(label), 22);
    ButtonBinding::Bind(button, [panel, handler] {
        if (panel)
            ((*panel).*handler)();
    });
    return button;
}

void BuildCanvas(GameObject& parent, DrawingPadObjects& out)
{
    DrawingPadV2& canvas = BuildCanvasFrame(parent, "DrawingPadContainer", "DrawingPadV2");
    out.container = canvas.gameObject().parent()->parent();
    out.canvas = canvas;
}

void BuildThicknessRow(GameObject& root, DrawingPad& panel)
{
    GameObject& row = Widgets::Panel(root, "ContainerThickness", {0.5f, 0}, {0, 470}, {720, 110});
    Widgets::AddImage(row, kPanelColor);
    // The row lies over the canvas's lower edge: a collider in front of the canvas keeps its taps off the drawing.
    row.AddComponent<engine::Collider>();
    AddRow(row, 10);
    auto& selector = row.AddComponent<BrushThicknessSelector>();
    Ref<BrushThicknessSelector> target(selector);
    for (size_t i = 0; i < selector.BrushThickness.size(); ++i) {
        GameObject& entry = Widgets::Panel(row, "Thickness" + std::to_string(i), {0.5f, 0.5f}, {0, 0},
                                           {kButtonSide, kButtonSide});
        auto& selected = Widgets::AddImage(entry, selector.nonSelectedColor);
        entry.AddComponent<engine::Button>();
        const float dot = 10 + 150 * selector.BrushThickness[i];
        GameObject& preview = Widgets::Panel(entry, "ImageThickness", {0.5f, 0.5f}, {0, 0}, {dot, dot});
        auto& thickness = Widgets::AddImage(preview, Color::black, false);
        selector.Brushes.push_back({thickness, selected});
        const int index = static_cast<int>(i);
        ButtonBinding::Bind(entry, [target, index] {
            if (target)
                target->SetBrushThicknessClicked(index);
        });
    }
    panel.GoBrushThicknessSelector = row;
}

void BuildStickerRow(GameObject& root, DrawingPad& panel)
{
    GameObject& row = Widgets::Panel(root, "ContainerStickers", {0.5f, 0}, {0, 345}, {1080, 110});
    AddRow(row, 8);
    row.transform().localScale = {0, 0, 0};
    Ref<DrawingPad> target(panel);
    auto& library = engine::SpriteLibrary::Shared();
    for (int i = 0;; ++i) {
        const std::string sprite = std::string(DrawingPadV2::kStickerSpritePrefix) + std::to_string(i);
        if (!library.Has(sprite))
            break;
        GameObject& button = Widgets::Panel(row, "BtnSticker" + std::to_string(i), {0.5f, 0.5f}, {0, 0},
                                            {kButtonSide, kButtonSide});
        auto& image = Widgets::AddImage(button, Color::white);
        image.SetSprite(library.Get(sprite));
        image.preserveAspect = true;
        button.AddComponent<engine::Button>();
        ButtonBinding::Bind(button, [target, i] {
            if (target)
                target->BtnSelectStickerClicked(i);
        });
        panel.GoBtnStickers.emplace_back(button);
    }
    if (!panel.GoBtnStickers.empty()) {
        GameObject& marker = Marker(*panel.GoBtnStickers.front(), "SelectedStickerIndicator", {kMarkColor.r, kMarkColor.g, kMarkColor.b, 0.4f});
        panel.GoSelectedStickerIndicator = marker;
    }
    panel.GoBrushStickerSelector = row;
}

void BuildAllColorsPanel(GameObject& root, DrawingPad& panel)
{
    GameObject& all = Widgets::Panel(root, "ContainerAllColors", {0.5f, 0}, {0, 215}, {1080, 430});
    // Opaque and a hit target: nothing under the open panel takes a press.
    Widgets::AddImage(all, kPanelColor);
    all.transform().localScale = {0, 0, 0};
    GameObject& viewport = Widgets::Panel(all, "AllColorsScroll", {0.5f, 0.5f}, {0, -30}, {1040, 350});
    viewport.AddComponent<engine::RectMask>();
    GameObject& content = GameObject::Create("ScrollViewAllBrushColors", viewport);
    content.transform().anchorMin = content.transform().anchorMax = {0.5f, 1};
    content.transform().pivot = {0.5f, 1};
    content.transform().sizeDelta = {1040, 350};
    auto& grid = content.AddComponent<engine::GridLayoutGroup>();
    grid.cellSize = {kSwatchSide, kSwatchSide};
    grid.spacing = {12, 12};
    grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 10;
    grid.childAlignment = engine::Alignment::UpperCenter;
    content.AddComponent<engine::ContentSizeFitter>().verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto& scroll = viewport.AddComponent<engine::ScrollList>();
    scroll.content = &content.transform();

    Ref<DrawingPad> target(panel);
    GameObject& hide = Widgets::Button(all, "BtnHideAllColors", {1, 1}, {-60, -40}, {90, 70}, kButtonColor, "Label",
                                       "X", 36);
    ButtonBinding::Bind(hide, [target] {
        if (target)
            target->BtnHideAllColorsPanelClicked();
    });
    panel.GoContainerAllColors = all;
    panel.ScrollViewAllBrushColors = content;
}

} // namespace

GameObject& BuildBrushColorSwatch(GameObject& parent)
{
    GameObject& swatch = Widgets::Panel(parent, "BrushColor", {0.5f, 0.5f}, {0, 0}, {kSwatchSide, kSwatchSide});
    auto& image = Widgets::AddImage(swatch, Color::black);
    auto& button = swatch.AddComponent<engine::Button>();
    GameObject& mark = Widgets::Panel(swatch, "ImageSelected", {0.5f, 0.5f}, {0, 0}, {30, 30});
    Widgets::AddImage(mark, kMarkColor, false);
    mark.SetActive(false);
    auto& selector = swatch.AddComponent<BrushColorSelector>();
    selector.ImageColor = image;
    selector.BtnSetColor = button;
    selector.GoImageSelected = mark;
    return swatch;
}

DrawingPadV2& BuildCanvasFrame(GameObject& parent, std::string containerName, std::string padName)
{
    GameObject& container = GameObject::Create(std::move(containerName), parent);
    container.transform().anchorMin = container.transform().anchorMax = {0, 0};
    container.transform().pivot = {0, 0};
    container.transform().anchoredPosition = {0, 420};
    container.transform().sizeDelta = {1080, 1080};
    // No image of its own: the canvas draws on a layer below every panel, so a frame image here would cover it.
    GameObject& holder = Widgets::Stretched(container, "PadHolder");
    holder.transform().pivot = {0, 0};
    GameObject& pad = GameObject::Create(std::move(padName), holder);
    pad.AddComponent<engine::RawImage>();
    auto& canvas = pad.AddComponent<DrawingPadV2>();
    // The holder's pivot is its bottom-left corner: the canvas's centre is the container's.
    canvas.XLocalPosition = 540;
    canvas.YLocalPosition = 540;
    return canvas;
}

DrawingPadObjects BuildDrawingPad(GameObject& parent, DrawingPad::GameMode mode)
{
    DrawingPadObjects out;
    BuildCanvas(parent, out);

    GameObject& root = Widgets::Stretched(parent, "DrawingPad");
    auto& panel = root.AddComponent<DrawingPad>();
    panel.Mode = mode;
    panel.GoDrawingPadContainer = out.container;
    panel.PrefabBrushColorSelector = [](GameObject& p) -> GameObject& { return BuildBrushColorSwatch(p); };
    Ref<DrawingPad> target(panel);
    out.panel = target;

    // The colour row: up to eight swatches, then the show-all and shop buttons.
    GameObject& colors = Widgets::Panel(root, "ContainerBrushColors", {0.5f, 0}, {0, 345}, {1080, 110});
    AddRow(colors, 10);
    GameObject& showAll = ToolButton(colors, "BtnShowAllColors", "All", target, &DrawingPad::BtnShowAllColorsPanelClicked);
    showAll.SetActive(false);
    GameObject& shop = ToolButton(colors, "BtnOpenShop", "Shop", target, &DrawingPad::BtnOpenShopClicked);
    panel.GoBrushColorSelector = colors;
    panel.GoBtnShowAllColors = showAll;
    panel.GoBtnOpenShop = shop;

    GameObject& hint = Widgets::Panel(root, "AllColorsTutorial", {0.5f, 0}, {330, 385}, {360, 60});
    Widgets::AddImage(hint, kMarkColor, false);
    Widgets::AddText(Widgets::Stretched(hint, "Label"), "More colours here", 28, Color::black);
    hint.SetActive(false);
    panel.GoAllColorsTutorial = hint;

    BuildStickerRow(root, panel);

    GameObject& tools = Widgets::Panel(root, "ContainerOptions", {0.5f, 0}, {0, 215}, {1080, 120});
    AddRow(tools, 6);
    panel.GoBtnPaintBrush = ToolButton(tools, "BtnPaintBrush", "Brush", target, &DrawingPad::BtnPaintBrushClicked);
    panel.GoBtnPaintBucket = ToolButton(tools, "BtnPaintBucket", "Fill", target, &DrawingPad::BtnPaintBucketClicked);
    panel.GoBtnSprayBrush = ToolButton(tools, "BtnSprayBrush", "Spray", target, &DrawingPad::BtnSprayBrushClicked);
    panel.GoBtnMagicBrush = ToolButton(tools, "BtnMagicBrush", "Magic", target, &DrawingPad::BtnMagicBrushClicked);
    panel.GoBtnStickerBrush =
        ToolButton(tools, "BtnStickerBrush", "Sticker", target, &DrawingPad::BtnStickerBrushClicked);
    panel.GoBtnEraser = ToolButton(tools, "BtnEraser", "Eraser", target, &DrawingPad::BtnEraserClicked);
    ToolButton(tools, "BtnBrushThickness", "Size", target, &DrawingPad::BtnBrushThicknessClicked);
    ToolButton(tools, "BtnUndo", "Undo", target, &DrawingPad::UndoClicked);
    ToolButton(tools, "BtnDeleteDrawing", "Clear", target, &DrawingPad::DeleteDrawingClicked);
    panel.GoBtnChangeCanvasColor =
        ToolButton(tools, "BtnChangeCanvasColor", "Canvas", target, &DrawingPad::BtnChangeCanvasColorClicked);
    panel.GoContainerOptions = tools;
    GameObject& indicator =
        Marker(*panel.GoBtnPaintBrush, "ActionSelectedIndicator", {kMarkColor.r, kMarkColor.g, kMarkColor.b, 0.35f});
    panel.GoActionSelectedIndicator = indicator;

    BuildThicknessRow(root, panel);
    BuildAllColorsPanel(root, panel);

    if (mode == DrawingPad::GameMode::Solo) {
        GameObject& submit = Widgets::Button(root, "BtnSubmitDrawing", {0.5f, 0}, {0, 75}, {400, 110}, kMarkColor,
                                             "Label", "Submit", 40);
        panel.GoBtnSubmitDrawing = submit;
        out.submitButton = submit;
    }

    GameObject& picker = Widgets::Stretched(root, "ColorPicker");
    picker.SetActive(false);
    panel.GoColorPicker = picker;
    out.colorPicker = picker;
    return out;
}

} // namespace quillora::scenes
