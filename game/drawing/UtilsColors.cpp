/*
 * Orders colour codes for display, keeps the recently used colours in the preferences and reads
 * drawing settings from the metadata document. The recent colours live as one text:
 * GetRecentlyUsedColors fills it when it is empty, AddToRecentlyUsedColors puts new codes in
 * front, and both leave it alone while the metadata switch is off. Codes are parsed only for
 * grouping and brightness, with a fallback for those that do not parse.
 */
#include "game/drawing/UtilsColors.h"

#include "engine/io/Prefs.h"
#include "engine/json/JsonView.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"

#include <algorithm>
#include <map>

namespace quillora::Utils {

namespace {

constexpr char kSeparator = '_';

engine::JsonView MetadataView() { return engine::JsonView(Globals::Metadata); }

bool IsRecentColorsSortingOn() { return MetadataView()["featureControl"]["useRecentColorsSorting"].AsBool(); }

// Each product rounded to float and the sums taken left to right, so black and white come out exact.
float Luma(const engine::Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// The result has at least one part: a text without a separator comes back whole, and an empty text
// gives one empty part, so callers test for an empty text first. "A_B" gives "A" and "B"; "A_"
// gives "A" and an empty part.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(kSeparator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string Join(const std::vector<std::string>& parts)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += kSeparator;
        text += parts[i];
    }
    return text;
}

} // namespace

engine::Color GetColorFromHexCode(std::string_view code)
{
    return engine::Color::TryParseHtml(code).value_or(engine::Color::clear);
}

std::string GetBaseColorName(std::string_view code)
{
    engine::Color c = GetColorFromHexCode(code);
    float brightness = Luma(c);
    if (brightness == 0.0f)
        return "black";
    if (brightness == 1.0f)
        return "white";
    // Equal channels fail both comparisons, so a grey such as "#808080" is grouped as "blue".
    if (c.r > c.g)
        return c.r > c.b ? "red" : "yellow";
    return c.g > c.b ? "green" : "blue";
}

float GetBrightness(std::string_view code)
{
    auto parsed = engine::Color::TryParseHtml(code);
    if (!parsed)
        return 1.0f;
    const engine::Color& c = *parsed;
    return 0.114f * c.b + (0.587f * c.g + 0.299f * c.r);
}

std::vector<std::string> ArrangeColorShades(const std::vector<std::string>& codes)
{
    std::map<std::string, std::vector<std::string>> groups;
    for (const auto& code : codes)
        groups[GetBaseColorName(code)].push_back(code);
    std::vector<std::string> arranged;
    arranged.reserve(codes.size());
    // The map sorts its keys by name, so this list sets the order. It has to hold every name
    // GetBaseColorName returns; the codes of a group not named here would be missing from the
    // result.
    for (const char* name : {"black", "red", "green", "blue", "yellow", "white"}) {
        auto it = groups.find(name);
        if (it == groups.end())
            continue;
        auto& group = it->second;
        // Codes of equal brightness keep their order from the input. A code that does not parse is
        // grouped as black, through the clear colour, but has brightness 1 here and so follows the
        // real blacks.
        std::stable_sort(group.begin(), group.end(), [](const std::string& a, const std::string& b) {
            return GetBrightness(a) < GetBrightness(b);
        });
        arranged.insert(arranged.end(), group.begin(), group.end());
    }
    return arranged;
}

std::vector<std::string> SortColorsByBrightness(const std::vector<std::string>& codes)
{
    std::vector<engine::Color> colors;
    colors.reserve(codes.size());
    for (const auto& code : codes) {
        auto parsed = engine::Color::TryParseHtml(code);
        if (!parsed)
            LogError("Failed to parse color: " + code);
        // One colour is added per code, so the result is as long as the input. The clear colour
        // has luma 0, so a code that does not parse sorts at the dark end and comes out as
        // "#000000".
        colors.push_back(parsed.value_or(engine::Color::clear));
    }
    std::stable_sort(colors.begin(), colors.end(),
                     [](const engine::Color& a, const engine::Color& b) { return Luma(a) < Luma(b); });
    std::vector<std::string> sorted;
    sorted.reserve(colors.size());
    for (const auto& c : colors)
        sorted.push_back(std::string("#").append(engine::Color::ToHtmlRGB(c)));
    return sorted;
}

std::optional<std::string> SavedRecentlyUsedColors()
{
    if (!engine::Prefs::HasKey(RecentlyUsedColorsKey))
        return std::nullopt;
    return engine::Prefs::GetString(RecentlyUsedColorsKey);
}

void SetSavedRecentlyUsedColors(std::string_view text) { engine::Prefs::SetString(RecentlyUsedColorsKey, text); }

std::optional<std::vector<std::string>> GetRecentlyUsedColors(const std::vector<std::string>& available)
{
    if (!IsRecentColorsSortingOn())
        return std::nullopt;
    auto saved = SavedRecentlyUsedColors();
    if (!saved || saved->empty()) {
        // The smaller of the two counts, so that a short list of available colours is not read
        // past its end.
        size_t count = std::min(available.size(), static_cast<size_t>(Constants::NumColorsToKeepInRecentList));
        std::vector<std::string> seeded(available.begin(), available.begin() + static_cast<std::ptrdiff_t>(count));
        SetSavedRecentlyUsedColors(Join(seeded));
        return seeded;
    }
    return Split(*saved);
}

void AddToRecentlyUsedColors(std::string_view code)
{
    if (!IsRecentColorsSortingOn())
        return;
    auto saved = SavedRecentlyUsedColors();
    if (!saved || saved->empty()) {
        SetSavedRecentlyUsedColors(code);
        return;
    }
    // Searches the joined text without splitting it. This relies on codes having one fixed form,
    // "#" and six digits, so that none can be found inside another.
    if (saved->find(code) != std::string::npos)
        return;
    // Inserted first and cut afterwards, so the oldest code drops out: with a limit of 3, "A_B_C"
    // and a new D would become "D_A_B".
    std::vector<std::string> codes = Split(*saved);
    codes.insert(codes.begin(), std::string(code));
    if (codes.size() > static_cast<size_t>(Constants::NumColorsToKeepInRecentList))
        codes.resize(static_cast<size_t>(Constants::NumColorsToKeepInRecentList));
    SetSavedRecentlyUsedColors(Join(codes));
}

bool IsNewDrawingToolEnabled() { return MetadataView()["featureControl"]["isNewDrawingToolEnabled"].AsBool(); }

const std::vector<std::string>& GetFreeColors()
{
    // Created before the loop, so that an empty list in the metadata also counts as read. The
    // returned reference points into freeColors and is valid only until that is reset or assigned.
    if (!freeColors) {
        freeColors.emplace();
        for (engine::JsonView code : MetadataView()["users"]["freeColors"].Values())
            freeColors->push_back(code.Text());
    }
    return *freeColors;
}

int GetCustomColorCost() { return MetadataView()["customColor"]["cost"].AsInt(); }

int GetBrushIndex(float thickness)
{
    // The f suffixes matter: a float 0.1 compared with the double 0.1 is not equal. A thickness
    // that comes out of a calculation one bit off gives -1.
    if (thickness == 0.07f || thickness == 0.1f)
        return 0;
    if (thickness == 0.2f)
        return 1;
    if (thickness == 0.3f)
        return 2;
    return -1;
}

} // namespace quillora::Utils
