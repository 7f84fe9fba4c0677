/*
 * Checks how JsonView reads a parsed Json tree: lenient conversion to numbers, bool and text,
 * lookups that miss, iteration order, and how long a view stays usable. The conversion table and
 * the lookup tests share one document, built by Document(), and each ReadCase row names a key in
 * it with the result expected from every accessor. Tests that change, replace or reorder a tree
 * parse their own. The float table goes in both directions, printing a float with JsonFromFloat
 * and Dump and reading that text back.
 */
#include "engine/json/JsonView.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Parsed on the first call and then kept for the whole run, so views made from the returned
// reference do not dangle. The parse result is dereferenced without a check, so the literal must
// stay valid JSON. Keep "missing" out of it: several tests rely on that key being absent.
const Json& Document()
{
    static const Json doc = *ParseJson(R"({
        "int": 42, "neg": -7, "float": 3.9, "negFloat": -3.9, "half": 0.5, "zero": 0,
        "huge": 1e300, "hugeNeg": -1e300,
        "int64Max": 9223372036854775807, "uint64Max": 18446744073709551615,
        "text": " 12 ", "textFloat": "3.9", "textNeg": "-3.9", "textExp": "1e3", "textPlus": "+5",
        "textBad": "12abc", "textHex": "0x10", "textComma": "1,5", "textInf": "inf",
        "textHuge": "99999999999999999999", "textHugeNeg": "-99999999999999999999",
        "textPrecise": "9007199254740993",
        "empty": "", "null": null, "t": true, "f": false, "textTrue": "TRUE", "textFalse": "False",
        "arr": [10, 20, 30], "obj": {"0": "a", "1": "b"}
    })");
    return doc;
}

// Expected results for one key. The two flags default to the ordinary case of a present scalar, so
// only null, absent and container rows set them. They are needed because text is "" for all of
// those and for a real empty string too.
struct ReadCase {
    const char* key;
    int asInt;
    int64_t asLong;
    double asDouble;
    bool asBool;
    const char* text;
    bool isNull = false;
    bool isText = true;  // false: Text() reads as absent though the value is there (a container)
};

class JsonViewReads : public testing::TestWithParam<ReadCase> {};

TEST_P(JsonViewReads, ConvertLeniently)
{
    const auto& c = GetParam();
    JsonView v = JsonView(Document())[c.key];
    EXPECT_EQ(v.AsInt(), c.asInt);
    EXPECT_EQ(v.AsLong(), c.asLong);
    // This comparison allows a difference of four units in the last place, so the double column is
    // not a bit-exact check.
    EXPECT_DOUBLE_EQ(v.AsDouble(), c.asDouble);
    EXPECT_EQ(v.AsBool(), c.asBool);
    EXPECT_EQ(v.Text(), c.text);
    EXPECT_EQ(v.IsNull(), c.isNull);
    // The empty string must give an optional that holds "", while null, missing and container
    // values must give no optional at all.
    EXPECT_EQ(v.OptText().has_value(), !c.isNull && c.isText);
}

constexpr int64_t kLongMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();

// Fractions are cut toward zero (-3.9 gives -3) and numbers out of range stop at the limit (1e300
// gives INT_MAX). Text converts only if all of it is a decimal number, spaces around it allowed,
// so "12abc" gives 0. For AsBool a nonzero number is true, but numeric text is false. The value of
// "textPrecise" is 2^53 + 1, which a double rounds to 9007199254740992, so AsLong cannot go
// through a double. The key is also the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonViewReads,
    testing::Values(
        ReadCase{"int", 42, 42, 42, true, "42"},
        ReadCase{"neg", -7, -7, -7, true, "-7"},
        ReadCase{"float", 3, 3, 3.9, true, "3.9"},
        ReadCase{"negFloat", -3, -3, -3.9, true, "-3.9"},
        ReadCase{"half", 0, 0, 0.5, true, "0.5"},
        ReadCase{"zero", 0, 0, 0, false, "0"},
        ReadCase{"huge", INT_MAX, kLongMax, 1e300, true, "1e+300"},
        ReadCase{"hugeNeg", INT_MIN, kLongMin, -1e300, true, "-1e+300"},
        ReadCase{"int64Max", INT_MAX, kLongMax, 9223372036854775807.0, true, "9223372036854775807"},
        ReadCase{"uint64Max", INT_MAX, kLongMax, 18446744073709551615.0, true, "18446744073709551615"},
        ReadCase{"text", 12, 12, 12, false, " 12 "},
        ReadCase{"textFloat", 3, 3, 3.9, false, "3.9"},
        ReadCase{"textNeg", -3, -3, -3.9, false, "-3.9"},
        ReadCase{"textExp", 1000, 1000, 1000, false, "1e3"},
        ReadCase{"textPlus", 5, 5, 5, false, "+5"},
        ReadCase{"textBad", 0, 0, 0, false, "12abc"},
        ReadCase{"textHex", 0, 0, 0, false, "0x10"},
        ReadCase{"textComma", 0, 0, 0, false, "1,5"},
        ReadCase{"textInf", 0, 0, 0, false, "inf"},
        ReadCase{"textHuge", INT_MAX, kLongMax, 1e20, false, "99999999999999999999"},
        ReadCase{"textHugeNeg", INT_MIN, kLongMin, -1e20, false, "-99999999999999999999"},
        ReadCase{"textPrecise", INT_MAX, 9007199254740993, 9007199254740992.0, false, "9007199254740993"},
        ReadCase{"empty", 0, 0, 0, false, ""},
        ReadCase{"null", 0, 0, 0, false, "", true},
        ReadCase{"missing", 0, 0, 0, false, "", true},
        ReadCase{"t", 0, 0, 0, true, "true"},
        ReadCase{"f", 0, 0, 0, false, "false"},
        ReadCase{"textTrue", 0, 0, 0, true, "TRUE"},
        ReadCase{"textFalse", 0, 0, 0, false, "False"},
        // A container is no text: a state file or a reply with the wrong kind of value gets the caller's default,
        // never its JSON as if it were the text asked for.
        ReadCase{"arr", 0, 0, 0, false, "", false, false},
        ReadCase{"obj", 0, 0, 0, false, "", false, false}),
    [](const auto& info) { return std::string(info.param.key); });

