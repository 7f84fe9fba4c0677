/*
 * Checks what the parser refuses and what it makes of the text it accepts. Rejected input must
 * come back as a result with an error message, with no exception. Accepted input is parsed and
 * dumped again, and the compact text shows how numbers, keys and escapes were understood. A
 * failure in the second table can therefore come from the parser or from the writer.
 */
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

struct BadCase {
    const char* name;
    std::string text;
};

class JsonParseRejects : public testing::TestWithParam<BadCase> {};

TEST_P(JsonParseRejects, ReturnsTheErrorInsteadOfThrowing)
{
    // An exception from ParseJson would fail the test at this call, before the checks on the
    // result.
    Result<Json> result = ParseJson(GetParam().text);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.error().empty());
}

// The grammar is strict: comments, trailing commas, single quotes and number forms such as "01" or
// ".5" are errors. 1e999 is beyond the largest double, about 1.8e308, and is refused, not turned
// into infinity. Bad UTF-8 is refused here too, although Dump replaces it when writing.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonParseRejects,
    testing::Values(BadCase{"Empty", ""},
                    BadCase{"OnlySpaces", "   "},
                    BadCase{"Unclosed", "{\"a\":1"},
                    BadCase{"TrailingCommaInArray", "[1,]"},
                    BadCase{"TrailingCommaInObject", "{\"a\":1,}"},
                    BadCase{"SingleQuotes", "{'a':1}"},
                    BadCase{"UnquotedKey", "{a:1}"},
                    BadCase{"LineComment", "// note\n1"},
                    BadCase{"BlockComment", "/* note */ 1"},
                    BadCase{"NaNLiteral", "NaN"},
                    BadCase{"InfinityLiteral", "Infinity"},
                    BadCase{"LeadingZero", "01"},
                    BadCase{"LeadingPlus", "+1"},
                    BadCase{"BareFraction", ".5"},
                    BadCase{"DanglingPoint", "1."},
                    BadCase{"NumberOverflow", "1e999"},
                    BadCase{"RawNewlineInString", "\"a\nb\""},
                    BadCase{"InvalidUtf8InString", "\"\xFF\""},
                    BadCase{"LoneSurrogateEscape", "\"\\ud800\""},
                    BadCase{"TextAfterValue", "{\"a\":1} x"},
                    BadCase{"TwoValues", "[1] [2]"},
                    BadCase{"TruncatedLiteral", "tru"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonParse, ErrorTellsWhere)
{
    Result<Json> result = ParseJson("{\n\"a\": [1,]\n}");
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("line 2"), std::string::npos) << result.error();
}

struct RoundTripCase {
    const char* name;
    std::string in;
    std::string out;
};

class JsonParseThenDump : public testing::TestWithParam<RoundTripCase> {};

TEST_P(JsonParseThenDump, GivesTheCompactText)
{
    Result<Json> parsed = ParseJson(GetParam().in);
    // ASSERT stops here on a parse error and prints it, because the value below exists only on
    // success.
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(Dump(*parsed), GetParam().out);
}

// A repeated key keeps its first place and takes the last value. 12345678901234567890 is too big
// for a signed 64-bit integer but fits an unsigned one, so it stays exact. One digit more exceeds
// that as well and becomes the nearest double, whose 21 digits are shorter than the 22 characters
// of 1.2345678901234568e+20. The escapes d83d and de00 combine as 0x10000 + 0xF400 + 0x200 =
// 0x1F600, which takes four bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonParseThenDump,
    testing::Values(
        RoundTripCase{"Whitespace", " {\n \"a\" : [ 1 , 2 ] ,\t\"b\":null } ", R"({"a":[1,2],"b":null})"},
        RoundTripCase{"KeyOrderKept", R"({"z":1,"a":2,"m":3})", R"({"z":1,"a":2,"m":3})"},
        RoundTripCase{"DuplicateKeyKeepsLastValueAtFirstPlace", R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        RoundTripCase{"IntegralFraction", "1.0", "1"},
        RoundTripCase{"NegativeZeroFraction", "-0.0", "0"},
        RoundTripCase{"UpperExponent", "1E5", "100000"},
        RoundTripCase{"ExponentNormalised", "1e-7", "1e-07"},
        RoundTripCase{"BeyondInt64IsUnsigned", "12345678901234567890", "12345678901234567890"},
        // The shorter of the fixed and exponent forms; both read back as the same double.
        RoundTripCase{"BeyondUint64IsDouble", "123456789012345678901", "123456789012345683968"},
        RoundTripCase{"HugeDoubleUsesExponent", "1.5e300", "1.5e+300"},
        RoundTripCase{"UnicodeEscapeBecomesUtf8", R"("\u00e9")", "\"\xC3\xA9\""},
        RoundTripCase{"SurrogatePairBecomesUtf8", R"("\ud83d\ude00")", "\"\xF0\x9F\x98\x80\""},
        RoundTripCase{"EscapedSlashUnescaped", R"("\/")", R"("/")"},
        RoundTripCase{"ControlEscapesKept", R"("\u0001\n")", R"("\u0001\n")"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
