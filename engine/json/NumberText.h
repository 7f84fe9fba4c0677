#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Number <-> text conversions shared by the JSON writer and the lenient reader. All of them ignore the C locale.
namespace engine::number_text {

// The JSON text of a double (see engine::Dump).
void AppendDouble(std::string& out, double value);

// Shortest text that reads back as the same value ("0.1", "1e-07"); finite values only.
std::string Shortest(double value);
std::string Shortest(float value);

// A finite double read as a float through its shortest text. Rounding the double directly can land one step
// off the float the text names (double rounding), so a float stored as its text would not come back exactly.
float DoubleToFloat(double value);

// Lenient numeric text: surrounding whitespace, an optional sign, digits with an optional fraction and
// exponent. Out-of-range text gives infinity or zero for the floating types and the nearest limit for
// ParseLong, which truncates fractions towards zero. Anything else (hex, "inf", "1,5", "12abc") is nullopt.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<int64_t> ParseLong(std::string_view text);

// Truncates towards zero and clamps to the int64 range; NaN gives 0.
int64_t TruncateToLong(double value);

} // namespace engine::number_text
