/*
 * Draws rectangles, textures, sliced sprites, partial fills and text into a Texture on the CPU.
 * Drawing calls turn their rects into whole pixels, cut them to the innermost clip and stop early
 * when nothing would show. Source pixels are premultiplied and packed, scaled by the tint, and
 * blended by Over onto a target that keeps straight alpha. Blit serves upright textures, slices,
 * fills and icons; turned textures go through BlitRotated and plain colours through FillRect. Blit
 * reuses the member buffers columns_, weights_ and scratch_, so one Raster must not draw from two
 * threads at once.
 */
#include "engine/gfx/Raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// On a big-endian machine the bit casts below would put r in the highest byte and every shift
// would pick the wrong channel.
static_assert(std::endian::native == std::endian::little, "packed pixels assume r in the lowest byte");

// Pixels travel packed in a uint32 (r lowest byte, a highest). Two channels at a time share one multiply:
// r and b sit in the 16-bit lanes of (v & kPairs), g and a in those of (v >> 8 & kPairs); no lane result here
// exceeds 65535, so lanes never carry into each other.
constexpr uint32_t kPairs = 0x00FF00FF;

// bit_cast compiles only while Color32 is trivially copyable and exactly four bytes long.
inline uint32_t Load(const Color32& c) { return std::bit_cast<uint32_t>(c); }
inline void Store(Color32& c, uint32_t v) { c = std::bit_cast<Color32>(v); }

// round(x / 255) for 0 <= x <= 65535, without a division.
inline uint32_t Div255(uint32_t x)
{
    // For 200 * 128 = 25600 this gives 25728, then (25728 + 100) >> 8 = 100, matching 100.39
    // rounded.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Div255 in both lanes of a pair.
inline uint32_t Div255Pairs(uint32_t x)
{
    // A lane holds at most 255 * 255 = 65025; with 128 and the shifted part added it reaches 65407
    // and still fits 16 bits. The inner mask removes the bits that the shift moves from the upper
    // lane into the lower one.
    x += 0x00800080;
    return ((x + ((x >> 8) & kPairs)) >> 8) & kPairs;
}

// Every channel times m / 255.
inline uint32_t MulPixel(uint32_t v, uint32_t m)
{
    // m has to be in 0..255. The second pair is shifted down for the multiply and back up
    // afterwards.
    return Div255Pairs((v & kPairs) * m) | (Div255Pairs(((v >> 8) & kPairs) * m) << 8);
}

// a + (b - a) * f / 256 in every channel, rounded.
inline uint32_t LerpPixel(uint32_t a, uint32_t b, uint32_t f)
{
    // The two weights add up to 256, so a lane peaks at 255 * 256 + 128 = 65408 and does not
    // carry.
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & kPairs) * g + (b & kPairs) * f + 0x00800080) >> 8) & kPairs;
    const uint32_t ag = ((((a >> 8) & kPairs) * g + ((b >> 8) & kPairs) * f + 0x00800080) >> 8) & kPairs;
    return rb | (ag << 8);
}

// Colour channels are multiplied by alpha and alpha itself is kept, which is why green is handled
// alone instead of paired with alpha. A red of 200 at alpha 128 becomes 100.
inline uint32_t Premultiply(uint32_t v)
{
    const uint32_t a = v >> 24;
    if (a == 255)
        return v;
    const uint32_t rb = Div255Pairs((v & kPairs) * a);
    const uint32_t g = Div255(((v >> 8) & 0xFF) * a);
    return rb | (g << 8) | (a << 24);
}

// Each argument must be at most 255, or it would spill into the next channel.
inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

// Straight-alpha "over" of a premultiplied source onto d. An opaque destination needs no division.
inline void Over(Color32& d, uint32_t s)
{
    // s must be premultiplied, with no colour channel above its alpha; the additions below rely on
    // that.
    const uint32_t a = s >> 24;
    if (a == 0)
        return;
    if (a == 255) {
        Store(d, s);
        return;
    }
    const uint32_t ia = 255 - a;
    const uint32_t dv = Load(d);
    // The source channel is at most a and the scaled destination at most 255 - a, so the packed
    // sum cannot carry between channels. The alphas add up to 255 and the pixel stays opaque.
    if ((dv >> 24) == 255) {
        Store(d, s + MulPixel(dv, ia));
        return;
    }
    // dw is the share of the destination that shows through. Alpha 128 over alpha 128 gives dw =
    // 64 and oa = 192; a source channel of 128 over 0 then becomes (128 * 255 + 96) / 192 = 170.
    // oa is at least a, so it is not zero here.
    const uint32_t dw = Div255((dv >> 24) * ia);
    const uint32_t oa = a + dw;
    const uint32_t half = oa / 2;
    d.r = static_cast<uint8_t>(((s & 0xFF) * 255 + d.r * dw + half) / oa);
    d.g = static_cast<uint8_t>((((s >> 8) & 0xFF) * 255 + d.g * dw + half) / oa);
    d.b = static_cast<uint8_t>((((s >> 16) & 0xFF) * 255 + d.b * dw + half) / oa);
    d.a = static_cast<uint8_t>(oa);
}

