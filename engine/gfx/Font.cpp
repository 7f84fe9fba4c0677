/*
 * Loads a regular and an optional bold face through FreeType and turns characters into 8-bit
 * coverage bitmaps. GetGlyph looks in a cache keyed by character, size and weight, and renders
 * only on a miss. Rendering falls back from the bold face to emboldened regular, and finally to a
 * drawn box, so a lookup yields a glyph even when the font has none. The faces carry a current
 * size and one glyph slot that each render overwrites, so results are copied out before the next
 * one.
 */
#include "engine/gfx/Font.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

namespace engine {

// Owns the FreeType handles and the glyph cache. A null handle means it was not opened, which lets
// the destructor clean up after a load that failed halfway.
struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face regular = nullptr;
    FT_Face bold = nullptr;  // null: embolden the regular outlines
    int regularSize = 0;
    int boldSize = 0;
    std::unordered_map<uint64_t, Glyph> cache;

    ~Impl()
    {
        // Faces go before the library, because FT_Done_FreeType also frees any face still open and
        // would leave these pointers dangling.
        if (bold)
            FT_Done_Face(bold);
        if (regular)
            FT_Done_Face(regular);
        if (library)
            FT_Done_FreeType(library);
    }

    // Packs the three values into separate bit ranges. Code points up to 0x10FFFF fit in the low
    // 21 bits, the size starts at bit 21 (512 at most, so 10 bits), and the weight is bit 40.
    static uint64_t Key(char32_t cp, int size, bool isBold)
    {
        return static_cast<uint64_t>(cp) | (static_cast<uint64_t>(size) << 21) | (static_cast<uint64_t>(isBold) << 40);
    }

    bool SetSize(FT_Face face, int size)
    {
        // Remembers the last size of each face to skip needless FreeType calls. The initial 0
        // matches no real request, since GetGlyph clamps sizes to at least 1.
        int& current = face == bold ? boldSize : regularSize;
        if (current == size)
            return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0)
            return false;
        current = size;
        return true;
    }

    // Draws a hollow rectangle standing on the baseline, sized in proportion to the text. At size
    // 20 it is 10 wide and 14 high with a 1-pixel border, and advances 10 + 2 * 1 = 12. The
    // minimum width and height leave a hole in the middle even at tiny sizes.
    static Glyph MissingBox(int size)
    {
        Glyph g;
        g.missing = true;
        g.width = std::max(3, static_cast<int>(std::lround(size * 0.5f)));
        g.height = std::max(4, static_cast<int>(std::lround(size * 0.7f)));
        const int line = std::max(1, static_cast<int>(std::lround(size / 14.0f)));
        g.left = std::max(1, static_cast<int>(std::lround(size * 0.06f)));
        g.top = g.height;
        g.advance = static_cast<float>(g.width + 2 * g.left);
        g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (x < line || y < line || x >= g.width - line || y >= g.height - line)
                    g.coverage[static_cast<size_t>(y) * g.width + x] = 255;
        return g;
    }

    Glyph Render(char32_t cp, int size, bool wantBold)
    {
        FT_Face face = wantBold && bold ? bold : regular;
        FT_UInt index = FT_Get_Char_Index(face, cp);
        // Index 0 is FreeType's answer for a character the face does not have.
        if (index == 0 && face != regular) {
            face = regular;  // the bold face lacks it; regular (emboldened) beats a box
            index = FT_Get_Char_Index(face, cp);
        }
        if (index == 0 || !SetSize(face, size))
            return MissingBox(size);
        if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0)
            return MissingBox(size);
        FT_GlyphSlot slot = face->glyph;
        // Must come before rendering, while the slot still holds an outline to thicken. A real
        // bold face is left as it is.
        if (wantBold && face == regular)
            FT_GlyphSlot_Embolden(slot);
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return MissingBox(size);

        Glyph g;
        const FT_Bitmap& bitmap = slot->bitmap;
        g.width = static_cast<int>(bitmap.width);
        g.height = static_cast<int>(bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // FreeType gives the advance in 1/64 pixel: 640 means 10 pixels.
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y) {
            // Rows are copied one at a time because the source pitch may include padding, while
            // coverage is packed at exactly width bytes per row.
            const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            uint8_t* dst = g.coverage.data() + static_cast<size_t>(y) * g.width;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
                std::memcpy(dst, src, static_cast<size_t>(g.width));
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Eight pixels share a byte, leftmost in the highest bit: x = 10 tests 0x20 in
                // byte 1.
                for (int x = 0; x < g.width; ++x)
                    dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else {
                // Stretches fewer grey levels to 0..255: with 4 levels, 2 becomes 2 * 255 / 3 =
                // 170. The minimum of 2 avoids dividing by zero.
                const int grays = std::max(2, static_cast<int>(bitmap.num_grays));
                for (int x = 0; x < g.width; ++x)
                    dst[x] = static_cast<uint8_t>(src[x] * 255 / (grays - 1));
            }
        }
        return g;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl type to delete it.
