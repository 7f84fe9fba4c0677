#pragma once

#include "engine/gfx/Color32.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/TextLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// UTF-8 text laid out in its rect (reference units). Rich text parses colour, bold, underline and inline icon
// tags; plain mode (richText = false) shows every character as typed, for names and other user text.
//
// Single characters can be recoloured (counted after tag parsing, an icon is one): SetCharacterColor records a
// colour, ApplyCharacterColors makes the recorded ones show, and they stay until the text or the base colour
// changes. The layout is cached and rebuilt whenever the text, a setting or the rect size has changed.
class Text : public Graphic, public ILayoutElement {
public:
    float fontSize = 14;
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    bool bold = false;
    bool underline = false;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1;
    std::vector<Sprite> icons;   // the sheet <sprite index=N> draws from
    std::shared_ptr<Font> font;  // null: the default font

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    // Same as assigning color, which is also noticed (at the next layout) and clears the character colours.
    void SetColor(Color c);

    int CharacterCount();
    bool IsCharacterVisible(int index);
    void SetCharacterColor(int index, Color32 c);
    void ApplyCharacterColors();
    // Lays out now even when nothing seems to have changed (a font or icon sheet swapped in place).
    void ForceLayoutUpdate();
    Vec2 PreferredSize();
    const TextLayout& Layout();
    // The same text laid out in screen pixels at the given canvas scale, for drawing; cached like Layout().
    const TextLayout& ScreenLayout(float scale);

    Vec2 PreferredLayoutSize() override { return PreferredSize(); }

private:
    struct Key {
        std::string text;
        Color color;
        float fontSize = 0;
        HorizontalAlign horizontal{};
        VerticalAlign vertical{};
        bool bold = false, underline = false, wrap = false, richText = false;
        float lineSpacing = 0;
        Vec2 size;
        std::vector<RectInt> iconRects;
        const Font* font = nullptr;
        bool operator==(const Key&) const = default;
    };
    Key CurrentKey(const Font* f) const;
    void ClearCharacterColors();
    void WriteAppliedColors(TextLayout& layout);
    TextLayoutSettings Settings(float scale, Vec2 size) const;

    std::string text_;
    TextLayout layout_;
    std::optional<Key> built_;
    std::map<int, Color32> pending_;
    std::map<int, Color32> applied_;
    TextLayout screenLayout_;
    std::optional<Key> screenBuilt_;
    float screenScale_ = 0;
    std::map<int, Color32> screenApplied_;
};

} // namespace engine
