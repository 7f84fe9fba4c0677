/*
 * Converts between Unix milliseconds, calendar fields and text. A DateTime is a tick count from
 * 0001-01-01 plus a kind; the getters and Format split that count into fields, and FromParts
 * builds it from them. Format and ParseExact share one tokenizer, so both divide a pattern in the
 * same way. Parsing first collects fields while a cursor moves through the text, then settles the
 * hour, and last lets FromParts check the date. Text that does not fit gives an empty optional.
 */
#include "engine/core/DateTime.h"

#include "engine/core/CivilDate.h"
#include "engine/core/Clock.h"

#include <array>
#include <vector>

namespace engine {

namespace {

// Sunday is index 0, the same numbering as Fields::dayOfWeek, so formatting and parsing can use
// the index directly.
constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
// Indexes start at 0 while months start at 1, hence the - 1 in Format and the + 1 in ParseField.
constexpr std::array<std::string_view, 12> kMonthNames = {"January", "February", "March",     "April",
                                                          "May",     "June",     "July",      "August",
                                                          "September", "October", "November", "December"};
// Every invariant abbreviation is the first three letters of the full name.
constexpr size_t kAbbreviationLength = 3;

// The shared calendar code counts days from 1970 and ticks count from year 1; this is the shift
// between them.
constexpr int64_t kDaysFrom0001To1970 = DateTime::kUnixEpochTicks / DateTime::kTicksPerDay;
constexpr int kMaxFractionDigits = 7;
// Indexed by the number of fraction digits a pattern leaves out, to scale between those digits and
// ticks.
constexpr int64_t kPow10[kMaxFractionDigits + 1] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

using civil::FloorDiv;

// Days since 0001-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) { return civil::DaysFromCivil(y, m, d) + kDaysFrom0001To1970; }

struct Civil {
    int64_t year;
    int month;
    int day;
};

// Turns a day count into a date by treating 1 March as the start of the year, which puts the leap
// day last. Day 0 gives z = 306, so doy = 306, mp = 10, day = 1 and month = 1, and the final year
// correction makes it 0001-01-01.
Civil CivilFromDays(int64_t daysSince0001)
{
    const int64_t z = daysSince0001 - kDaysFrom0001To1970 + 719468;
    // An era is 400 years or 146097 days. The adjustment for negative z makes the division round
    // down, so doe stays within 0 to 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999, which gives year 399; without the last term it would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. The fraction 153 / 5 follows the pattern of 31 and 30 day
    // months: doy 30 gives 0, still March, and doy 31 gives 1, the first of April.
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    return Civil{yoe + era * 400 + (month <= 2), month, day};
}

// All fields of a reading, computed once per Format call.
struct Fields {
    int64_t year;
    int month, day, hour, minute, second, dayOfWeek;
    int64_t fractionTicks;  // 0 .. 9'999'999 within the second
};

// Rounds the day down so that the time of day is never negative: tick -1 is the last tick of day
// -1.
Fields Split(int64_t ticks)
{
    const int64_t days = FloorDiv(ticks, DateTime::kTicksPerDay);
    const int64_t timeOfDay = ticks - days * DateTime::kTicksPerDay;
    const Civil civil = CivilFromDays(days);
    Fields f{};
    f.year = civil.year;
    f.month = civil.month;
    f.day = civil.day;
    f.hour = static_cast<int>(timeOfDay / TimeSpan::kTicksPerHour);
    f.minute = static_cast<int>(timeOfDay / TimeSpan::kTicksPerMinute % 60);
    f.second = static_cast<int>(timeOfDay / TimeSpan::kTicksPerSecond % 60);
    f.fractionTicks = timeOfDay % TimeSpan::kTicksPerSecond;
    // Adding 8 both shifts Monday to 1 and lifts a negative remainder: day 0 gives 1, and day -1
    // gives 7 % 7 = 0, Sunday.
    f.dayOfWeek = static_cast<int>((days % 7 + 8) % 7);  // 0001-01-01 was a Monday
    return f;
}

// One piece of a pattern: either a run of one field letter with its length, or text to be matched
// or copied as it stands.
struct Token {
    char letter = 0;  // 0 for a literal
    int count = 0;
    std::string literal;
};

bool IsFieldLetter(char c)
{
    switch (c) {
    case 'd': case 'M': case 'y': case 'H': case 'h': case 'm': case 's': case 'f': case 't': return true;
    default: return false;
    }
}

// Splits a pattern into runs: "HH:mm" becomes H twice, the literal ":" and m twice. Characters
// that are not field letters stand for themselves.
std::vector<Token> Tokenize(std::string_view pattern)
{
    std::vector<Token> tokens;
    auto addLiteral = [&](std::string_view text) {
        // Neighbouring literal pieces are joined into one token, whether quoted, escaped or plain.
        if (tokens.empty() || tokens.back().letter != 0)
            tokens.push_back(Token{});
        tokens.back().literal.append(text);
    };
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (IsFieldLetter(c)) {
            size_t end = i;
            while (end < pattern.size() && pattern[end] == c)
                ++end;
            tokens.push_back(Token{c, static_cast<int>(end - i), {}});
            i = end;
        } else if (c == '\'' || c == '"') {
            // An unterminated quote runs to the end of the pattern.
            const size_t close = pattern.find(c, i + 1);
            const size_t end = close == std::string_view::npos ? pattern.size() : close;
            // The quotes themselves are dropped. An empty pair still adds an empty literal, which
            // separates two runs of the same letter.
            addLiteral(pattern.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? pattern.size() : close + 1;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            // A backslash at the very end has nothing to escape and falls through to the last
            // branch as a literal.
            addLiteral(pattern.substr(i + 1, 1));
            i += 2;
        } else {
            addLiteral(pattern.substr(i, 1));
            ++i;
        }
    }
    return tokens;
}

// Pads with zeros up to minDigits but never cuts. The sign is not counted in the width, so -5 with
// two digits gives "-05".
void AppendNumber(std::string& out, int64_t value, int minDigits)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0)
        out.push_back('-');
    if (static_cast<int>(digits.size()) < minDigits)
        out.append(static_cast<size_t>(minDigits) - digits.size(), '0');
    out.append(digits);
}

