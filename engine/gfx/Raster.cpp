#include "engine/gfx/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// round(x / 255) for 0 <= x <= 65535, without a division.
inline uint32_t Div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t ToByte(float v) { return static_cast<uint32_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Float to pixel index without the undefined behaviour of huge or NaN values.
inline int ToPixel(double v)
{
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, -1.0e8, 1.0e8));
}

RectInt Intersect(RectInt a, RectInt b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Straight-alpha "over" of a source colour (0..255 channels) onto d.
inline void Over(Color32& d, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    if (a == 0)
        return;
    if (a == 255) {
        d = Color32(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255);
        return;
    }
    const uint32_t ia = 255 - a;
    if (d.a == 255) {
        d.r = static_cast<uint8_t>(Div255(r * a + d.r * ia));
        d.g = static_cast<uint8_t>(Div255(g * a + d.g * ia));
        d.b = static_cast<uint8_t>(Div255(b * a + d.b * ia));
        return;
    }
    const uint32_t dw = Div255(d.a * ia);
    const uint32_t oa = a + dw;
    d.r = static_cast<uint8_t>((r * a + d.r * dw + oa / 2) / oa);
    d.g = static_cast<uint8_t>((g * a + d.g * dw + oa / 2) / oa);
    d.b = static_cast<uint8_t>((b * a + d.b * dw + oa / 2) / oa);
    d.a = static_cast<uint8_t>(oa);
}

// A tint and group alpha as byte multipliers.
struct Tint {
    uint32_t r, g, b, a;
    bool Identity() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

Tint MakeTint(Color tint, float alpha) { return {ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(tint.a * alpha)}; }

template<bool Tinted>
inline void OverTinted(Color32& d, uint32_t r, uint32_t g, uint32_t b, uint32_t a, const Tint& t)
{
    if constexpr (Tinted)
        Over(d, Div255(r * t.r), Div255(g * t.g), Div255(b * t.b), Div255(a * t.a));
    else
        Over(d, r, g, b, a);
}

struct Sample {
    uint32_t r, g, b, a;
};

// Four texels weighted by fx, fy (1/256 steps), colour weighted by alpha so transparent texels lend no colour.
inline Sample Bilinear(Color32 p00, Color32 p10, Color32 p01, Color32 p11, uint32_t fx, uint32_t fy)
{
    const uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
    if ((p00.a & p10.a & p01.a & p11.a) == 255) {
        return {(p00.r * w00 + p10.r * w10 + p01.r * w01 + p11.r * w11 + 32768) >> 16,
                (p00.g * w00 + p10.g * w10 + p01.g * w01 + p11.g * w11 + 32768) >> 16,
                (p00.b * w00 + p10.b * w10 + p01.b * w01 + p11.b * w11 + 32768) >> 16, 255};
    }
    const uint32_t a00 = (w00 * p00.a) >> 8, a10 = (w10 * p10.a) >> 8, a01 = (w01 * p01.a) >> 8,
                   a11 = (w11 * p11.a) >> 8;
    const uint32_t sum = a00 + a10 + a01 + a11;
    if (sum == 0)
        return {0, 0, 0, 0};
    const uint32_t half = sum / 2;
    return {(p00.r * a00 + p10.r * a10 + p01.r * a01 + p11.r * a11 + half) / sum,
            (p00.g * a00 + p10.g * a10 + p01.g * a01 + p11.g * a11 + half) / sum,
            (p00.b * a00 + p10.b * a10 + p01.b * a01 + p11.b * a11 + half) / sum, std::min(255u, (sum + 128) >> 8)};
}

// Texel index range of a source span, clamped into the texture.
struct Span {
    int lo, hi;
};

Span TexelSpan(float start, float size, int textureSize)
{
    const double a = std::min<double>(start, start + size), b = std::max<double>(start, start + size);
    int lo = ToPixel(std::floor(a));
    int hi = ToPixel(std::ceil(b)) - 1;
    lo = std::clamp(lo, 0, textureSize - 1);
    hi = std::clamp(hi, lo, textureSize - 1);
    return {lo, hi};
}

// Point: texel containing u. Bilinear: the two texels around u - 0.5 and the weight of the second.
inline void MakeTap(double u, FilterMode filter, Span span, int& i0, int& i1, uint32_t& f)
{
    if (filter == FilterMode::Point) {
        i0 = i1 = std::clamp(ToPixel(std::floor(u)), span.lo, span.hi);
        f = 0;
        return;
    }
    const double t = u - 0.5;
    double base = std::floor(t);
    long w = std::lround((t - base) * 256.0);
    if (w >= 256) {
        base += 1;
        w = 0;
    }
    const int b = ToPixel(base);
    i0 = std::clamp(b, span.lo, span.hi);
    i1 = std::clamp(b + 1, span.lo, span.hi);
    f = i0 == i1 ? 0 : static_cast<uint32_t>(w);
}

// Mirrored rects (negative size) become positive ones with a mirrored source.
void Normalise(Rect& src, Rect& dst)
{
    if (dst.width < 0) {
        dst.x += dst.width;
        dst.width = -dst.width;
        src.x += src.width;
        src.width = -src.width;
    }
    if (dst.height < 0) {
        dst.y += dst.height;
        dst.height = -dst.height;
        src.y += src.height;
        src.height = -src.height;
    }
}

struct NoMask {
    bool operator()(int, int) const { return true; }
};

const Texture& WhiteTexel()
{
    static const Texture white(1, 1, Color32(255, 255, 255, 255));
    return white;
}

} // namespace

Raster::Raster(Texture& target) : target_(&target) { clips_.push_back({0, 0, target.width(), target.height()}); }

void Raster::PushClip(RectInt rect) { clips_.push_back(Intersect(clips_.back(), rect)); }

void Raster::PopClip()
{
    if (clips_.size() > 1)
        clips_.pop_back();
}

RectInt Raster::CoveredPixels(Rect rect)
{
    double x0 = rect.x, x1 = static_cast<double>(rect.x) + rect.width;
    double y0 = rect.y, y1 = static_cast<double>(rect.y) + rect.height;
    if (x1 < x0)
        std::swap(x0, x1);
    if (y1 < y0)
        std::swap(y0, y1);
    const int ix0 = ToPixel(std::ceil(x0 - 0.5)), ix1 = ToPixel(std::ceil(x1 - 0.5));
    const int iy0 = ToPixel(std::ceil(y0 - 0.5)), iy1 = ToPixel(std::ceil(y1 - 0.5));
    return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
}

void Raster::FillRect(Rect rect, Color color, float alpha)
{
    const RectInt area = Intersect(CoveredPixels(rect), Clip());
    if (area.Empty())
        return;
    const Tint c = MakeTint(color, alpha);
    if (c.a == 0)
        return;
    Texture& fb = *target_;
    if (c.a == 255) {
        const Color32 solid(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255);
        for (int y = area.y; y < area.yMax(); ++y)
            std::fill_n(fb.Row(y) + area.x, area.width, solid);
        return;
    }
    for (int y = area.y; y < area.yMax(); ++y) {
        Color32* row = fb.Row(y);
        for (int x = area.x; x < area.xMax(); ++x)
            Over(row[x], c.r, c.g, c.b, c.a);
    }
}

void Raster::DrawTexture(const Texture& texture, Rect src, Rect dst, Color tint, FilterMode filter, float alpha,
                         Rotation rotation)
{
    const float turns = rotation.degrees / 360.0f;
    if (turns != std::floor(turns)) {
        BlitRotated(texture, src, dst, tint, filter, alpha, rotation);
        return;
    }
    Blit(texture, src, dst, tint, filter, alpha, NoMask{});
}

template<class Mask>
void Raster::Blit(const Texture& texture, Rect src, Rect dst, Color tint, FilterMode filter, float alpha, Mask mask)
{
    if (texture.width() == 0 || texture.height() == 0 || src.width == 0 || src.height == 0)
        return;
    Normalise(src, dst);
    const RectInt area = Intersect(CoveredPixels(dst), Clip());
    if (area.Empty())
        return;
    const Tint t = MakeTint(tint, alpha);
    if (t.a == 0)
        return;
    Texture& fb = *target_;
    const Span xs = TexelSpan(src.x, src.width, texture.width());
    const Span ys = TexelSpan(src.y, src.height, texture.height());
    const double scaleX = static_cast<double>(src.width) / dst.width;
    const double scaleY = static_cast<double>(src.height) / dst.height;

    // One texel per pixel at a whole-texel offset, inside the texture: a copy, with the filter irrelevant.
    const double offX = static_cast<double>(src.x) - dst.x, offY = static_cast<double>(src.y) - dst.y;
    const bool identity = std::is_same_v<Mask, NoMask> && scaleX == 1 && scaleY == 1 && offX == std::floor(offX) &&
                          offY == std::floor(offY) && area.x + offX >= 0 && area.xMax() + offX <= texture.width() &&
                          area.y + offY >= 0 && area.yMax() + offY <= texture.height();
    if (identity) {
        const int ox = static_cast<int>(offX), oy = static_cast<int>(offY);
        const int n = area.width;
        for (int y = area.y; y < area.yMax(); ++y) {
            const Color32* s = texture.Row(y + oy) + area.x + ox;
            Color32* d = fb.Row(y) + area.x;
            if (!t.Identity()) {
                for (int i = 0; i < n; ++i)
                    OverTinted<true>(d[i], s[i].r, s[i].g, s[i].b, s[i].a, t);
                continue;
            }
            // Untinted: copy opaque runs whole, blend the rest.
            int i = 0;
            while (i < n) {
                if (s[i].a == 255) {
                    int j = i + 1;
                    while (j < n && s[j].a == 255)
                        ++j;
                    std::memcpy(d + i, s + i, static_cast<size_t>(j - i) * sizeof(Color32));
                    i = j;
                } else {
                    Over(d[i], s[i].r, s[i].g, s[i].b, s[i].a);
                    ++i;
                }
            }
        }
        return;
    }

    columns_.resize(static_cast<size_t>(area.width));
    for (int x = area.x; x < area.xMax(); ++x) {
        Tap& tap = columns_[static_cast<size_t>(x - area.x)];
        MakeTap(src.x + (x + 0.5 - dst.x) * scaleX, filter, xs, tap.i0, tap.i1, tap.f);
    }
    const bool tinted = !t.Identity();
    for (int y = area.y; y < area.yMax(); ++y) {
        Tap row;
        MakeTap(src.y + (y + 0.5 - dst.y) * scaleY, filter, ys, row.i0, row.i1, row.f);
        const Color32* r0 = texture.Row(row.i0);
        const Color32* r1 = texture.Row(row.i1);
        Color32* d = fb.Row(y);
        const Tap* cols = columns_.data() - area.x;
        if (filter == FilterMode::Point) {
            for (int x = area.x; x < area.xMax(); ++x) {
                if (!mask(x, y))
                    continue;
                const Color32 s = r0[cols[x].i0];
                if (tinted)
                    OverTinted<true>(d[x], s.r, s.g, s.b, s.a, t);
                else
                    Over(d[x], s.r, s.g, s.b, s.a);
            }
        } else {
            for (int x = area.x; x < area.xMax(); ++x) {
                if (!mask(x, y))
                    continue;
                const Tap& c = cols[x];
                const Sample s = Bilinear(r0[c.i0], r0[c.i1], r1[c.i0], r1[c.i1], c.f, row.f);
                if (tinted)
                    OverTinted<true>(d[x], s.r, s.g, s.b, s.a, t);
                else
                    Over(d[x], s.r, s.g, s.b, s.a);
            }
        }
    }
}

void Raster::BlitRotated(const Texture& texture, Rect src, Rect dst, Color tint, FilterMode filter, float alpha,
                         Rotation rotation)
{
    if (texture.width() == 0 || texture.height() == 0 || src.width == 0 || src.height == 0)
        return;
    Normalise(src, dst);
    if (dst.width <= 0 || dst.height <= 0)
        return;
    const Tint t = MakeTint(tint, alpha);
    if (t.a == 0)
        return;

    const double radians = static_cast<double>(rotation.degrees) * 3.14159265358979323846 / 180.0;
    double c = std::cos(radians), s = std::sin(radians);
    // Quarter turns must map pixel centres onto texel centres exactly.
    auto snap = [](double v) { return std::fabs(v) < 1e-12 ? 0.0 : std::fabs(std::fabs(v) - 1) < 1e-12 ? std::copysign(1.0, v) : v; };
    c = snap(c);
    s = snap(s);
    const double px = rotation.pivot.x, py = rotation.pivot.y;

    // Bounding box of the turned rect.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    const double cornersX[4] = {dst.x, dst.xMax(), dst.xMax(), dst.x};
    const double cornersY[4] = {dst.y, dst.y, dst.yMax(), dst.yMax()};
    for (int k = 0; k < 4; ++k) {
        const double dx = cornersX[k] - px, dy = cornersY[k] - py;
        const double x = px + c * dx - s * dy, y = py + s * dx + c * dy;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const RectInt box{ToPixel(std::floor(minX)), ToPixel(std::floor(minY)), 0, 0};
    const RectInt area = Intersect({box.x, box.y, ToPixel(std::ceil(maxX)) - box.x, ToPixel(std::ceil(maxY)) - box.y}, Clip());
    if (area.Empty())
        return;

    const Span xs = TexelSpan(src.x, src.width, texture.width());
    const Span ys = TexelSpan(src.y, src.height, texture.height());
    const double scaleX = static_cast<double>(src.width) / dst.width;
    const double scaleY = static_cast<double>(src.height) / dst.height;
    const bool tinted = !t.Identity();
    Texture& fb = *target_;
    for (int y = area.y; y < area.yMax(); ++y) {
        Color32* d = fb.Row(y);
        const double dy = y + 0.5 - py;
        for (int x = area.x; x < area.xMax(); ++x) {
            const double dx = x + 0.5 - px;
            // Back into the unturned rect.
            const double qx = px + c * dx + s * dy, qy = py - s * dx + c * dy;
            if (qx < dst.x || qx >= dst.xMax() || qy < dst.y || qy >= dst.yMax())
                continue;
            int x0, x1, y0, y1;
            uint32_t fx, fy;
            MakeTap(src.x + (qx - dst.x) * scaleX, filter, xs, x0, x1, fx);
            MakeTap(src.y + (qy - dst.y) * scaleY, filter, ys, y0, y1, fy);
            const Color32* r0 = texture.Row(y0);
            Sample p;
            if (filter == FilterMode::Point) {
                const Color32 texel = r0[x0];
                p = {texel.r, texel.g, texel.b, texel.a};
            } else {
                const Color32* r1 = texture.Row(y1);
                p = Bilinear(r0[x0], r0[x1], r1[x0], r1[x1], fx, fy);
            }
            if (tinted)
                OverTinted<true>(d[x], p.r, p.g, p.b, p.a, t);
            else
                Over(d[x], p.r, p.g, p.b, p.a);
        }
    }
}

void Raster::DrawSliced(const Sprite& sprite, Rect dst, Color tint, FilterMode filter, float alpha, float borderScale)
{
    if (!sprite.texture || dst.width <= 0 || dst.height <= 0)
        return;
    const RectInt& r = sprite.rect;
    const float left = std::max(0.0f, sprite.border.x), bottom = std::max(0.0f, sprite.border.y);
    const float right = std::max(0.0f, sprite.border.z), top = std::max(0.0f, sprite.border.w);
    float dl = left * borderScale, dr = right * borderScale, db = bottom * borderScale, dt = top * borderScale;
    if (dl + dr > dst.width) {
        const float k = dst.width / (dl + dr);
        dl *= k;
        dr *= k;
    }
    if (db + dt > dst.height) {
        const float k = dst.height / (db + dt);
        db *= k;
        dt *= k;
    }
    const float sx[4] = {static_cast<float>(r.x), r.x + left, r.xMax() - right, static_cast<float>(r.xMax())};
    const float sy[4] = {static_cast<float>(r.y), r.y + bottom, r.yMax() - top, static_cast<float>(r.yMax())};
    const float dx[4] = {dst.x, dst.x + dl, dst.xMax() - dr, dst.xMax()};
    const float dy[4] = {dst.y, dst.y + db, dst.yMax() - dt, dst.yMax()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            const Rect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (s.width > 0 && s.height > 0 && d.width > 0 && d.height > 0)
                Blit(*sprite.texture, s, d, tint, filter, alpha, NoMask{});
        }
    }
}

void Raster::DrawFilled(const Sprite* sprite, Rect dst, Color tint, FilterMode filter, const FillSettings& fill,
                        float alpha)
{
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount <= 0 || dst.width <= 0 || dst.height <= 0)
        return;
    const bool textured = sprite && sprite->texture;
    const Texture& texture = textured ? *sprite->texture : WhiteTexel();
    Rect src = textured ? Rect{static_cast<float>(sprite->rect.x), static_cast<float>(sprite->rect.y),
                               static_cast<float>(sprite->rect.width), static_cast<float>(sprite->rect.height)}
                        : Rect{0, 0, 1, 1};

    switch (fill.method) {
    case FillMethod::Horizontal: {
        const float keep = 1 - amount;
        if (fill.origin == 1) {
            dst.x += dst.width * keep;
            src.x += src.width * keep;
        }
        dst.width *= amount;
        src.width *= amount;
        Blit(texture, src, dst, tint, filter, alpha, NoMask{});
        return;
    }
    case FillMethod::Vertical: {
        const float keep = 1 - amount;
        if (fill.origin == 1) {
            dst.y += dst.height * keep;
            src.y += src.height * keep;
        }
        dst.height *= amount;
        src.height *= amount;
        Blit(texture, src, dst, tint, filter, alpha, NoMask{});
        return;
    }
    case FillMethod::Radial360: {
        if (amount >= 1) {
            Blit(texture, src, dst, tint, filter, alpha, NoMask{});
            return;
        }
        // The sweep is measured in the rect's normalised space, so it passes the corners at each eighth.
        static constexpr float startAngles[4] = {-90, 0, 90, 180};
        const float start = startAngles[std::clamp(fill.origin, 0, 3)];
        const float limit = amount * 360.0f;
        const Vec2 centre = dst.center();
        const float invW = 1.0f / dst.width, invH = 1.0f / dst.height;
        const bool clockwise = fill.clockwise;
        auto inside = [=](int x, int y) {
            const float vx = (x + 0.5f - centre.x) * invW, vy = (y + 0.5f - centre.y) * invH;
            const float angle = std::atan2(vy, vx) * (180.0f / 3.14159265f);
            float sweep = clockwise ? start - angle : angle - start;
            sweep = std::fmod(sweep, 360.0f);
            if (sweep < 0)
                sweep += 360.0f;
            return sweep < limit;
        };
        Blit(texture, src, dst, tint, filter, alpha, inside);
        return;
    }
    }
}