TEST(JsonView, AContainerReadsAsNoTextButStillDumpsItsJson)
{
    JsonView doc(Document());
    EXPECT_EQ(doc["arr"].Dump(), "[10,20,30]");
    EXPECT_EQ(doc["obj"].Dump(), R"({"0":"a","1":"b"})");
    EXPECT_EQ(doc["obj"].OptText().value_or("the default"), "the default");
    // Has() asks whether a non-null value is there, not whether it can be read as text.
    EXPECT_TRUE(doc.Has("obj")) << "it is there, only not as text";
}

TEST(JsonView, LookupsThatMissGiveNullViewsAllTheWayDown)
{
    JsonView doc(Document());
    // The first chain misses at its first step, and the three lookups after it run on a null view.
    // In "obj" the index 2 misses because there is no member named "2"; the indexes 0 and 1 would
    // find one.
    std::vector<JsonView> misses = {
        doc["missing"]["deeper"][3]["x"],
        doc["int"]["x"],    // key lookup on a number
        doc["text"][0],     // strings are not indexable
        doc["arr"][3],      // past the end
        doc["arr"][-1],
        doc["arr"]["0"],    // arrays have no keys
        doc["obj"][2],
        JsonView()["a"][0],
        JsonView(static_cast<const Json*>(nullptr))["a"],
    };
    for (const JsonView& v : misses) {
        EXPECT_TRUE(v.IsNull());
        EXPECT_EQ(v.Count(), 0u);
        EXPECT_EQ(v.Text(), "");
        // A null view dumps as the JSON word, although its Text() is empty.
        EXPECT_EQ(v.Dump(), "null");
        EXPECT_FALSE(v.OptText().has_value());
        EXPECT_TRUE(v.Items().empty());
    }
}

TEST(JsonView, NullMemberCountsAsAbsentButEmptyTextDoesNot)
{
    JsonView doc(Document());
    // This member is stored in the document, but with the value null, and so it counts the same as
    // a key that was never there.
    EXPECT_FALSE(doc.Has("null"));
    EXPECT_FALSE(doc.Has("missing"));
    EXPECT_TRUE(doc.Has("empty"));
    EXPECT_EQ(doc["empty"].OptText(), std::optional<std::string>(""));
    EXPECT_TRUE(doc.Has("zero"));
    EXPECT_TRUE(doc.Has("f"));
}

// An integer index into an object looks up the member named by its decimal digits, so list[1]
// finds "1". The same assertions therefore hold for both shapes of the list.
TEST(JsonView, ArrayAndIntegerKeyedObjectReadAlike)
{
    Json asArray = *ParseJson(R"({"list":["a","b"]})");
    Json asObject = *ParseJson(R"({"list":{"0":"a","1":"b"}})");
    for (const Json* doc : {&asArray, &asObject}) {
        JsonView list = JsonView(*doc)["list"];
        ASSERT_EQ(list.Count(), 2u);
        EXPECT_EQ(list[0].Text(), "a");
        // The index is a size_t here and an int above, so both kinds of argument are covered.
        EXPECT_EQ(list[size_t{1}].Text(), "b");
        std::vector<std::string> values;
        for (JsonView v : list.Values())
            values.push_back(v.Text());
        EXPECT_EQ(values, (std::vector<std::string>{"a", "b"}));
    }
}

