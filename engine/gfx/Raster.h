#pragma once

#include "engine/core/Vec.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/FillMethod.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/TextLayout.h"
#include "engine/gfx/Texture.h"

#include <span>
#include <vector>

namespace engine {



// How much of an image a filled draw shows. origin: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left (the direction the sweep starts from, around the rect's centre).
struct FillSettings {
    FillMethod method = FillMethod::Horizontal;
    int origin = 0;
    bool clockwise = true;
    float amount = 1;
};

// A turn about pivot (framebuffer pixels); positive degrees turn counter-clockwise, as y points up.
struct Rotation {
    float degrees = 0;
    Vec2 pivot;
};

// A software painter into an RGBA8 texture used as the framebuffer (rows bottom-up, y up). Colours blend with
// straight-alpha "over". A pixel belongs to a shape when its centre lies inside it (left and bottom edges
// inclusive, right and top exclusive), so shapes that share an edge neither overlap nor leave a gap. Every
// call takes a group alpha that multiplies the colour's own. Results depend only on the inputs.
// Cheap to make: one per frame or capture; its clip starts as the whole target at construction.
class Raster {
public:
    explicit Raster(Texture& target);

    Texture& Target() { return *target_; }

    // Clips nest: a pushed rect is intersected with the current clip.
    void PushClip(RectInt rect);
    void PopClip();
    RectInt Clip() const { return clips_.back(); }

    // The pixels whose centres lie inside rect.
    static RectInt CoveredPixels(Rect rect);

    void FillRect(Rect rect, Color color, float alpha = 1);

    // src is in texels of the texture (bottom-left origin) and may be fractional; sampling never reads outside
    // it. A negative dst width or height mirrors the picture.
    void DrawTexture(const Texture& texture, Rect src, Rect dst, Color tint, FilterMode filter, float alpha = 1,
                     Rotation rotation = {});
    // 9-slice by the sprite's border; borders keep their texel size times borderScale and shrink
    // proportionally when dst is too small for them.
    void DrawSliced(const Sprite& sprite, Rect dst, Color tint, FilterMode filter, float alpha = 1,
                    float borderScale = 1);
    // A partly shown image; a null sprite fills with the tint alone.
    void DrawFilled(const Sprite* sprite, Rect dst, Color tint, FilterMode filter, const FillSettings& fill,
                    float alpha = 1);
    // The laid-out text with origin as the text rect's bottom-left corner. Icons come from icons by index
    // (drawn untinted, with the character's alpha); an index without a sprite draws nothing.
    void DrawText(const TextLayout& layout, Font& font, Vec2 origin, float alpha = 1,
                  std::span<const Sprite> icons = {});

private:
    struct Tap {
        int i0 = 0, i1 = 0;
        uint32_t f = 0;  // weight of i1 in 1/256
    };
    template<class Mask>
    void Blit(const Texture& texture, Rect src, Rect dst, Color tint, FilterMode filter, float alpha, Mask mask);
    void BlitRotated(const Texture& texture, Rect src, Rect dst, Color tint, FilterMode filter, float alpha,
                     Rotation rotation);

    Texture* target_;
    std::vector<RectInt> clips_;
    std::vector<Tap> columns_;
    std::vector<uint32_t> scratch_;  // bilinear rows: the blended source row, the gathered taps, the result
    std::vector<uint16_t> weights_;
};

} // namespace engine