// Handles ASCII letters only and does not depend on the locale.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Upper(text[i]) != Upper(prefix[i]))
            return false;
    return true;
}

// The fields a pattern has set while parsing; a field set twice must get the same value both times.
struct Parsed {
    // A field left empty was not in the pattern; ParseExact fills in a default for it at the end,
    // except for the weekday, which is only a check.
    std::optional<int64_t> year, month, day, hour24, hour12, minute, second, dayOfWeek, fractionTicks;
    std::optional<bool> pm;

    template<class T>
    static bool Set(std::optional<T>& field, T value)
    {
        if (field && *field != value)
            return false;
        field = value;
        return true;
    }
};

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ == text_.size(); }

    bool Literal(std::string_view literal)
    {
        if (text_.substr(pos_, literal.size()) != literal)
            return false;
        pos_ += literal.size();
        return true;
    }

    // Between minDigits and maxDigits ASCII digits, as many as there are.
    std::optional<int64_t> Digits(int minDigits, int maxDigits)
    {
        int64_t value = 0;
        int count = 0;
        while (count < maxDigits && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            if (value < 1'000'000'000'000)  // saturate; every field range is far below this
                value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++count;
        }
        // The cursor stays behind the digits already read. That is harmless because a failed field
        // ends the whole parse and nothing is tried again.
        if (count < minDigits)
            return std::nullopt;
        return value;
    }

    bool Word(std::string_view word)
    {
        if (!StartsWithIgnoreCase(text_.substr(pos_), word))
            return false;
        pos_ += word.size();
        return true;
    }

    // The index of the name found at the cursor, each compared on its first `length` letters (all when 0).
    template<size_t N>
    std::optional<int64_t> Name(const std::array<std::string_view, N>& names, size_t length)
    {
        for (size_t i = 0; i < N; ++i) {
            // A short name consumes just its three letters: "Monday" against ddd leaves "day" for
            // the next token to match.
            const std::string_view name = length ? names[i].substr(0, length) : names[i];
            if (Word(name))
                return static_cast<int64_t>(i);
        }
        return std::nullopt;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Digit counts of a numeric field: a single letter takes one or two digits, a doubled one exactly two.
int MinDigits(int count) { return count == 1 ? 1 : 2; }

// Reads one field at the cursor and stores it. False means that the text does not fit or that it
// contradicts an earlier value for the same field.
bool ParseField(Parser& p, const Token& token, Parsed& out)
{
    const int n = token.count;
    auto number = [&](std::optional<int64_t>& field, int minDigits, int maxDigits) {
        const auto value = p.Digits(minDigits, maxDigits);
        return value && Parsed::Set(field, *value);
    };
    switch (token.letter) {
    case 'd':
    case 'M': {
        const bool isDay = token.letter == 'd';
        if (n <= 2)
            return number(isDay ? out.day : out.month, MinDigits(n), 2);
        const size_t length = n == 3 ? kAbbreviationLength : 0;
        const auto index = isDay ? p.Name(kDayNames, length) : p.Name(kMonthNames, length);
        if (!index)
            return false;
        // The weekday is kept apart from the day of the month, since it can be verified only once
        // the full date is known.
        return isDay ? Parsed::Set(out.dayOfWeek, *index) : Parsed::Set(out.month, *index + 1);
    }
    case 'y': {
        // Three or more letters demand exactly that many digits, so yyyy does not accept "26".
        if (n >= 3)
            return number(out.year, n, n);
        const auto value = p.Digits(MinDigits(n), 2);
        // Two-digit years split at 50: 49 becomes 2049 and 50 becomes 1950.
        return value && Parsed::Set(out.year, *value + (*value < 50 ? 2000 : 1900));
    }
    case 'H': return number(out.hour24, MinDigits(n), 2);
    case 'h': return number(out.hour12, MinDigits(n), 2);
    case 'm': return number(out.minute, MinDigits(n), 2);
    case 's': return number(out.second, MinDigits(n), 2);
    case 'f': {
        // More than seven digits would be finer than a tick and would make the table index below
        // negative.
        if (n > kMaxFractionDigits)
            return false;
        const auto value = p.Digits(n, n);
        // Scales the digits up to ticks: "123" for fff gives 123 * 10^4 = 1,230,000.
        return value && Parsed::Set(out.fractionTicks, *value * kPow10[kMaxFractionDigits - n]);
    }
    case 't': {
        const bool full = n >= 2;
        if (p.Word(full ? "AM" : "A"))
            return Parsed::Set(out.pm, false);
        if (p.Word(full ? "PM" : "P"))
            return Parsed::Set(out.pm, true);
        return false;
    }
    default: return false;
    }
}

// An empty field passes, because its default is valid.
bool InRange(const std::optional<int64_t>& v, int64_t lo, int64_t hi) { return !v || (*v >= lo && *v <= hi); }

// Combines the 24-hour, 12-hour and AM/PM fields into one hour from 0 to 23, or gives nothing when
// they disagree. With none of them set the hour is 0.
std::optional<int64_t> ResolveHour(const Parsed& p)
{
    if (!InRange(p.hour24, 0, 23) || !InRange(p.hour12, 1, 12))
        return std::nullopt;
    std::optional<int64_t> hour = p.hour24;
    if (p.hour12) {
        // The remainder turns 12 into 0 before the afternoon is added: 12 AM gives 0, 12 PM gives
        // 12 and 3 PM gives 15. Without a marker the number is used unchanged.
        const int64_t fromTwelve = p.pm ? *p.hour12 % 12 + (*p.pm ? 12 : 0) : *p.hour12;
        if (hour && *hour != fromTwelve)
            return std::nullopt;
        hour = fromTwelve;
    } else if (p.pm) {
        // A marker alone means the start of its half of the day, 0 or 12.
        if (!hour)
            return *p.pm ? 12 : 0;
        // A 24-hour value must lie in the half that the marker names, so 15 with AM fails.
        if ((*hour >= 12) != *p.pm)
            return std::nullopt;
    }
    return hour.value_or(0);
}

} // namespace