// The keys z, a, m are deliberately not in alphabetical order, so a container that sorted its keys
// would fail here. For an array, Items() gives the element's index as text in place of a key.
TEST(JsonView, ItemsAndKeysFollowStoredOrder)
{
    Json doc = *ParseJson(R"({"obj":{"z":1,"a":2,"m":3},"arr":["x","y"]})");
    JsonView view(doc);

    std::vector<std::pair<std::string, int>> items;
    for (auto [key, value] : view["obj"].Items())
        items.emplace_back(key, value.AsInt());
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{{"z", 1}, {"a", 2}, {"m", 3}}));
    EXPECT_EQ(view["obj"].Keys(), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(view["obj"].KeyAt(1), "a");

    std::vector<std::pair<std::string, std::string>> elements;
    for (auto [key, value] : view["arr"].Items())
        elements.emplace_back(key, value.Text());
    EXPECT_EQ(elements, (std::vector<std::pair<std::string, std::string>>{{"0", "x"}, {"1", "y"}}));
}

TEST(JsonView, ViewsAreIntoTheTreeNotCopiesOfIt)
{
    Json doc = *ParseJson(R"({"a":{"b":1}})");
    JsonView b = JsonView(doc)["a"]["b"];
    // The view must point at the very node in the tree. That is why the assignment below, which
    // changes the node in place, shows through a view made before it.
    EXPECT_EQ(b.Raw(), &doc["a"]["b"]);
    doc["a"]["b"] = 2;
    EXPECT_EQ(b.AsInt(), 2);
}

TEST(JsonView, ViewOfASharedDocumentOutlivesItsReplacement)
{
    auto current = std::make_shared<const Json>(*ParseJson(R"({"config":{"name":"first","list":[1,2]}})"));
    // The views returned by the lookups must carry a share of the document with them, since the
    // JsonView they are taken from is a temporary that ends with this statement.
    JsonView name = JsonView(current)["config"]["name"];
    JsonView list = JsonView(current)["config"]["list"];

    // This drops the last reference the test holds to the first document, so from here on only
    // name and list keep it alive.
    current = std::make_shared<const Json>(*ParseJson(R"({"config":{"name":"second"}})"));

    EXPECT_EQ(name.Text(), "first");
    EXPECT_EQ(list[1].AsInt(), 2);
    EXPECT_EQ(JsonView(current)["config"]["name"].Text(), "second");
}

TEST(JsonView, RangeOverATemporaryViewIsSafe)
{
    auto doc = std::make_shared<const Json>(*ParseJson(R"({"list":[1,2,3]})"));
    int sum = 0;
    // Before C++23 a range-for keeps the result of Values() alive but destroys the temporary views
    // it was called on before the first pass. The range must therefore not refer back to those
    // views.
    for (JsonView v : JsonView(doc)["list"].Values())
        sum += v.AsInt();
    EXPECT_EQ(sum, 6);
}

class JsonViewFloats : public testing::TestWithParam<float> {};

TEST_P(JsonViewFloats, FloatStoredAsItsTextReadsBackBitForBit)
{
    const float f = GetParam();
    std::string text = Dump(JsonFromFloat(f));
    Result<Json> parsed = ParseJson(text);
    ASSERT_TRUE(parsed.ok()) << text;
    // Comparing the bits rather than the values demands the exact float, with no tolerance for a
    // neighbour.
    EXPECT_EQ(std::bit_cast<uint32_t>(JsonView(*parsed).AsFloat()), std::bit_cast<uint32_t>(f)) << text;

    // The same digits held as a JSON string take the text conversion, which must round to the same
    // float as the number does.
    Json asText(text);
    EXPECT_EQ(std::bit_cast<uint32_t>(JsonView(asText).AsFloat()), std::bit_cast<uint32_t>(f)) << text;
}

// 16777216 is 2^24, the point past which a float no longer holds every integer. FLT_MAX, FLT_MIN
// and the smallest denormal are the edges of the range.
INSTANTIATE_TEST_SUITE_P(Table, JsonViewFloats,
                         testing::Values(0.1f, 1.0f / 3.0f, 123456.79f, 1e-07f, 16777216.0f, FLT_MAX, FLT_MIN,
                                         std::numeric_limits<float>::denorm_min(),
                                         // Rounding its double straight to float lands one step off.
                                         7.038531e-26f, -7.038531e-26f));

// Unlike AsInt and AsLong, which stop at their limits, AsFloat goes to infinity with the sign
// kept, for numbers and for numeric text. A value too small for a float, such as 1e-300, becomes
// zero.
TEST(JsonView, FloatOutOfRangeBecomesInfinity)
{
    Json doc = *ParseJson(R"({"n":1e300,"s":"-1e300","tiny":1e-300})");
    JsonView v(doc);
    EXPECT_EQ(v["n"].AsFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(v["s"].AsFloat(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(v["tiny"].AsFloat(), 0.0f);
}

} // namespace