// Row kernels written byte-wise in 16-bit arithmetic (every intermediate stays below 65536) so the compiler
// can vectorise them with plain SSE2/NEON; each gives exactly what the per-pixel helpers above give.

// d = s + d * (255 - a) / 255 per byte, where s is a premultiplied pixel: a solid colour over opaque pixels.
void BlendSolidOntoOpaque(Color32* pixels, size_t count, uint32_t s)
{
    // The destination alphas must all be 255, which FillRect checks per row. Their alpha byte then
    // becomes add[3] + ia = 255 again.
    const uint16_t ia = static_cast<uint16_t>(255 - (s >> 24));
    uint16_t add[4];
    for (int c = 0; c < 4; ++c)
        add[c] = static_cast<uint16_t>((s >> (8 * c)) & 0xFF);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(pixels);
    const size_t n = count * 4;
    for (size_t i = 0; i < n; i += 4) {
        for (int c = 0; c < 4; ++c) {
            // At most 255 * 255 + 128 = 65153, so the 16-bit value does not wrap; the next line
            // finishes the same division as Div255.
            uint16_t x = static_cast<uint16_t>(bytes[i + c] * ia + 128);
            x = static_cast<uint16_t>((x + (x >> 8)) >> 8);
            bytes[i + c] = static_cast<uint8_t>(add[c] + x);
        }
    }
}

// out = a + (b - a) * f / 256 per byte, rounded: LerpPixel over whole rows.
void LerpRows(const Color32* a, const Color32* b, uint32_t* out, size_t count, uint32_t f)
{
    // f is in 0..255 here, and since the weights sum to 256 two opaque rows give an opaque row.
    // Inputs that are not opaque would need premultiplying first, which this loop does not do.
    const uint16_t wb = static_cast<uint16_t>(f), wa = static_cast<uint16_t>(256 - f);
    const uint8_t* pa = reinterpret_cast<const uint8_t*>(a);
    const uint8_t* pb = reinterpret_cast<const uint8_t*>(b);
    uint8_t* po = reinterpret_cast<uint8_t*>(out);
    const size_t n = count * 4;
    for (size_t i = 0; i < n; ++i)
        po[i] = static_cast<uint8_t>(static_cast<uint16_t>(pa[i] * wa + pb[i] * wb + 128) >> 8);
}

// out = a + (b - a) * w / 256 per byte with a weight per byte: the horizontal taps of a row.
void LerpRowsWeighted(const uint32_t* a, const uint32_t* b, const uint16_t* weights, uint32_t* out, size_t count)
{
    const uint8_t* pa = reinterpret_cast<const uint8_t*>(a);
    const uint8_t* pb = reinterpret_cast<const uint8_t*>(b);
    uint8_t* po = reinterpret_cast<uint8_t*>(out);
    const size_t n = count * 4;
    for (size_t i = 0; i < n; ++i) {
        // Each pixel has four equal weights in a row, one per byte, so the loop needs no per-pixel
        // index. With a = 100, b = 200 and w = 64 the result is (19200 + 12800 + 128) >> 8 = 125.
        const uint16_t w = weights[i];
        po[i] = static_cast<uint8_t>(static_cast<uint16_t>(pa[i] * (256 - w) + pb[i] * w + 128) >> 8);
    }
}

// ANDs all pixels together, so a single missing alpha bit survives as a zero in the top byte. An
// empty row counts as opaque.
bool AllOpaque(const uint32_t* pixels, size_t count)
{
    uint32_t all = 0xFF000000;
    for (size_t i = 0; i < count; ++i)
        all &= pixels[i];
    return all == 0xFF000000;
}

bool AllOpaque(const Color32* pixels, size_t count)
{
    uint32_t all = 0xFF;
    for (size_t i = 0; i < count; ++i)
        all &= pixels[i].a;
    return all == 0xFF;
}