Font::~Font() = default;

Result<std::shared_ptr<Font>> Font::Load(const std::filesystem::path& regular, const std::filesystem::path& bold)
{
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) {
        impl->library = nullptr;
        Log::Error("Font: FreeType failed to start");
        return Fail("FreeType failed to start");
    }
    if (FT_New_Face(impl->library, regular.c_str(), 0, &impl->regular) != 0) {
        impl->regular = nullptr;
        Log::Error("Font: cannot open " + regular.string());
        return Fail("cannot open font " + regular.string());
    }
    // Unlike the regular face, a missing bold face is not fatal: it stays null and Render
    // emboldens regular instead.
    if (!bold.empty() && FT_New_Face(impl->library, bold.c_str(), 0, &impl->bold) != 0) {
        impl->bold = nullptr;
        Log::Warning("Font: cannot open " + bold.string() + ", bold text is emboldened regular");
    }
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

std::shared_ptr<Font> Font::Default()
{
    // Loaded once, on the first call. A failure is remembered too, so later calls return null
    // without trying again.
    static std::shared_ptr<Font> font = [] {
        auto loaded = Load(kDejaVuSans, kDejaVuSansBold);
        return loaded ? std::move(loaded).value() : nullptr;
    }();
    return font;
}

const Glyph& Font::GetGlyph(char32_t codepoint, int pixelSize, bool bold)
{
    // Clamped before the key is built, so sizes 0 and 1 share one entry and the size stays within
    // its bits.
    pixelSize = std::clamp(pixelSize, 1, 512);
    const uint64_t key = Impl::Key(codepoint, pixelSize, bold);
    auto it = impl_->cache.find(key);
    // Missing boxes are cached like other glyphs. Growing an unordered_map does not move its
    // elements, so references returned earlier stay valid.
    if (it == impl_->cache.end())
        it = impl_->cache.emplace(key, impl_->Render(codepoint, pixelSize, bold)).first;
    return it->second;
}

FontMetrics Font::Metrics(int pixelSize) const
{
    pixelSize = std::clamp(pixelSize, 1, 512);
    const FT_Face face = impl_->regular;
    // Face metrics are in font units; with 2048 units per em, size 16 scales them by 1/128. They
    // come from the regular face, so bold text shares its line layout.
    const float scale = static_cast<float>(pixelSize) / static_cast<float>(face->units_per_EM);
    FontMetrics m;
    m.ascender = face->ascender * scale;
    m.descender = face->descender * scale;
    // The descender is normally negative, so subtracting it gives the full glyph extent, which the
    // line height may not fall below.
    m.lineHeight = std::max(static_cast<float>(face->height) * scale, m.ascender - m.descender);
    m.underlinePosition = face->underline_position * scale;
    m.underlineThickness = std::max(1.0f, std::round(face->underline_thickness * scale));
    return m;
}

// Asks the regular face only; a character found just in the bold face reports false.
bool Font::HasCharacter(char32_t codepoint) const { return FT_Get_Char_Index(impl_->regular, codepoint) != 0; }

size_t Font::CachedGlyphCount() const { return impl_->cache.size(); }

} // namespace engine
