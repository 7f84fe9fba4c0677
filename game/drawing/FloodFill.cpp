#include "game/drawing/FloodFill.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quillora {

namespace {

using engine::Color32;

uint32_t Packed(Color32 c)
{
    uint32_t v;
    std::memcpy(&v, &c, sizeof v);
    return v;
}

// The fill's pixel test against the seed, on a pixel's value before the fill.
struct Qualifier {
    Color32 seed;
    uint32_t seedPacked;
    bool stopAtMagic;

    explicit Qualifier(Color32 s) : seed(s), seedPacked(Packed(s)), stopAtMagic(s.a != 254) {}

    bool operator()(Color32 p) const
    {
        if (Packed(p) == seedPacked)
            return true;
        if (stopAtMagic && p.a == 254)
            return false;
        return FloodFill::CompareThreshold(p.r, seed.r) && FloodFill::CompareThreshold(p.g, seed.g) &&
               FloodFill::CompareThreshold(p.b, seed.b) && FloodFill::CompareThreshold(p.a, seed.a);
    }
};

} // namespace

bool FloodFill::Fill(engine::Texture& canvas, int x, int y, Color32 paint)
{
    const auto pixels = canvas.Pixels();
    oldPixels_.assign(pixels.begin(), pixels.end());
    oldColorHex_.clear();
    if (canvas.Contains(x, y)) {
        const Color32 seed = canvas.GetPixel(x, y);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", seed.r, seed.g, seed.b);
        oldColorHex_ = hex;
    }
    return FillRegion(canvas, x, y, paint);
}

bool FloodFill::FillRegion(engine::Texture& canvas, int x, int y, Color32 paint)
{
    const int w = canvas.width(), h = canvas.height();
    const auto pixels = canvas.Pixels();
    rowMin_ = 0;
    rowMax_ = -1;
    columnMin_.assign(static_cast<size_t>(h), w);
    columnMax_.assign(static_cast<size_t>(h), -1);
    if (!canvas.Contains(x, y))
        return false;
    const Color32 seed = canvas.GetPixel(x, y);
    if (seed == paint)
        return false;

    const Qualifier qualifies(seed);
    visited_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    auto index = [w](int px, int py) { return static_cast<size_t>(py) * static_cast<size_t>(w) + px; };
    auto open = [&](int px, int py) { return !visited_[index(px, py)] && qualifies(pixels[index(px, py)]); };

    // Span filling: each popped seed grows into the longest run of open pixels on its row; the rows above and
    // below get one seed per run of open pixels under the span. Every pixel is tested before it is painted, so
    // the tests see the values from before the fill.
    size_t painted = 0;
    stack_.clear();
    stack_.push_back({x, y});
    while (!stack_.empty()) {
        const Seed s = stack_.back();
        stack_.pop_back();
        if (visited_[index(s.x, s.y)])
            continue;
        int left = s.x, right = s.x;
        while (left > 0 && open(left - 1, s.y))
            --left;
        while (right < w - 1 && open(right + 1, s.y))
            ++right;
        std::memset(&visited_[index(left, s.y)], 1, static_cast<size_t>(right - left + 1));
        std::fill(pixels.begin() + static_cast<ptrdiff_t>(index(left, s.y)),
                  pixels.begin() + static_cast<ptrdiff_t>(index(right, s.y)) + 1, paint);
        painted += static_cast<size_t>(right - left + 1);
        columnMin_[static_cast<size_t>(s.y)] = std::min(columnMin_[static_cast<size_t>(s.y)], left);
        columnMax_[static_cast<size_t>(s.y)] = std::max(columnMax_[static_cast<size_t>(s.y)], right);
        for (int ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                const bool o = open(px, ny);
                if (o && !inRun)
                    stack_.push_back({px, ny});
                inRun = o;
            }
        }
    }

    // The region is the seed alone: it has no qualifying neighbour, so nothing is painted.
    if (painted <= 1) {
        pixels[index(x, y)] = seed;
        columnMin_[static_cast<size_t>(y)] = w;
        columnMax_[static_cast<size_t>(y)] = -1;
        return false;
    }
    for (int row = 0; row < h; ++row)
        if (columnMin_[static_cast<size_t>(row)] <= columnMax_[static_cast<size_t>(row)]) {
            if (rowMax_ < 0)
                rowMin_ = row;
            rowMax_ = row;
        }
    return true;
}

} // namespace quillora
