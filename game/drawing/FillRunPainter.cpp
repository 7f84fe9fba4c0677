#include "game/drawing/FillRunPainter.h"

#include "game/drawing/CanvasMath.h"
#include "game/drawing/FloodFill.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillora {

namespace {

using engine::Color32;

// Far above any canvas coordinate, far below overflow.
constexpr int64_t kNumberCeiling = int64_t{1} << 40;

// A non-empty run of decimal digits, saturated at the ceiling.
std::optional<int64_t> ParseNumber(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = std::min(n * 10 + (c - '0'), kNumberCeiling);
    }
    return n;
}

// "a_b" into its two numbers.
std::optional<std::pair<int64_t, int64_t>> ParsePair(std::string_view text)
{
    const size_t cut = text.find('_');
    if (cut == std::string_view::npos)
        return std::nullopt;
    auto a = ParseNumber(text.substr(0, cut));
    auto b = ParseNumber(text.substr(cut + 1));
    if (!a || !b)
        return std::nullopt;
    return std::pair{*a, *b};
}

struct Key {
    int64_t first = 0, last = 0;
    std::vector<std::pair<int64_t, int64_t>> spans;  // pad columns
    std::vector<std::pair<int, int>> columns;        // texture columns, merged; filled when first needed
    bool columnsReady = false;
};

