/*
 * Checks the exact text that JSON values are written as. Two tables cover numbers and strings, and
 * separate tests cover key order, empty containers and very deep nesting. Strings are also tried
 * as object keys and read back through the parser, so writing and reading are held to the same
 * rules. The comparisons are byte for byte, so a change in spacing, number form or escaping fails
 * here.
 */
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace engine;

namespace {

struct DumpCase {
    // Becomes part of the test's name, so it must be unique in its table and made of letters and
    // digits only.
    const char* name;
    Json value;
    const char* text;
};

class JsonDumpNumbers : public testing::TestWithParam<DumpCase> {};

TEST_P(JsonDumpNumbers, PrintsTheWireText) { EXPECT_EQ(Dump(GetParam().value), GetParam().text); }

// JSON has no way to write these values as numbers, so the table expects null for them.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, JsonDumpNumbers,
    testing::Values(
        DumpCase{"Zero", Json(0), "0"},
        DumpCase{"NegativeInt", Json(-42), "-42"},
        DumpCase{"Int64Min", Json(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        DumpCase{"Uint64Max", Json(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        DumpCase{"IntegralDouble", Json(3.0), "3"},
        DumpCase{"NegativeIntegralDouble", Json(-3.0), "-3"},
        DumpCase{"NegativeZero", Json(-0.0), "0"},
        DumpCase{"LargeIntegralDouble", Json(1e15), "1000000000000000"},
        DumpCase{"JustBelowTwoPow53", Json(9007199254740991.0), "9007199254740991"},
        DumpCase{"TwoPow53", Json(9007199254740992.0), "9007199254740992"},
        DumpCase{"IntegralBeyondTwoPow53", Json(1e20), "1e+20"},
        DumpCase{"Half", Json(1.5), "1.5"},
        DumpCase{"OneTenth", Json(0.1), "0.1"},
        DumpCase{"SumNotOneTenthExactly", Json(0.1 + 0.2), "0.30000000000000004"},
        DumpCase{"SmallExponent", Json(1e-07), "1e-07"},
        DumpCase{"TinyNegative", Json(-2.5e-300), "-2.5e-300"},
        DumpCase{"DoubleMax", Json(DBL_MAX), "1.7976931348623157e+308"},
        DumpCase{"SmallestDenormal", Json(std::numeric_limits<double>::denorm_min()), "5e-324"},
        DumpCase{"NaN", Json(kNaN), "null"},
        DumpCase{"Infinity", Json(kInf), "null"},
        DumpCase{"NegativeInfinity", Json(-kInf), "null"},
        DumpCase{"FloatWidenedAsIs", Json(0.1f), "0.10000000149011612"},
        DumpCase{"FloatOneTenth", JsonFromFloat(0.1f), "0.1"},
        DumpCase{"FloatIntegral", JsonFromFloat(3.0f), "3"},
        DumpCase{"FloatSmallExponent", JsonFromFloat(1e-07f), "1e-07"},
        DumpCase{"FloatMax", JsonFromFloat(FLT_MAX), "3.4028235e+38"},
        DumpCase{"FloatNaN", JsonFromFloat(std::numeric_limits<float>::quiet_NaN()), "null"},
        DumpCase{"NumbersInsideContainers",
                 Json::parse(R"({"a":[1,2.0,-0.0,0.5],"b":{"c":1e-7}})"),
                 R"({"a":[1,2,0,0.5],"b":{"c":1e-07}})"}),
    [](const auto& info) { return std::string(info.param.name); });

struct StringCase {
    const char* name;
    std::string value;
    std::string text;  // without the surrounding quotes
};

class JsonDumpStrings : public testing::TestWithParam<StringCase> {};

// U+FFFD, the replacement character, as UTF-8.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST_P(JsonDumpStrings, EscapesOnlyWhatJsonNeedsAndRepairsBadUtf8)
{
    const auto& c = GetParam();
    std::string dumped = Dump(Json(c.value));
    EXPECT_EQ(dumped, "\"" + c.text + "\"");
    // Whatever went in, what comes out is JSON a strict reader accepts.
    EXPECT_TRUE(ParseJson(dumped).ok()) << dumped;

    // The same text is used as a key, so a repair or escape that worked only for values would fail
    // here.
    Json object = Json::object();
    object[c.value] = 1;
    EXPECT_EQ(Dump(object), "{\"" + c.text + "\":1}") << "keys go through the same escaping";
}

// Strings with a zero byte are built with an explicit length, because a plain literal would end
// there. Only the quote, the backslash and bytes below 0x20 are escaped, so 0x7F passes as it is.
// A good start that breaks off gives one replacement, as E2 82 before x does. A sequence that
// can't be valid gives one per byte: 80 may not follow E0, so E0 80 80 gives three. F4 8F BF BF is
// U+10FFFF, the last valid code point, and stays.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonDumpStrings,
    testing::Values(
        StringCase{"Plain", "hello world", "hello world"},
        StringCase{"Empty", "", ""},
        StringCase{"Quote", "say \"hi\"", "say \\\"hi\\\""},
        StringCase{"Backslash", "a\\b", "a\\\\b"},
        StringCase{"SlashUnescaped", "a/b", "a/b"},
        StringCase{"ShortEscapes", "\n\t\r\b\f", "\\n\\t\\r\\b\\f"},
        StringCase{"OtherControls", std::string("\x01\x1f", 2), "\\u0001\\u001f"},
        StringCase{"NulByte", std::string("a\0b", 3), "a\\u0000b"},
        StringCase{"DeleteUnescaped", "\x7f", "\x7f"},
        StringCase{"TwoByteUtf8", "caf\xC3\xA9", "caf\xC3\xA9"},
        StringCase{"ThreeByteUtf8", "\xE2\x82\xAC", "\xE2\x82\xAC"},
        StringCase{"FourByteUtf8", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        StringCase{"LoneContinuation", "a\x80z", "a" + kReplacement + "z"},
        StringCase{"InvalidLeadByte", "\xFF", kReplacement},
        StringCase{"TruncatedAtEnd", "a\xC3", "a" + kReplacement},
        StringCase{"TruncatedThreeByteCountsOnce", "\xE2\x82x", kReplacement + "x"},
        StringCase{"OverlongTwoByte", "\xC0\xAF", kReplacement + kReplacement},
        StringCase{"OverlongThreeByte", "\xE0\x80\x80", kReplacement + kReplacement + kReplacement},
        StringCase{"Surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
        StringCase{"BeyondUnicode", "\xF4\x90\x80\x80",
                   kReplacement + kReplacement + kReplacement + kReplacement},
        StringCase{"HighestCodePoint", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonDump, KeysKeepTheOrderFirstSetAndOverwritingKeepsThePlace)
{
    Json j = Json::object();
    j["zeta"] = 1;
    j["alpha"] = 2;
    j["mid"] = 3;
    // The new value even has another type, but it takes over the old slot; removing and adding the
    // key would move it behind "mid".
    j["zeta"] = "again";
    EXPECT_EQ(Dump(j), R"({"zeta":"again","alpha":2,"mid":3})");
}

TEST(JsonDump, EmptyContainersAndLiterals)
{
    Json j = Json::object();
    j["o"] = Json::object();
    j["a"] = Json::array();
    // A null value keeps its key in the output; it doesn't mean that the key is absent.
    j["n"] = nullptr;
    j["t"] = true;
    j["f"] = false;
    EXPECT_EQ(Dump(j), R"({"o":{},"a":[],"n":null,"t":true,"f":false})");
}

TEST(JsonDump, DeeplyNestedDocumentDoesNotExhaustTheStack)
{
    // With one call per level, even 100 bytes of stack each would need 20 MB, more than usual
    // thread stacks hold. Parsing, dumping and destroying the value must all manage without such
    // recursion.
    const size_t depth = 200000;
    std::string text(depth, '[');
    text.append(depth, ']');
    auto parsed = ParseJson(text);
    // Must hold before the result is dereferenced below.
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(Dump(*parsed), text);
}

} // namespace