// Values outside 0..1 are clamped first, so 1.5 gives 255 and the result fits one channel.
inline uint32_t ToByte(float v) { return static_cast<uint32_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Float to pixel index without the undefined behaviour of huge or NaN values.
inline int ToPixel(double v)
{
    // NaN is the one value that differs from itself; it maps to 0.
    if (!(v == v))
        return 0;
    // The limit lies far enough inside int that adding 1 or subtracting two results cannot
    // overflow.
    return static_cast<int>(std::clamp(v, -1.0e8, 1.0e8));
}

// Rects that do not meet give a width or height of 0, not a negative one.
RectInt Intersect(RectInt a, RectInt b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A tint times the group alpha, applied to premultiplied pixels: colour channels scale by tint colour and
// alpha, alpha by tint alpha.
struct Tint {
    // r, g and b already include the alpha factor. White at alpha 0.5 is stored as 128 in all four
    // fields.
    uint32_t r, g, b, a;
    // True when all four factors are 255; then Apply returns its input, and Blit may copy pixels.
    bool identity;

    uint32_t Apply(uint32_t v) const
    {
        if (identity)
            return v;
        return Pack(Div255((v & 0xFF) * r), Div255(((v >> 8) & 0xFF) * g), Div255(((v >> 16) & 0xFF) * b),
                    Div255((v >> 24) * a));
    }
};

// Tint alpha and group alpha are multiplied before rounding, so only one rounding goes into a.
// Callers stop when a is 0.
Tint MakeTint(Color tint, float alpha)
{
    const uint32_t a = ToByte(tint.a * alpha);
    Tint t{Div255(ToByte(tint.r) * a), Div255(ToByte(tint.g) * a), Div255(ToByte(tint.b) * a), a, false};
    t.identity = t.r == 255 && t.g == 255 && t.b == 255 && t.a == 255;
    return t;
}

// The colour itself, premultiplied, with the group alpha.
uint32_t SolidColor(Color color, float alpha)
{
    // Red at alpha 0.5 becomes r = 128, a = 128, ready to be passed to Over.
    const uint32_t a = ToByte(color.a * alpha);
    return Pack(Div255(ToByte(color.r) * a), Div255(ToByte(color.g) * a), Div255(ToByte(color.b) * a), a);
}

// Four texels weighted by fx, fy (1/256 steps), premultiplied so transparent texels lend no colour.
inline uint32_t Bilinear(const Color32& p00, const Color32& p10, const Color32& p01, const Color32& p11, uint32_t fx,
                         uint32_t fy)
{
    // Blends along x in both rows and then between the rows. BlitRotated uses this because a
    // turned row crosses many texture rows, so there is no shared row to prepare.
    const uint32_t bottom = LerpPixel(Premultiply(Load(p00)), Premultiply(Load(p10)), fx);
    const uint32_t top = LerpPixel(Premultiply(Load(p01)), Premultiply(Load(p11)), fx);
    return LerpPixel(bottom, top, fy);
}

// Texel index range of a source span, clamped into the texture.
struct Span {
    // Both ends are inclusive.
    int lo, hi;
};

// A start of 2.5 and a size of 3 cover 2.5 to 5.5, so texels 2 to 5. A negative size gives the
// same range as its mirrored form. textureSize must be at least 1 for the clamps, which the
// callers ensure.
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
    // Clamping to the span keeps sampling inside the source rect, so a neighbouring sprite in the
    // same texture does not leak in at the edge.
    if (filter == FilterMode::Point) {
        i0 = i1 = std::clamp(ToPixel(std::floor(u)), span.lo, span.hi);
        f = 0;
        return;
    }
    // Texel centres lie at half positions: u = 3.5 gives t = 3 and texel 3 alone, while u = 3.0
    // gives t = 2.5, an even mix of texels 2 and 3.
    const double t = u - 0.5;
    double base = std::floor(t);
    long w = std::lround((t - base) * 256.0);
    // A fraction close to 1 rounds up to 256; moving to the next texel with weight 0 means the
    // same and keeps f within 0..255.
    if (w >= 256) {
        base += 1;
        w = 0;
    }
    const int b = ToPixel(base);
    i0 = std::clamp(b, span.lo, span.hi);
    i1 = std::clamp(b + 1, span.lo, span.hi);
    // At the edge both taps can be the same texel. Weight 0 then lets the row code skip the second
    // row.
    f = i0 == i1 ? 0 : static_cast<uint32_t>(w);
}

// Mirrored rects (negative size) become positive ones with a mirrored source.
void Normalise(Rect& src, Rect& dst)
{
    // A dst at x = 10 with width -4 becomes x = 6 with width 4, and a src from 0 to 8 becomes x =
    // 8 with width -8. The negative source width later makes the sampling step negative, which
    // draws the image mirrored.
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

// Accepts every pixel. Blit compares its type at compile time to enable the copying paths.
struct NoMask {
    bool operator()(int, int) const { return true; }
};

// Created on the first call and shared afterwards; it lets DrawFilled without a sprite use the
// same blitting code.
const Texture& WhiteTexel()
{
    static const Texture white(1, 1, Color32(255, 255, 255, 255));
    return white;
}

} // namespace

// The target is only pointed to and must outlive the Raster. Its full area is the first clip, so
// later clips cannot reach outside it.
Raster::Raster(Texture& target) : target_(&target) { clips_.push_back({0, 0, target.width(), target.height()}); }

// Stored already cut to the enclosing clip, so only the last entry has to be looked at while
// drawing.
void Raster::PushClip(RectInt rect) { clips_.push_back(Intersect(clips_.back(), rect)); }

void Raster::PopClip()
{
    // The first entry stays, so surplus pops do no harm and the stack is not empty.
    if (clips_.size() > 1)
        clips_.pop_back();
}

// A pixel is covered when its centre lies at or after the low edge and before the high edge. From
// 0.5 to 2.5 this gives pixels 0 and 1, and a rect starting at 2.5 takes pixel 2, so rects sharing
// an edge neither overlap nor leave a gap.
RectInt Raster::CoveredPixels(Rect rect)
{
    double x0 = rect.x, x1 = static_cast<double>(rect.x) + rect.width;
    double y0 = rect.y, y1 = static_cast<double>(rect.y) + rect.height;
    // Negative sizes are accepted by swapping the edges.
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
    const uint32_t c = SolidColor(color, alpha);
    const uint32_t a = c >> 24;
    if (a == 0)
        return;
    Texture& fb = *target_;
    const size_t n = static_cast<size_t>(area.width);
    // An opaque colour ignores what lies below: the first row is filled pixel by pixel and copied
    // to the others.
    if (a == 255) {
        Color32* first = fb.Row(area.y) + area.x;
        for (size_t i = 0; i < n; ++i)
            Store(first[i], c);
        for (int y = area.y + 1; y < area.yMax(); ++y)
            std::memcpy(fb.Row(y) + area.x, first, n * sizeof(Color32));
        return;
    }
    for (int y = area.y; y < area.yMax(); ++y) {
        Color32* row = fb.Row(y) + area.x;
        // Decided per row, so a single translucent pixel costs only its own row the faster loop.
        if (AllOpaque(row, n)) {
            BlendSolidOntoOpaque(row, n, c);
        } else {
            for (size_t i = 0; i < n; ++i)
                Over(row[i], c);
        }
    }
}

void Raster::DrawTexture(const Texture& texture, Rect src, Rect dst, Color tint, FilterMode filter, float alpha,
                         Rotation rotation)
{
    // Rotations by whole turns, 0 and 720 degrees included, leave the rect where it is whatever
    // the pivot, so they take the upright path. 90 degrees gives 0.25 and is rotated.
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
    // An empty texture would break the index clamps in TexelSpan, and an empty source has nothing
    // to sample.
    if (texture.width() == 0 || texture.height() == 0 || src.width == 0 || src.height == 0)
        return;
    // Has to come before the scales are computed, since they assume a positive dst size.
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
    // Source texels per target pixel. dst.width is not 0 here, because a rect without width covers
    // no pixel and has already returned.
    const double scaleX = static_cast<double>(src.width) / dst.width;
    const double scaleY = static_cast<double>(src.height) / dst.height;
    constexpr bool unmasked = std::is_same_v<Mask, NoMask>;

    // One texel per pixel at a whole-texel offset, inside the texture: a copy, with the filter irrelevant.
    const double offX = static_cast<double>(src.x) - dst.x, offY = static_cast<double>(src.y) - dst.y;
    // The test uses the clipped area, not the whole dst, since this path reads the texture without
    // clamping. With src.x = 16 and dst.x = 100 the offset is -84, so pixel 100 reads texel 16.
    const bool identity = unmasked && scaleX == 1 && scaleY == 1 && offX == std::floor(offX) &&
                          offY == std::floor(offY) && area.x + offX >= 0 && area.xMax() + offX <= texture.width() &&
                          area.y + offY >= 0 && area.yMax() + offY <= texture.height();
    if (identity) {
        const int ox = static_cast<int>(offX), oy = static_cast<int>(offY);
        const int n = area.width;
        for (int y = area.y; y < area.yMax(); ++y) {
            const Color32* s = texture.Row(y + oy) + area.x + ox;
            Color32* d = fb.Row(y) + area.x;
            if (!t.identity) {
                for (int i = 0; i < n; ++i)
                    Over(d[i], t.Apply(Premultiply(Load(s[i]))));
                continue;
            }
            // Untinted: copy opaque runs whole, blend the rest.
            int i = 0;
            while (i < n) {
                // Finds the longest run of opaque pixels from i and copies it at once; other
                // pixels are blended singly.
                if (s[i].a == 255) {
                    int j = i + 1;
                    while (j < n && s[j].a == 255)
                        ++j;
                    std::memcpy(d + i, s + i, static_cast<size_t>(j - i) * sizeof(Color32));
                    i = j;
                } else {
                    Over(d[i], Premultiply(Load(s[i])));
                    ++i;
                }
            }
        }
        return;
    }

    // Column taps once per call; for bilinear they index a row buffer starting at the leftmost texel used.
    columns_.resize(static_cast<size_t>(area.width));
    // Started at the opposite ends so that the first tap replaces both.
    int colMin = xs.hi, colMax = xs.lo;
    for (int x = area.x; x < area.xMax(); ++x) {
        Tap& tap = columns_[static_cast<size_t>(x - area.x)];
        // Uses the pixel centre. Stretching 4 texels over 8 pixels, pixel 0 samples at u = 0.25;
        // both bilinear taps then clamp to texel 0.
        MakeTap(src.x + (x + 0.5 - dst.x) * scaleX, filter, xs, tap.i0, tap.i1, tap.f);
        colMin = std::min(colMin, std::min(tap.i0, tap.i1));
        colMax = std::max(colMax, std::max(tap.i0, tap.i1));
    }
    const Tap* cols = columns_.data() - area.x;

    if (filter == FilterMode::Point) {
        // Point sampling has one texel per axis, so only the first index of each tap is used and
        // no buffer is needed.
        for (int y = area.y; y < area.yMax(); ++y) {
            Tap row;
            MakeTap(src.y + (y + 0.5 - dst.y) * scaleY, filter, ys, row.i0, row.i1, row.f);
            const Color32* r0 = texture.Row(row.i0);
            Color32* d = fb.Row(y);
            for (int x = area.x; x < area.xMax(); ++x) {
                if (!mask(x, y))
                    continue;
                const Color32& texel = r0[cols[x].i0];
                // An opaque texel without a tint replaces the target pixel, which is what Over
                // would give.
                if (t.identity && texel.a == 255)
                    d[x] = texel;
                else
                    Over(d[x], t.Apply(Premultiply(Load(texel))));
            }
        }
        return;
    }

    // Bilinear, separably: the two source rows blended once per output row into a buffer, then each pixel's
    // two taps gathered and blended with per-byte weights computed once per call.
    const size_t width = static_cast<size_t>(area.width);
    // Number of texels between the outermost taps, both included; only this part of each source
    // row is prepared.
    const size_t span = static_cast<size_t>(colMax - colMin + 1);
    scratch_.resize(span + 3 * width + width);
    // The pointers divide scratch_ into the blended source row and the left, right and output
    // rows. They are taken after the resize, which may move the memory.
    uint32_t* buffer = scratch_.data();
    uint32_t* left = buffer + span;
    uint32_t* right = left + width;
    uint32_t* out = right + width;
    weights_.resize(width * 4);
    for (size_t i = 0; i < width; ++i) {
        // The taps now count from colMin, matching the buffer, whose first entry is texel colMin.
        columns_[i].i0 -= colMin;
        columns_[i].i1 -= colMin;
        // The weight is repeated for all four bytes of a pixel, as LerpRowsWeighted expects.
        for (int c = 0; c < 4; ++c)
            weights_[4 * i + static_cast<size_t>(c)] = static_cast<uint16_t>(columns_[i].f);
    }
    for (int y = area.y; y < area.yMax(); ++y) {
        Tap row;
        MakeTap(src.y + (y + 0.5 - dst.y) * scaleY, filter, ys, row.i0, row.i1, row.f);
        const Color32* r0 = texture.Row(row.i0) + colMin;
        const Color32* r1 = texture.Row(row.i1) + colMin;
        // The second row matters only when it has a weight. Opaque rows can skip premultiplying,
        // because multiplying by 255 / 255 changes nothing.
        const bool opaque = AllOpaque(r0, span) && (row.f == 0 || AllOpaque(r1, span));
        if (row.f == 0 && opaque) {
            // One opaque source row is used unchanged, so it is a plain copy.
            std::memcpy(buffer, r0, span * sizeof(uint32_t));
        } else if (row.f == 0) {
            for (size_t i = 0; i < span; ++i)
                buffer[i] = Premultiply(Load(r0[i]));
        } else if (opaque) {
            LerpRows(r0, r1, buffer, span, row.f);  // opaque texels are their own premultiplied form
        } else {
            for (size_t i = 0; i < span; ++i)
                buffer[i] = LerpPixel(Premultiply(Load(r0[i])), Premultiply(Load(r1[i])), row.f);
        }
        // Collects each pixel's two texels into contiguous rows so the blend below needs no
        // indexed access.
        for (size_t i = 0; i < width; ++i) {
            left[i] = buffer[columns_[i].i0];
            right[i] = buffer[columns_[i].i1];
        }
        LerpRowsWeighted(left, right, weights_.data(), out, width);

        Color32* d = fb.Row(y) + area.x;
        // When every result is opaque and neither tint nor mask applies, premultiplied and
        // straight pixels are identical and the row can overwrite the target.
        if (unmasked && t.identity && AllOpaque(out, width)) {
            std::memcpy(static_cast<void*>(d), out, width * sizeof(uint32_t));
            continue;
        }
        // The mask is asked only here, after the whole row was computed, so it affects the
        // blending but not the sampling.
        for (size_t i = 0; i < width; ++i)
            if (mask(area.x + static_cast<int>(i), y))
                Over(d[i], t.Apply(out[i]));
    }
}

void Raster::BlitRotated(const Texture& texture, Rect src, Rect dst, Color tint, FilterMode filter, float alpha,
                         Rotation rotation)
{
    // The rotated path has the same early exits as Blit, but it needs its own dst test because it
    // divides by the dst size without calling CoveredPixels.
    if (texture.width() == 0 || texture.height() == 0 || src.width == 0 || src.height == 0)
        return;
    Normalise(src, dst);
    if (dst.width <= 0 || dst.height <= 0)
        return;
    const Tint t = MakeTint(tint, alpha);
    if (t.a == 0)
        return;

    const double radians = static_cast<double>(rotation.degrees) * 3.14159265358979323846 / 180.0;
    // Quarter turns must map pixel centres onto texel centres exactly.
    auto snap = [](double v) {
        // The cosine of 90 degrees comes out near 6e-17 instead of 0, which could push a sample
        // across a texel border.
        if (std::fabs(v) < 1e-12)
            return 0.0;
        if (std::fabs(std::fabs(v) - 1) < 1e-12)
            return std::copysign(1.0, v);
        return v;
    };
    const double c = snap(std::cos(radians)), s = snap(std::sin(radians));
    const double px = rotation.pivot.x, py = rotation.pivot.y;

    // Bounding box of the turned rect.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    const double cornersX[4] = {dst.x, dst.xMax(), dst.xMax(), dst.x};
    const double cornersY[4] = {dst.y, dst.y, dst.yMax(), dst.yMax()};
    // Turns each corner about the pivot. At 90 degrees an offset of (1, 0) becomes (0, 1), so
    // positive angles turn from the x axis towards the y axis.
    for (int k = 0; k < 4; ++k) {
        const double dx = cornersX[k] - px, dy = cornersY[k] - py;
        const double x = px + c * dx - s * dy, y = py + s * dx + c * dy;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Rounded outwards, so the box may hold pixels that the rect does not cover; the test in the
    // loop removes them.
    const int bx = ToPixel(std::floor(minX)), by = ToPixel(std::floor(minY));
    const RectInt area = Intersect({bx, by, ToPixel(std::ceil(maxX)) - bx, ToPixel(std::ceil(maxY)) - by}, Clip());
    if (area.Empty())
        return;

    const Span xs = TexelSpan(src.x, src.width, texture.width());
    const Span ys = TexelSpan(src.y, src.height, texture.height());
    const double scaleX = static_cast<double>(src.width) / dst.width;
    const double scaleY = static_cast<double>(src.height) / dst.height;
    Texture& fb = *target_;
    for (int y = area.y; y < area.yMax(); ++y) {
        Color32* d = fb.Row(y);
        const double dy = y + 0.5 - py;
        for (int x = area.x; x < area.xMax(); ++x) {
            const double dx = x + 0.5 - px;
            // Back into the unturned rect.
            const double qx = px + c * dx + s * dy, qy = py - s * dx + c * dy;
            // Low edges are included and high edges excluded, the same rule as in CoveredPixels.
            if (qx < dst.x || qx >= dst.xMax() || qy < dst.y || qy >= dst.yMax())
                continue;
            int x0, x1, y0, y1;
            uint32_t fx, fy;
            MakeTap(src.x + (qx - dst.x) * scaleX, filter, xs, x0, x1, fx);
            MakeTap(src.y + (qy - dst.y) * scaleY, filter, ys, y0, y1, fy);
            const Color32* r0 = texture.Row(y0);
            const uint32_t p = filter == FilterMode::Point
                                   ? Premultiply(Load(r0[x0]))
                                   : Bilinear(r0[x0], r0[x1], texture.Row(y1)[x0], texture.Row(y1)[x1], fx, fy);
            Over(d[x], t.Apply(p));
        }
    }
}

void Raster::DrawSliced(const Sprite& sprite, Rect dst, Color tint, FilterMode filter, float alpha, float borderScale)
{
    // A sprite without a texture draws nothing, and mirrored or empty targets are ignored.
    if (!sprite.texture || dst.width <= 0 || dst.height <= 0)
        return;
    const RectInt& r = sprite.rect;
    // The border holds left, bottom, right and top in x, y, z and w; negative values count as 0.
    const float left = std::max(0.0f, sprite.border.x), bottom = std::max(0.0f, sprite.border.y);
    const float right = std::max(0.0f, sprite.border.z), top = std::max(0.0f, sprite.border.w);
    // Only the target borders are scaled. The source borders stay in texels, so a scale of 2 draws
    // the corners twice as large.
    float dl = left * borderScale, dr = right * borderScale, db = bottom * borderScale, dt = top * borderScale;
    // Borders that do not fit shrink in proportion: 30 and 10 in a width of 20 become 15 and 5,
    // and the middle column disappears.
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
    // Four cut positions per axis, in the source and in the target, bound the three columns and
    // three rows.
    const float sx[4] = {static_cast<float>(r.x), r.x + left, r.xMax() - right, static_cast<float>(r.xMax())};
    const float sy[4] = {static_cast<float>(r.y), r.y + bottom, r.yMax() - top, static_cast<float>(r.yMax())};
    const float dx[4] = {dst.x, dst.x + dl, dst.xMax() - dr, dst.xMax()};
    const float dy[4] = {dst.y, dst.y + db, dst.yMax() - dt, dst.yMax()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            const Rect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            // Skips absent borders and a vanished middle. A source middle that is negative because
            // its borders overlap is skipped too, as Blit would draw it mirrored.
            if (s.width > 0 && s.height > 0 && d.width > 0 && d.height > 0)
                Blit(*sprite.texture, s, d, tint, filter, alpha, NoMask{});
        }
    }
}

void Raster::DrawFilled(const Sprite* sprite, Rect dst, Color tint, FilterMode filter, const FillSettings& fill,
                        float alpha)
{
    // An amount outside 0..1 is clamped, and 0 draws nothing.
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount <= 0 || dst.width <= 0 || dst.height <= 0)
        return;
    // Without a sprite the white texel is stretched over dst, so the tint alone gives the colour.
    const bool textured = sprite && sprite->texture;
    const Texture& texture = textured ? *sprite->texture : WhiteTexel();
    Rect src = textured ? sprite->rect.ToRect() : Rect{0, 0, 1, 1};

    switch (fill.method) {
    case FillMethod::Horizontal: {
        // Source and target are cut by the same share, so the image is revealed and not squeezed.
        // With width 100, amount 0.3 and origin 1, x moves by 70 and the right 30 remain.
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
        // The same along y, where origin 1 keeps the upper part because y grows upwards.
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
        // A full circle needs no mask, so Blit can use its copying paths.
        if (amount >= 1) {
            Blit(texture, src, dst, tint, filter, alpha, NoMask{});
            return;
        }
        // The sweep is measured in the rect's normalised space, so it passes the corners at each eighth.
        static constexpr float startAngles[4] = {-90, 0, 90, 180};
        // Origins 0 to 3 start at the bottom, right, top and left, in degrees as atan2 counts
        // them; other values are clamped to this range.
        const float start = startAngles[std::clamp(fill.origin, 0, 3)];
        const float limit = amount * 360.0f;
        const Vec2 centre = dst.center();
        const float invW = 1.0f / dst.width, invH = 1.0f / dst.height;
        const bool clockwise = fill.clockwise;
        auto inside = [=](int x, int y) {
            const float vx = (x + 0.5f - centre.x) * invW, vy = (y + 0.5f - centre.y) * invH;
            const float angle = std::atan2(vy, vx) * (180.0f / 3.14159265f);
            // Distance from the start in the fill direction. Starting at the top and going
            // clockwise, a pixel straight to the right has 90 - 0 = 90 degrees, which is drawn at
            // amount 0.5 but not at 0.25, since the limit itself is excluded.
            float sweep = clockwise ? start - angle : angle - start;
            sweep = std::fmod(sweep, 360.0f);
            // fmod keeps the sign of its first argument, so negative distances are moved into
            // 0..360.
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
    // Whole-pixel origins keep the glyph bitmaps aligned with the target, so no resampling is
    // needed.
    const float baseX = std::round(origin.x), baseY = std::round(origin.y);
    for (const LayoutChar& c : layout.Characters()) {
        if (!c.visible)
            continue;
        if (c.icon >= 0) {
            // An icon with a bad index or without a texture is left out, but its character is not
            // drawn as a glyph either.
            if (c.icon < static_cast<int>(icons.size()) && icons[static_cast<size_t>(c.icon)].texture) {
                const Sprite& icon = icons[static_cast<size_t>(c.icon)];
                Rect r = layout.IconRect(c);
                r.x += baseX;
                r.y += baseY;
                // Icons keep their own colours; only the alpha of the character colour applies.
                Blit(*icon.texture, icon.rect.ToRect(), r, Color(1, 1, 1, c.color.a), FilterMode::Bilinear, alpha,
                     NoMask{});
            }
            continue;
        }
        const Glyph& g = font.GetGlyph(c.codepoint, px, c.bold);
        // Glyphs without a bitmap, such as a space, have nothing to blend.
        if (g.width == 0 || g.height == 0)
            continue;
        const uint32_t color = SolidColor(c.color, alpha);
        if ((color >> 24) == 0)
            continue;
        const int left = static_cast<int>(baseX + std::round(c.position.x)) + g.left;
        // With the baseline at y = 20 and g.top = 10 the bitmap's first row lands on y = 29, and
        // later rows go down from there.
        const int topRow = static_cast<int>(baseY + std::round(c.position.y)) + g.top - 1;
        // Bitmap row k (top-down) lands on framebuffer row topRow - k.
        const int x0 = std::max(left, clip.x), x1 = std::min(left + g.width, clip.xMax());
        // Limits the bitmap rows to the clip. With topRow = 29 and clip rows ending at 24, the
        // first 5 bitmap rows are skipped. A glyph fully outside gives an empty range.
        const int kFirst = std::max(0, topRow - (clip.yMax() - 1)), kLast = std::min(g.height - 1, topRow - clip.y);
        for (int k = kFirst; k <= kLast; ++k) {
            const uint8_t* cov = g.coverage.data() + static_cast<size_t>(k) * g.width;
            Color32* d = fb.Row(topRow - k);
            // Coverage scales all four channels of the premultiplied colour, so the result is
            // still premultiplied for Over; 0 is skipped and 255 needs no multiply.
            for (int x = x0; x < x1; ++x)
                if (const uint32_t v = cov[x - left])
                    Over(d[x], v == 255 ? color : MulPixel(color, v));
        }
    }

    // Underlines run under each underlined character up to the last visible one of its line.
    const FontMetrics& m = layout.Metrics();
    const auto& chars = layout.Characters();
    for (const LayoutLine& line : layout.Lines()) {
        // Stays -1 if the line has no visible character, and then no underline is drawn.
        int last = -1;
        for (int i = line.first; i < line.first + line.count; ++i)
            if (chars[static_cast<size_t>(i)].visible)
                last = i;
        // Invisible characters before the last visible one are not skipped, so an underline
        // continues across the spaces between words.
        for (int i = line.first; i <= last; ++i) {
            const LayoutChar& c = chars[static_cast<size_t>(i)];
            if (!c.underline || c.advance <= 0)
                continue;
            // The position is the middle of the line, so half the thickness is subtracted to get
            // the rect's lower edge: -2 with thickness 1 starts 2.5 below the baseline.
            const float y = baseY + std::round(c.position.y) + m.underlinePosition - m.underlineThickness / 2;
            FillRect({baseX + c.position.x, y, c.advance, m.underlineThickness}, c.color, alpha);
        }
    }
}

} // namespace engine
