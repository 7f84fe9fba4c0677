/*
 * Draws one frame of the UI tree into a single framebuffer that persists between calls. After
 * layout and a clear, each object in draw order has its group alpha and mask clip worked out, and
 * its enabled image, raw texture and text are then painted in that order over its world rect. The
 * helpers turn component settings into Raster calls, which blend over what is already there, so
 * later objects cover earlier ones.
 */
#include "engine/gfx/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/gfx/Raster.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

namespace {

Texture& Framebuffer()
{
    // One texture serves every call and is reallocated only when the screen size changes, so a
    // reference from an earlier frame shows the newest pixels.
    static Texture fb;
    if (fb.width() != Screen::Width() || fb.height() != Screen::Height())
        fb.Reinitialize(Screen::Width(), Screen::Height());
    return fb;
}

Rect FitAspect(Rect dst, float aspect)
{
    if (aspect <= 0 || dst.width <= 0 || dst.height <= 0)
        return dst;
    // Tries full width first and falls back to full height if that is too tall: a 200x100 dst with
    // aspect 1 gives h 200, so it becomes 100x100, shifted right by 50 to stay centred.
    float w = dst.width, h = dst.width / aspect;
    if (h > dst.height) {
        h = dst.height;
        w = h * aspect;
    }
    return {dst.x + (dst.width - w) / 2, dst.y + (dst.height - h) / 2, w, h};
}

Rotation RotationOf(const RectTransform& t)
{
    Vec3 p = t.position();
    return {t.eulerZ, {p.x, p.y}};
}

FillSettings FillOf(const Image& image)
{
    return {image.fillMethod, image.fillOrigin, image.fillClockwise, image.fillAmount};
}

void DrawImage(Raster& r, const Image& image, Rect dst, float alpha, const RectTransform& t)
{
    // Without a picture the tint is painted flat, but a Filled image still goes through DrawFilled
    // so that its fill amount keeps working.
    if (!image.sprite || !image.sprite->texture) {
        if (image.type == Image::Type::Filled)
            r.DrawFilled(nullptr, dst, image.color, FilterMode::Bilinear, FillOf(image), alpha);
        else
            r.FillRect(dst, image.color, alpha);
        return;
    }
    const Sprite& s = *image.sprite;
    const Texture& tex = *s.texture;
    Rect src = s.rect.ToRect();
    switch (image.type) {
    case Image::Type::Simple:
        if (image.preserveAspect && src.height > 0)
            dst = FitAspect(dst, src.width / src.height);
        r.DrawTexture(tex, src, dst, image.color, tex.filterMode, alpha, RotationOf(t));
        break;
    case Image::Type::Sliced:
        r.DrawSliced(s, dst, image.color, tex.filterMode, alpha, t.lossyScale().x);
        break;
    case Image::Type::Filled:
        r.DrawFilled(&s, dst, image.color, tex.filterMode, FillOf(image), alpha);
        break;
    }
}

void DrawRawImage(Raster& r, const RawImage& raw, Rect dst, float alpha, const RectTransform& t)
{
    if (!raw.texture) {
        r.FillRect(dst, raw.color, alpha);
        return;
    }
    const Texture& tex = *raw.texture;
    // uvRect is in fractions of the texture while DrawTexture wants texels: x 0.5 and width 0.5 on
    // a 64-wide texture give 32 and 32.
    Rect src{raw.uvRect.x * tex.width(), raw.uvRect.y * tex.height(), raw.uvRect.width * tex.width(),
             raw.uvRect.height * tex.height()};
    r.DrawTexture(tex, src, dst, raw.color, tex.filterMode, alpha, RotationOf(t));
}

} // namespace

const Texture& Renderer::RenderFrame()
{
    Layout::RunPass();
    Texture& fb = Framebuffer();
    fb.Fill({0, 0, 0, 255});
    Raster r(fb);
    for (GameObject* o : DrawOrder::Collect()) {
        auto* image = o->GetComponent<Image>();
        auto* raw = o->GetComponent<RawImage>();
        auto* text = o->GetComponent<Text>();
        if (!image && !raw && !text)
            continue;
        float alpha = CanvasGroup::AlphaFor(*o);
        // Leaving here, before the clip is pushed, keeps PushClip and PopClip paired; any new
        // early exit further down must pop first.
        if (alpha <= 0)
            continue;
        auto clip = RectMask::ClipRectFor(*o);
        if (clip)
            r.PushClip(Raster::CoveredPixels(*clip));
        const RectTransform& t = o->transform();
        Rect dst = t.WorldRect();
        if (image && image->enabled())
            DrawImage(r, *image, dst, alpha, t);
        if (raw && raw->enabled())
            DrawRawImage(r, *raw, dst, alpha, t);
        if (text && text->enabled()) {
            // The local shared_ptr keeps the font alive for the whole draw.
            std::shared_ptr<Font> font = text->font ? text->font : Font::Default();
            if (font)
                r.DrawText(text->ScreenLayout(t.lossyScale().y), *font, {dst.x, dst.y}, alpha, text->icons);
        }
        if (clip)
            r.PopClip();
    }
    fb.Apply();
    return fb;
}

} // namespace engine