engine::Result<std::vector<Key>> ParseRuns(const engine::Json& runs)
{
    if (!runs.is_object())
        return engine::Fail("fill runs are not an object");
    std::vector<Key> keys;
    keys.reserve(runs.size());
    for (auto it = runs.begin(); it != runs.end(); ++it) {
        Key key;
        const std::string& name = it.key();
        if (!name.empty() && name[0] == '_') {
            auto row = ParseNumber(std::string_view(name).substr(1));
            if (!row)
                return engine::Fail("bad fill row key \"" + name + "\"");
            key.first = key.last = *row;
        } else {
            auto rows = ParsePair(name);
            if (!rows)
                return engine::Fail("bad fill row key \"" + name + "\"");
            key.first = rows->first;
            key.last = rows->second;
        }
        if (!it.value().is_string())
            return engine::Fail("fill spans of \"" + name + "\" are not text");
        std::string_view value = it.value().get_ref<const std::string&>();
        while (true) {
            const size_t comma = value.find(',');
            auto span = ParsePair(value.substr(0, comma));
            if (!span)
                return engine::Fail("bad fill spans of \"" + name + "\"");
            key.spans.push_back(*span);
            if (comma == std::string_view::npos)
                break;
            value.remove_prefix(comma + 1);
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

int64_t Scaled(float k, int64_t padUnits) { return CanvasMath::RoundHalfEvenToInt(k * static_cast<float>(padUnits)); }

// The texture columns a key's spans reach, widened by the margin, cut to the canvas and merged.
const std::vector<std::pair<int, int>>& ColumnsOf(Key& key, float k, int width)
{
    if (key.columnsReady)
        return key.columns;
    std::vector<std::pair<int, int>> raw;
    for (auto [x1, x2] : key.spans) {
        const int64_t from = std::max<int64_t>(Scaled(k, x1) - 5, 0);
        const int64_t to = std::min<int64_t>(Scaled(k, x2) + 5, width - 1);
        if (from <= to)
            raw.emplace_back(static_cast<int>(from), static_cast<int>(to));
    }
    std::sort(raw.begin(), raw.end());
    for (auto span : raw) {
        if (!key.columns.empty() && span.first <= key.columns.back().second + 1)
            key.columns.back().second = std::max(key.columns.back().second, span.second);
        else
            key.columns.push_back(span);
    }
    key.columnsReady = true;
    return key.columns;
}

} // namespace

bool FillRunPainter::Matches(Color32 pixel, Color32 oldColor)
{
    return FloodFill::CompareThreshold(pixel.r, oldColor.r) && FloodFill::CompareThreshold(pixel.g, oldColor.g) &&
           FloodFill::CompareThreshold(pixel.b, oldColor.b);
}

engine::Result<void> FillRunPainter::Paint(engine::Texture& canvas, const engine::Json& runs, Color32 oldColor,
                                           Color32 paint, float k)
{
    if (!std::isfinite(k) || k <= 0)
        return engine::Fail("fill scale is not a positive number");
    auto parsed = ParseRuns(runs);
    if (!parsed)
        return engine::Fail(parsed.error());
    std::vector<Key>& keys = *parsed;
    const int width = canvas.width(), height = canvas.height();
    if (keys.empty() || width <= 0 || height <= 0)
        return engine::Ok();

    // A pad row r lands on texture row round(k·r); beyond this row even the lowest widened row is off the canvas,
    // and rows are met in ascending order, so nothing beyond it can paint or change how lower rows paint.
    const double bound = std::floor((height + 5.0) / static_cast<double>(k)) + 2.0;
    const int64_t lastRow = static_cast<int64_t>(std::min(bound, static_cast<double>(kMaxPadRow)));

    // Row -> the last key that names it. Keys are taken from the last one back, each claiming only rows no later
    // key claimed; next[] skips claimed rows, so overlapping keys cost no more than the rows themselves.
    std::vector<int> owner(static_cast<size_t>(lastRow + 1), -1);
    std::vector<int64_t> next(static_cast<size_t>(lastRow + 2));
    for (int64_t r = 0; r <= lastRow + 1; ++r)
        next[static_cast<size_t>(r)] = r;
    auto findFree = [&](int64_t r) {
        int64_t root = r;
        while (next[static_cast<size_t>(root)] != root)
            root = next[static_cast<size_t>(root)];
        while (next[static_cast<size_t>(r)] != root) {
            const int64_t up = next[static_cast<size_t>(r)];
            next[static_cast<size_t>(r)] = root;
            r = up;
        }
        return root;
    };
    for (size_t i = keys.size(); i-- > 0;) {
        const int64_t from = keys[i].first, to = std::min(keys[i].last, lastRow);
        for (int64_t r = from <= lastRow ? findFree(from) : lastRow + 1; r <= to; r = findFree(r)) {
            owner[static_cast<size_t>(r)] = static_cast<int>(i);
            next[static_cast<size_t>(r)] = r + 1;
        }
    }

    int64_t lastPainted = -1, previous = -100;
    std::optional<int64_t> firstRow;
    bool bridging = false;
    for (int64_t r = 0; r <= lastRow; ++r) {
        const int keyIndex = owner[static_cast<size_t>(r)];
        if (keyIndex < 0)
            continue;
        const int64_t f = Scaled(k, r);
        if (firstRow && r == *firstRow + 1)
            bridging = true;
        if (!firstRow)
            firstRow = r;
        if (f <= lastPainted) {
            previous = f;
            continue;
        }
        const int64_t i0 = std::max<int64_t>(f - 5, 0), i1 = std::min<int64_t>(f + 5, height - 1);
        if (i0 > i1) {
            previous = f;
            continue;
        }
        lastPainted = f;
        // Rows i0..i1 each paint themselves, or, while bridging, every row from just above the previous recorded
        // row up to themselves: together one band of rows.
        int64_t bandFrom = i0;
        if (bridging && i1 > previous + 1)
            bandFrom = std::min(i0, std::max<int64_t>(previous + 1, 0));
        const auto& columns = ColumnsOf(keys[static_cast<size_t>(keyIndex)], k, width);
        for (int64_t y = bandFrom; y <= i1; ++y) {
            Color32* row = canvas.Row(static_cast<int>(y));
            for (auto [from, to] : columns)
                for (int x = from; x <= to; ++x)
                    if (Matches(row[x], oldColor))
                        row[x] = paint;
        }
        previous = f;
    }
    return engine::Ok();
}

} // namespace quillora
