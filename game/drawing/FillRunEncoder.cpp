/*
 * Turns the pixels a fill changed into a compact JSON object of row runs. GetFilledPoints compares
 * the picture with its earlier pixels and yields, for each pixel row, spans of a single colour;
 * Encode converts them to pad units and merges adjoining rows with equal text under one key. The
 * FloodFill overload looks for changes only within the painted bounds of each row. Alpha plays no
 * part in the comparison, and the colour itself is not written to the result.
 */
#include "game/drawing/FillRunEncoder.h"

#include "game/drawing/DrawingDocumentWriter.h"
#include "game/drawing/FloodFill.h"

#include "engine/json/JsonView.h"

#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillora {

namespace {

using engine::Color32;

uint32_t Rgb(Color32 c)
{
    // Copying the bytes reads the colour as an integer without breaking the aliasing rules.
    uint32_t v;
    std::memcpy(&v, &c, sizeof v);
    return v & 0x00FFFFFFu;  // R, G, B are the low three bytes on the little-endian targets we build for
}

static_assert(std::endian::native == std::endian::little, "Rgb() masks the alpha byte by position");

// The first x in [from, end) whose RGB differs between the two rows; end if none.
int FirstChanged(const Color32* current, const Color32* before, int from, int end)
{
    int x = from;
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    // Four pixels at a time while four are left, so no load passes end. The plain loop below takes
    // the remaining up to three, or the whole range without SSE2.
    for (; x + 4 <= end; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(current + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + x));
        const __m128i same = _mm_cmpeq_epi32(_mm_and_si128(_mm_xor_si128(a, b), rgb), _mm_setzero_si128());
        // The mask has one bit per equal pixel, so it is inverted to mark the differing ones. If
        // pixels 1 and 3 of the four differ, the bits are 1010 and the count of trailing zeros
        // gives 1, the leftmost.
        const unsigned differ = ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(same))) & 0xFu;
        if (differ)
            return x + std::countr_zero(differ);
    }
#endif
    for (; x < end; ++x)
        if (Rgb(current[x]) != Rgb(before[x]))
            return x;
    return end;
}

// The first x in [from, end) whose RGB is not colour; end if none.
int FirstOtherColour(const Color32* row, int from, int end, uint32_t colour)
{
    int x = from;
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF), want = _mm_set1_epi32(static_cast<int>(colour));
    for (; x + 4 <= end; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i same = _mm_cmpeq_epi32(_mm_and_si128(a, rgb), want);
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(same))) & 0xFu;
        if (other)
            return x + std::countr_zero(other);
    }
#endif
    for (; x < end; ++x)
        if (Rgb(row[x]) != colour)
            return x;
    return end;
}

// Spans of one row, new ones starting only in [startFrom, startTo].
void RowSpansOf(const Color32* current, const Color32* before, int width, int startFrom, int startTo,
                std::vector<FillRunEncoder::Span>& out)
{
    int x = FirstChanged(current, before, startFrom, startTo + 1);
    while (x <= startTo) {
        const int first = x;
        // A span starts at a changed pixel but runs on by colour alone, up to the row's width and
        // past startTo. If 2 to 4 turned red and 5 was red before, the span is 2 to 5. A changed
        // pixel of another colour starts a span of its own.
        x = FirstOtherColour(current, x + 1, width, Rgb(current[first]));
        out.emplace_back(first, x - 1);
        x = FirstChanged(current, before, x, startTo + 1);
    }
}

int PadUnits(int pixel, float factor) { return DrawingDocumentWriter::ToPadUnits(static_cast<float>(pixel), factor); }

} // namespace

FillRunEncoder::RowSpans FillRunEncoder::GetFilledPoints(std::span<const Color32> current,
                                                         std::span<const Color32> before, int width, int height)
{
    RowSpans rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width);
        RowSpansOf(current.data() + at, before.data() + at, width, 0, width - 1, rows[static_cast<size_t>(y)]);
    }
    return rows;
}

FillRunEncoder::RowSpans FillRunEncoder::GetFilledPoints(std::span<const Color32> current, const FloodFill& fill,
                                                         int width, int height)
{
    // Rows the fill did not paint stay as empty entries, because Encode takes the row number from
    // the position in this vector.
    RowSpans rows(static_cast<size_t>(height));
    const auto& before = fill.OldPixels();
    for (int y = fill.PaintedRowMin(); y <= fill.PaintedRowMax(); ++y) {
        const int from = fill.PaintedColumnMin(y), to = fill.PaintedColumnMax(y);
        if (from > to)
            continue;
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width);
        // The painted columns limit where a span may start, not where it ends, so the result can
        // reach into pixels of the same colour beside them.
        RowSpansOf(current.data() + at, before.data() + at, width, from, to, rows[static_cast<size_t>(y)]);
    }
    return rows;
}

engine::Json FillRunEncoder::Encode(const RowSpans& rows, float pointScalingFactor)
{
    engine::Json runs = engine::Json::object();
    struct Group {
        std::string value;
        int first = 0, last = 0;
    };
    bool haveGroup = false;
    Group group;
    auto writeSpanned = [&](const Group& g) {
        std::string key = std::to_string(g.first);
        key += '_';
        key += std::to_string(g.last);
        runs[key] = g.value;
    };
    auto write = [&](const Group& g) {
        if (g.first != g.last) {
            writeSpanned(g);
            return;
        }
        std::string key(1, '_');
        key += std::to_string(g.first);
        runs[key] = g.value;
    };

    int previous = -1;
    std::string value;
    for (size_t t = 0; t < rows.size(); ++t) {
        const int d = PadUnits(static_cast<int>(t), pointScalingFactor);
        // Several pixel rows may fall on one pad row; the first one with spans speaks for it and
        // the others are skipped. As previous moves only on a row with spans, an empty row does
        // not use up its pad row. Starting at -1 lets row 0 through.
        if (d <= previous || rows[t].empty())
            continue;
        value.clear();
        for (const Span& s : rows[t]) {
            if (!value.empty())
                value += ',';
            value += std::to_string(PadUnits(s.first, pointScalingFactor));
            value += '_';
            value += std::to_string(PadUnits(s.second, pointScalingFactor));
        }
        previous = d;
        if (!haveGroup) {
            group = {value, d, d};
            haveGroup = true;
            continue;
        }
        // Pad rows 3 and 4 with "0_9" and row 5 with "2_7" become "3_4": "0_9" and "_5": "2_7". If
        // "0_9" stands on rows 3 and 5 with nothing on 4, the gap splits it into "3_3" and "_5".
        if (value == group.value && d == group.last + 1) {
            group.last = d;
            continue;
        }
        // A one-row group that ends because the value changed is written "_a"; one that ends on a row gap keeps
        // the "a_a" form.
        if (value != group.value && group.first == group.last)
            write(group);
        else
            writeSpanned(group);
        group = {value, d, d};
    }
    // The loop writes a group only when the next one starts, so the last is still pending here.
    // With no filled row there is none, and the result is an empty object.
    if (haveGroup)
        write(group);
    return runs;
}

bool FillRunEncoder::IsSameFilledPoints(const engine::Json& a, const engine::Json& b)
{
    const engine::JsonView va(a), vb(b);
    // With equal counts, finding each key of a in b is enough to show that b has no extra ones.
    // The order of the keys does not matter.
    if (va.Count() != vb.Count())
        return false;
    for (const auto& [key, value] : va.Items()) {
        const engine::JsonView other = vb[key];
        if (other.IsNull() || other.Text() != value.Text())
            return false;
    }
    return true;
}

} // namespace quillora
