#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

// A rasterised glyph: 8-bit coverage, rows top-down, placed relative to the pen on the baseline.
struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;  // pen x to the bitmap's left column
    int top = 0;   // baseline up to the bitmap's top row
    float advance = 0;
    bool missing = false;  // the font has no such character; the bitmap is a hollow box
    std::vector<uint8_t> coverage;
};

// Vertical metrics at one pixel size, in pixels, y up from the baseline (descender and underline below are
// negative).
struct FontMetrics {
    float ascender = 0;
    float descender = 0;
    float lineHeight = 0;
    float underlinePosition = 0;
    float underlineThickness = 1;
};

// A regular and a bold face through FreeType, with a glyph cache keyed by (code point, pixel size, bold).
// A character neither face has draws as a box. Without a bold file the regular outlines are emboldened.
class Font {
public:
    static constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Fails (and logs) when the regular face cannot be opened; an empty bold path means synthetic bold.
    static Result<std::shared_ptr<Font>> Load(const std::filesystem::path& regular, const std::filesystem::path& bold);
    // DejaVu Sans, loaded on first use; null (logged once) when the font files are missing.
    static std::shared_ptr<Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // pixelSize is clamped to 1..512. The reference stays valid for the font's lifetime.
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize, bool bold);
    FontMetrics Metrics(int pixelSize) const;
    bool HasCharacter(char32_t codepoint) const;
    size_t CachedGlyphCount() const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