// The zone offset goes into the ticks and is not stored, so ToUnixMillis needs a zone to undo it.
DateTime DateTime::FromUnixMillis(int64_t unixMillis, const TimeZone& zone)
{
    return DateTime{TicksFromUnixMillis(zone.UtcToLocalMillis(unixMillis)), Kind::Local};
}

DateTime DateTime::FromUnixMillisUtc(int64_t unixMillis) { return DateTime{TicksFromUnixMillis(unixMillis), Kind::Utc}; }

DateTime DateTime::Now() { return FromUnixMillis(Clock::NowUnixMillis(), Clock::Zone()); }

DateTime DateTime::UtcNow() { return FromUnixMillisUtc(Clock::NowUnixMillis()); }

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, Kind kind)
{
    // Nothing is carried over into the next field: 31 April is refused, not turned into 1 May.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return std::nullopt;
    const int64_t ticks = DaysFromCivil(year, month, day) * kTicksPerDay + hour * TimeSpan::kTicksPerHour +
                          minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
                          millisecond * kTicksPerMillisecond;
    return DateTime{ticks, kind};
}

int64_t DateTime::ToUnixMillis(const TimeZone& zone) const
{
    const int64_t millis = UnixMillisFromTicks(ticks);
    return kind == Kind::Utc ? millis : zone.LocalToUtcMillis(millis);
}

// Each getter splits the full tick count again; Format does so once for all its fields.
int DateTime::Year() const { return static_cast<int>(Split(ticks).year); }
int DateTime::Month() const { return Split(ticks).month; }
int DateTime::Day() const { return Split(ticks).day; }
int DateTime::Hour() const { return Split(ticks).hour; }
int DateTime::Minute() const { return Split(ticks).minute; }
int DateTime::Second() const { return Split(ticks).second; }
int DateTime::Millisecond() const { return static_cast<int>(Split(ticks).fractionTicks / kTicksPerMillisecond); }
int DateTime::DayOfWeek() const { return Split(ticks).dayOfWeek; }

