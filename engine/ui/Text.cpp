/*
 * Keeps two cached layouts of one text: one in reference units, which answers the queries, and one
 * scaled for drawing. Layout() compares a key of the current settings with the one last built, so
 * public fields can be assigned directly. Character colours wait in pending_, move to applied_,
 * and are written over each freshly built layout.
 */
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"

namespace engine {

void Text::SetText(std::string text)
{
    text_ = std::move(text);
    ClearCharacterColors();
}

void Text::SetColor(Color c)
{
    color = c;
    ClearCharacterColors();
}

void Text::ClearCharacterColors()
{
    // Applied colours live in the cached layout, which the same text would otherwise keep.
    if (!applied_.empty())
        built_.reset();
    pending_.clear();
    applied_.clear();
}

Text::Key Text::CurrentKey(const Font* f) const
{
    Key k;
    k.text = text_;
    k.color = color;
    k.fontSize = fontSize;
    k.horizontal = horizontal;
    k.vertical = vertical;
    k.bold = bold;
    k.underline = underline;
    k.wrap = wrap;
    k.richText = richText;
    k.lineSpacing = lineSpacing;
    k.size = transform().Size();
    for (auto& icon : icons)
        k.iconRects.push_back(icon.rect);
    // The font is compared by address, so a change inside the same font goes unnoticed here.
    k.font = f;
    return k;
}

const TextLayout& Text::Layout()
{
    std::shared_ptr<Font> f = font ? font : Font::Default();
    Key key = CurrentKey(f.get());
    if (built_ && *built_ == key)
        return layout_;
    // Catches a direct assignment to color. The clearing must come before the rebuild, or
    // WriteAppliedColors would put the old character colours back.
    if (built_ && !(built_->color == key.color))
        ClearCharacterColors();
    layout_ = f ? TextLayout::Build(text_, Settings(1, key.size), *f) : TextLayout{};
    built_ = std::move(key);
    WriteAppliedColors(layout_);
    return layout_;
}

TextLayoutSettings Text::Settings(float scale, Vec2 size) const
{
    TextLayoutSettings settings;
    settings.color = color;
    // Font size and rect grow together: at scale 2, size 14 in a 200-wide rect becomes 28 in 400.
    settings.fontSize = fontSize * scale;
    settings.bold = bold;
    settings.underline = underline;
    settings.size = size * scale;
    settings.horizontal = horizontal;
    settings.vertical = vertical;
    settings.wrap = wrap;
    settings.richText = richText;
    settings.lineSpacing = lineSpacing;
    settings.icons = icons;
    return settings;
}

const TextLayout& Text::ScreenLayout(float scale)
{
    // Must run first: it brings built_ and applied_ up to date, and both are used below.
    const TextLayout& reference = Layout();
    if (scale == 1)
        return reference;
    // Character colours are not part of the key, so they are compared separately.
    if (screenBuilt_ && screenScale_ == scale && *screenBuilt_ == *built_ && screenApplied_ == applied_)
        return screenLayout_;
    std::shared_ptr<Font> f = font ? font : Font::Default();
    screenLayout_ = f ? TextLayout::Build(text_, Settings(scale, built_->size), *f) : TextLayout{};
    screenBuilt_ = built_;
    screenScale_ = scale;
    screenApplied_ = applied_;
    WriteAppliedColors(screenLayout_);
    return screenLayout_;
}

void Text::ForceLayoutUpdate()
{
    built_.reset();
    Layout();
}

int Text::CharacterCount() { return Layout().CharacterCount(); }

bool Text::IsCharacterVisible(int index) { return Layout().IsCharacterVisible(index); }

Vec2 Text::PreferredSize() { return Layout().PreferredSize(); }

void Text::SetCharacterColor(int index, Color32 c)
{
    Layout();  // a base colour change made before this call clears what came earlier, not this one
    if (index >= 0 && index < layout_.CharacterCount())
        pending_[index] = c;
}

void Text::ApplyCharacterColors()
{
    Layout();
    // A newly recorded colour replaces the earlier one at its index; the others stay.
    for (auto& [index, c] : pending_)
        applied_[index] = c;
    pending_.clear();
    WriteAppliedColors(layout_);
}

void Text::WriteAppliedColors(TextLayout& layout)
{
    auto& chars = layout.Characters();
    // Applied colours outlive a rebuild caused by a setting such as richText, which can leave
    // fewer characters, so indices are checked again.
    for (auto& [index, c] : applied_)
        if (index >= 0 && index < static_cast<int>(chars.size()))
            chars[static_cast<size_t>(index)].color = Color::FromColor32(c);
}

} // namespace engine
