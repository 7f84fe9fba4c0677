/*
 * Converts between numbers and text with to_chars and from_chars, checking incoming text against
 * its own grammar first. Scan trims and validates the text and notes its sign, whether it is
 * whole, and its rough size. ParseFloating and ParseLong then pass the text to from_chars and fall
 * back on those notes when it reports a value out of range. No function here keeps state between
 * calls.
 */
#include "engine/json/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace engine::number_text {

namespace {

// Below this every whole number has an exact double, so printing one as an integer loses nothing.
constexpr double kTwoPow53 = 9007199254740992.0;
// One more than the largest int64_t. That largest value has no exact double, so range checks
// compare against this one.
constexpr double kTwoPow63 = 9223372036854775808.0;

template<class T>
std::string ShortestOf(T value)
{
    // The longest shortest-form double takes about 24 characters, so to_chars cannot run out of
    // room and its error code is not checked.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A piece of text that passed the number grammar, ready for from_chars (which takes '-' but not '+').
struct Scanned {
    // Points into the caller's text, so it must not outlive that text.
    std::string_view text;
    bool negative = false;
    bool integral = true;  // no fraction and no exponent
    // Decimal exponent of the leading non-zero digit; only consulted to tell overflow from underflow.
    long magnitude = 0;
};

std::optional<Scanned> Scan(std::string_view raw)
{
    std::string_view s = Trim(raw);
    Scanned out;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        out.negative = s[i] == '-';
        ++i;
    }
    // "+7" becomes "7", while "-7" keeps its sign for from_chars.
    out.text = out.negative ? s : s.substr(i);

    size_t intStart = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    size_t intDigits = i - intStart;
    size_t fracStart = i;
    size_t fracDigits = 0;
    if (i < s.size() && s[i] == '.') {
        out.integral = false;
        fracStart = ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        fracDigits = i - fracStart;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "e5" do not.
    if (intDigits + fracDigits == 0)
        return std::nullopt;

    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        out.integral = false;
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negativeExponent = s[i++] == '-';
        size_t expStart = i;
        while (i < s.size() && IsDigit(s[i])) {
            // Growth stops once the value reaches a million, so it peaks at 9999999 and cannot
            // overflow even a 32-bit long. Further digits are still consumed, so the syntax check
            // stays complete.
            if (exponent < 1000000)
                exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        if (i == expStart)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    // Leftover characters reject the whole text instead of yielding the number in front of them.
    if (i != s.size())
        return std::nullopt;

    // Finds the power of ten of the first non-zero digit: "250" gives 2 and "0.004" gives -3. With
    // an exponent, "0.004e5" gives -3 + 5 = 2. All-zero digits leave it at 0.
    long leading = 0;
    bool found = false;
    for (size_t k = 0; k < intDigits && !found; ++k)
        if (s[intStart + k] != '0') {
            leading = static_cast<long>(intDigits - 1 - k);
            found = true;
        }
    for (size_t k = 0; k < fracDigits && !found; ++k)
        if (s[fracStart + k] != '0') {
            leading = -static_cast<long>(k + 1);
            found = true;
        }
    out.magnitude = leading + exponent;
    return out;
}

template<class T>
std::optional<T> ParseFloating(std::string_view text)
{
    auto scanned = Scan(text);
    if (!scanned)
        return std::nullopt;
    T value{};
    const char* end = scanned->text.data() + scanned->text.size();
    auto result = std::from_chars(scanned->text.data(), end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves value untouched here, so the magnitude picks the result: "1e400" has
        // 400 and becomes infinity, "1e-400" has -400 and becomes zero. The sign is kept, so
        // "-1e-400" gives -0.
        T limit = scanned->magnitude > 0 ? std::numeric_limits<T>::infinity() : T(0);
        return scanned->negative ? -limit : limit;
    }
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

void AppendDouble(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[64];
    std::to_chars_result result;
    // The size limit also keeps the cast within int64_t; casting a double outside that range is
    // undefined.
    if (value == std::trunc(value) && std::fabs(value) < kTwoPow53)
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(value));  // -0 becomes 0
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string Shortest(double value) { return ShortestOf(value); }
std::string Shortest(float value) { return ShortestOf(value); }

float DoubleToFloat(double value)
{
    // Infinity and NaN convert directly, since only finite values have a number text to go
    // through.
    if (!std::isfinite(value))
        return static_cast<float>(value);
    std::string text = Shortest(value);
    float out = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range means far too large or far too small for a float, so comparing with 1 tells
        // them apart: 1e300 becomes infinity, 1e-300 becomes zero.
        float limit = std::fabs(value) > 1 ? std::numeric_limits<float>::infinity() : 0.0f;
        return std::signbit(value) ? -limit : limit;
    }
    return out;
}

std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseFloating<float>(text); }

std::optional<int64_t> ParseLong(std::string_view text)
{
    auto scanned = Scan(text);
    if (!scanned)
        return std::nullopt;
    if (scanned->integral) {
        // Whole numbers are read exactly: beyond 2^53 a detour through double would lose digits.
        int64_t value = 0;
        const char* end = scanned->text.data() + scanned->text.size();
        auto result = std::from_chars(scanned->text.data(), end, value);
        // Scan has already proved the text is a whole number, so the sign alone says which limit
        // was passed.
        if (result.ec == std::errc::result_out_of_range)
            return scanned->negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        if (result.ec == std::errc() && result.ptr == end)
            return value;
        return std::nullopt;
    }
    // An integer from_chars would stop at the point or the exponent, so these go through double:
    // "2.9" gives 2 and "1e3" gives 1000. "1e400" arrives as infinity and is clamped to the
    // maximum.
    auto value = ParseFloating<double>(text);
    if (!value)
        return std::nullopt;
    return TruncateToLong(*value);
}

int64_t TruncateToLong(double value)
{
    if (std::isnan(value))
        return 0;
    // The bounds differ on purpose: 2^63 is already one too many, while -2^63 is itself a valid
    // int64_t. Both tests and the NaN test must precede the cast, which is undefined for such
    // values.
    if (value >= kTwoPow63)
        return std::numeric_limits<int64_t>::max();
    if (value < -kTwoPow63)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

} // namespace engine::number_text
