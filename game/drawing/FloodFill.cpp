#include "game/drawing/FloodFill.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

    // Bit i set when pixel i of the four qualifies.
    unsigned Mask4(const Color32* p) const
    {
#if defined(__SSE2__)
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i s = _mm_set1_epi32(static_cast<int>(seedPacked));
        const __m128i equal = _mm_cmpeq_epi32(v, s);
        if (_mm_movemask_epi8(equal) == 0xFFFF)
            return 0xF;
        const __m128i distance = _mm_or_si128(_mm_subs_epu8(v, s), _mm_subs_epu8(s, v));
        const __m128i near = _mm_cmpeq_epi8(_mm_subs_epu8(distance, _mm_set1_epi8(FloodFill::kThreshold)),
                                            _mm_setzero_si128());
        __m128i ok = _mm_cmpeq_epi32(near, _mm_set1_epi32(-1));
        if (stopAtMagic) {
            const __m128i alpha = _mm_and_si128(v, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
            ok = _mm_andnot_si128(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(static_cast<int>(0xFE000000u))), ok);
        }
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(ok)));
#else
        unsigned mask = 0;
        for (int i = 0; i < 4; ++i)
            mask |= (*this)(p[i]) ? 1u << i : 0u;
        return mask;
#endif
    }

    // The first x in [from, end) whose pixel does (want = true) or does not (want = false) qualify; end if none.
    int Scan(const Color32* row, int from, int end, bool want) const
    {
        int x = from;
#if defined(__SSE2__)
        // Looking for the end of a run: skip whole stretches of the seed colour itself, sixteen pixels at a time.
        if (!want) {
            const __m128i s = _mm_set1_epi32(static_cast<int>(seedPacked));
            for (; x + 16 <= end; x += 16) {
                const auto* q = reinterpret_cast<const __m128i*>(row + x);
                const __m128i all = _mm_and_si128(
                    _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(q), s), _mm_cmpeq_epi32(_mm_loadu_si128(q + 1), s)),
                    _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(q + 2), s), _mm_cmpeq_epi32(_mm_loadu_si128(q + 3), s)));
                if (_mm_movemask_epi8(all) != 0xFFFF)
                    break;
            }
        }
#endif
        for (; x + 4 <= end; x += 4) {
            const unsigned mask = want ? Mask4(row + x) : ~Mask4(row + x) & 0xFu;
            if (mask)
                return x + std::countr_zero(mask);
        }
        for (; x < end; ++x)
            if ((*this)(row[x]) == want)
                return x;
        return end;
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
    const uint32_t paintPacked = Packed(paint);
    size_t painted = 0;
    auto paintRun = [&](int row, int from, int to) {
        auto* line = reinterpret_cast<uint32_t*>(canvas.Row(row));
        std::fill(line + from, line + to + 1, paintPacked);
        painted += static_cast<size_t>(to - from + 1);
        columnMin_[static_cast<size_t>(row)] = std::min(columnMin_[static_cast<size_t>(row)], from);
        columnMax_[static_cast<size_t>(row)] = std::max(columnMax_[static_cast<size_t>(row)], to);
    };

    if (!qualifies(paint)) {
        // Painted pixels no longer qualify, so the pixels themselves tell what is left to fill. Each entry names a
        // row, the columns of the run it was reached from and the direction it was reached in; its runs are
        // filled whole, the next row in the same direction is queued under each, and the row behind only where
        // a run reaches past the columns it came from.
        using Entry = SpanEntry;
        std::vector<Entry>& entries = entries_;
        entries.clear();
        const Color32* seedRow = canvas.Row(y);
        int left = x, right = qualifies.Scan(seedRow, x, w, false) - 1;
        while (left > 0 && qualifies(seedRow[left - 1]))
            --left;
        paintRun(y, left, right);
        entries.push_back({y + 1, left, right, 1});
        entries.push_back({y - 1, left, right, -1});
        while (!entries.empty()) {
            const Entry e = entries.back();
            entries.pop_back();
            if (e.y < 0 || e.y >= h)
                continue;
            const Color32* row = canvas.Row(e.y);
            int px = qualifies.Scan(row, e.left, e.right + 1, true);
            while (px <= e.right) {
                int from = px;
                if (from == e.left)
                    while (from > 0 && qualifies(row[from - 1]))
                        --from;
                const int to = qualifies.Scan(row, px, w, false) - 1;
                paintRun(e.y, from, to);
                entries.push_back({e.y + e.dy, from, to, e.dy});
                if (from < e.left - 1)
                    entries.push_back({e.y - e.dy, from, e.left - 2, -e.dy});
                if (to > e.right + 1)
                    entries.push_back({e.y - e.dy, e.right + 2, to, -e.dy});
                px = to + 2 <= e.right ? qualifies.Scan(row, to + 2, e.right + 1, true) : e.right + 1;
            }
        }
    } else {
        // The paint itself qualifies: painted pixels must be told apart by a visited mask.
        visited_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        auto index = [w](int px, int py) { return static_cast<size_t>(py) * static_cast<size_t>(w) + px; };
        auto open = [&](int px, int py) { return !visited_[index(px, py)] && qualifies(pixels[index(px, py)]); };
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
            paintRun(s.y, left, right);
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
    }

    // The region is the seed alone: it has no qualifying neighbour, so nothing is painted.
    if (painted <= 1) {
        canvas.Row(y)[x] = seed;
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