void Raster::DrawText(const TextLayout& layout, Font& font, Vec2 origin, float alpha, std::span<const Sprite> icons)
{
    Texture& fb = *target_;
    const RectInt clip = Clip();
    const int px = layout.PixelSize();
    const float baseX = std::round(origin.x), baseY = std::round(origin.y);
    for (const LayoutChar& c : layout.Characters()) {
        if (!c.visible)
            continue;
        if (c.icon >= 0) {
            if (c.icon < static_cast<int>(icons.size()) && icons[static_cast<size_t>(c.icon)].texture) {
                const Sprite& icon = icons[static_cast<size_t>(c.icon)];
                Rect r = layout.IconRect(c);
                r.x += baseX;
                r.y += baseY;
                const Rect s{static_cast<float>(icon.rect.x), static_cast<float>(icon.rect.y),
                             static_cast<float>(icon.rect.width), static_cast<float>(icon.rect.height)};
                Blit(*icon.texture, s, r, Color(1, 1, 1, c.color.a), FilterMode::Bilinear, alpha, NoMask{});
            }
            continue;
        }
        const Glyph& g = font.GetGlyph(c.codepoint, px, c.bold);
        if (g.width == 0 || g.height == 0)
            continue;
        const Tint t = MakeTint(c.color, alpha);
        if (t.a == 0)
            continue;
        const int left = static_cast<int>(baseX + std::round(c.position.x)) + g.left;
        const int topRow = static_cast<int>(baseY + std::round(c.position.y)) + g.top - 1;
        // Bitmap row k (top-down) lands on framebuffer row topRow - k.
        const int x0 = std::max(left, clip.x), x1 = std::min(left + g.width, clip.xMax());
        const int kFirst = std::max(0, topRow - (clip.yMax() - 1)), kLast = std::min(g.height - 1, topRow - clip.y);
        for (int k = kFirst; k <= kLast; ++k) {
            const uint8_t* cov = g.coverage.data() + static_cast<size_t>(k) * g.width;
            Color32* d = fb.Row(topRow - k);
            for (int x = x0; x < x1; ++x)
                if (const uint32_t v = cov[x - left])
                    Over(d[x], t.r, t.g, t.b, Div255(v * t.a));
        }
    }

    // Underlines run under each underlined character up to the last visible one of its line.
    const FontMetrics& m = layout.Metrics();
    const auto& chars = layout.Characters();
    for (const LayoutLine& line : layout.Lines()) {
        int last = -1;
        for (int i = line.first; i < line.first + line.count; ++i)
            if (chars[static_cast<size_t>(i)].visible)
                last = i;
        for (int i = line.first; i <= last; ++i) {
            const LayoutChar& c = chars[static_cast<size_t>(i)];
            if (!c.underline || c.advance <= 0)
                continue;
            const float y = baseY + std::round(c.position.y) + m.underlinePosition - m.underlineThickness / 2;
            FillRect({baseX + c.position.x, y, c.advance, m.underlineThickness}, c.color, alpha);
        }
    }
}

} // namespace engine
