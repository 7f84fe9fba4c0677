#include "game/drawing/FillRunEncoder.h"

#include "game/drawing/DrawingDocumentWriter.h"
#include "game/drawing/FloodFill.h"

#include "engine/json/JsonView.h"

#include <bit>
#include <cstring>
#include <string>

namespace quillora {

namespace {

using engine::Color32;

uint32_t Rgb(Color32 c)
{
    uint32_t v;
    std::memcpy(&v, &c, sizeof v);
    return v & 0x00FFFFFFu;  // R, G, B are the low three bytes on the little-endian targets we build for
}

static_assert(std::endian::native == std::endian::little, "Rgb() masks the alpha byte by position");

// Spans of one row, new ones starting only in [startFrom, startTo].
void RowSpansOf(const Color32* current, const Color32* before, int width, int startFrom, int startTo,
                std::vector<FillRunEncoder::Span>& out)
{
    int x = startFrom;
    while (x <= startTo) {
        if (Rgb(current[x]) == Rgb(before[x])) {
            ++x;
            continue;
        }
        const int first = x;
        const uint32_t colour = Rgb(current[x]);
        ++x;
        while (x < width && Rgb(current[x]) == colour)
            ++x;
        out.emplace_back(first, x - 1);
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
    RowSpans rows(static_cast<size_t>(height));
    const auto& before = fill.OldPixels();
    for (int y = fill.PaintedRowMin(); y <= fill.PaintedRowMax(); ++y) {
        const int from = fill.PaintedColumnMin(y), to = fill.PaintedColumnMax(y);
        if (from > to)
            continue;
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width);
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
    if (haveGroup)
        write(group);
    return runs;
}

bool FillRunEncoder::IsSameFilledPoints(const engine::Json& a, const engine::Json& b)
{
    const engine::JsonView va(a), vb(b);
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