// Rounding down gives midnight of the same day, also for negative ticks.
DateTime DateTime::Date() const { return DateTime{FloorDiv(ticks, kTicksPerDay) * kTicksPerDay, kind}; }

DateTime DateTime::AddDays(double days) const { return *this + TimeSpan::FromDays(days); }
DateTime DateTime::AddHours(double hours) const { return *this + TimeSpan::FromHours(hours); }
DateTime DateTime::AddMinutes(double minutes) const { return *this + TimeSpan::FromMinutes(minutes); }
DateTime DateTime::AddSeconds(double seconds) const { return *this + TimeSpan::FromSeconds(seconds); }
DateTime DateTime::AddMilliseconds(double milliseconds) const
{
    return *this + TimeSpan::FromMilliseconds(milliseconds);
}

std::string DateTime::Format(std::string_view pattern) const
{
    const Fields f = Split(ticks);
    std::string out;
    out.reserve(pattern.size() + 16);
    for (const Token& token : Tokenize(pattern)) {
        const int n = token.count;
        switch (token.letter) {
        case 0: out.append(token.literal); break;
        case 'd':
            if (n <= 2)
                AppendNumber(out, f.day, n);
            else
                out.append(kDayNames[f.dayOfWeek].substr(0, n == 3 ? kAbbreviationLength : std::string_view::npos));
            break;
        case 'M':
            if (n <= 2)
                AppendNumber(out, f.month, n);
            else
                out.append(kMonthNames[f.month - 1].substr(0, n == 3 ? kAbbreviationLength : std::string_view::npos));
            break;
        // One or two letters keep the last two digits, so 2005 gives "5" for y and "05" for yy.
        // Longer runs pad the full year.
        case 'y': AppendNumber(out, n <= 2 ? f.year % 100 : f.year, n); break;
        case 'H': AppendNumber(out, f.hour, n >= 2 ? 2 : 1); break;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        case 'h': AppendNumber(out, f.hour % 12 == 0 ? 12 : f.hour % 12, n >= 2 ? 2 : 1); break;
        case 'm': AppendNumber(out, f.minute, n >= 2 ? 2 : 1); break;
        case 's': AppendNumber(out, f.second, n >= 2 ? 2 : 1); break;
        case 'f': {
            // Extra letters are capped at seven here, whereas ParseField refuses them. Digits are
            // cut, not rounded: 1,239,999 ticks with ff gives "12".
            const int digits = n > kMaxFractionDigits ? kMaxFractionDigits : n;
            AppendNumber(out, f.fractionTicks / kPow10[kMaxFractionDigits - digits], digits);
            break;
        }
        case 't': out.append(f.hour < 12 ? (n >= 2 ? "AM" : "A") : (n >= 2 ? "PM" : "P")); break;
        default: break;
        }
    }
    return out;
}

std::string DateTime::ToString() const { return Format("MM/dd/yyyy HH:mm:ss"); }

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view pattern, Kind kind)
{
    Parser parser(text);
    Parsed parsed;
    for (const Token& token : Tokenize(pattern)) {
        const bool ok = token.letter == 0 ? parser.Literal(token.literal) : ParseField(parser, token, parsed);
        if (!ok)
            return std::nullopt;
    }
    // Text left over after the last token is a mismatch.
    if (!parser.AtEnd())
        return std::nullopt;

    const auto hour = ResolveHour(parsed);
    // The year is checked before the cast to int below, since a long run of y can read a number
    // too large for it. Month and day have at most two digits and are left to FromParts.
    if (!hour || !InRange(parsed.year, 1, 9999) || !InRange(parsed.minute, 0, 59) || !InRange(parsed.second, 0, 59))
        return std::nullopt;
    // Missing fields default to midnight on 1 January of year 1.
    auto result = FromParts(static_cast<int>(parsed.year.value_or(1)), static_cast<int>(parsed.month.value_or(1)),
                            static_cast<int>(parsed.day.value_or(1)), static_cast<int>(*hour),
                            static_cast<int>(parsed.minute.value_or(0)), static_cast<int>(parsed.second.value_or(0)),
                            0, kind);
    if (!result)
        return std::nullopt;
    // Added as ticks because passing milliseconds to FromParts would lose the last four fraction
    // digits.
    result->ticks += parsed.fractionTicks.value_or(0);
    // A weekday in the text must agree with the date: "Friday" with 2026-01-01, a Thursday, is
    // refused.
    if (parsed.dayOfWeek && *parsed.dayOfWeek != result->DayOfWeek())
        return std::nullopt;
    return result;
}

} // namespace engine
