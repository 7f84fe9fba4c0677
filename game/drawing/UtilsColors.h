#pragma once

#include "engine/gfx/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora::Utils {

// Colour helpers of the drawing panels, the colour picker and the coin shop. A colour code is "#" and six hex
// digits; codes are compared as texts, so "#ffffff" and "#FFFFFF" are two codes.

// The saved preference holding the recent colours: codes joined by "_", newest first.
inline constexpr const char* RecentlyUsedColorsKey = "recentlyUsedColors";

// The free colours of the metadata document (users.freeColors), read on the first GetFreeColors of the run; none
// until then.
inline std::optional<std::vector<std::string>> freeColors;

// The engine's HTML colour parsing ("#RRGGBB" opaque, "#RRGGBBAA" with alpha, either case); (0, 0, 0, 0) for a
// code that does not parse.
engine::Color GetColorFromHexCode(std::string_view code);
// The group a colour is ordered in: "black", "white", "red", "yellow", "green" or "blue".
std::string GetBaseColorName(std::string_view code);
// 0.114 b + 0.587 g + 0.299 r; 1 (as white) for a code that does not parse.
float GetBrightness(std::string_view code);
// The codes grouped black, red, green, blue, yellow, white, each group darkest first.
std::vector<std::string> ArrangeColorShades(const std::vector<std::string>& codes);
// The colours darkest first, as "#" and six upper-case hex digits; a code that does not parse is logged and
// takes part as transparent black.
std::vector<std::string> SortColorsByBrightness(const std::vector<std::string>& codes);

// The saved recent colours text; none when nothing is saved. Setting it saves without a flush.
std::optional<std::string> SavedRecentlyUsedColors();
void SetSavedRecentlyUsedColors(std::string_view text);
// None while the metadata switch featureControl.useRecentColorsSorting is off. With nothing saved, the first
// NumColorsToKeepInRecentList available codes become the list (and are saved).
std::optional<std::vector<std::string>> GetRecentlyUsedColors(const std::vector<std::string>& available);
// Puts a code in front of the recent colours, dropping the oldest beyond NumColorsToKeepInRecentList. A code the
// saved text already contains keeps its place. Nothing while the switch is off.
void AddToRecentlyUsedColors(std::string_view code);

// featureControl.isNewDrawingToolEnabled of the metadata document.
bool IsNewDrawingToolEnabled();
// See freeColors: a metadata update later in the run does not change the list.
const std::vector<std::string>& GetFreeColors();
// customColor.cost of the metadata document; 0 when absent.
int GetCustomColorCost();
// 0 for a thickness of exactly 0.07 or 0.1, 1 for 0.2, 2 for 0.3, -1 for any other.
int GetBrushIndex(float thickness);

} // namespace quillora::Utils
