/*
 * Checks the rules by which the database sorts and selects: which paths are valid, how keys and
 * values compare, and which children a query keeps. CompareKeys and CompareValues are called
 * directly, and the same orders are seen again through Core::Get, which returns a Snapshot whose
 * children stand in query order. Keys() turns such a snapshot into one string, so a single
 * comparison covers both selection and order. Everything here answers at once, without frames or
 * listeners.
 */
#include "services/db/Core.h"
#include "services/db/Node.h"
#include "services/db/Ordering.h"
#include "services/db/Path.h"
#include "services/db/QueryParams.h"

#include <gtest/gtest.h>

#include <functional>

using engine::Json;
using namespace services::db;

namespace {

// Joins the child keys with single blanks and none in front. A query that matches nothing gives an
// empty string.
std::string Keys(const Snapshot& s)
{
    std::string out;
    for (auto& c : s.Children())
        out += (out.empty() ? "" : " ") + c.Key();
    return out;
}

// The result of FromJson is dereferenced unchecked, so pass only JSON that the database can store.
NodePtr N(const Json& j) { return *Node::FromJson(j, 0); }

} // namespace

TEST(DbPath, ValidAndInvalidPaths)
{
    struct Case {
        std::string text;
        bool valid;
        std::string canonical;
    };
    // Empty text and "/" both mean the root. A key of 768 bytes passes and one of 769 does not.
    // The text with \x01 is joined from two parts because "\x01b" would be read as one longer hex
    // escape.
    const std::vector<Case> cases = {
        {"", true, "/"},
        {"/", true, "/"},
        {"a", true, "/a"},
        {"/a/b/", true, "/a/b"},
        {"users/-Nx1_z", true, "/users/-Nx1_z"},
        {"/users//name", false, ""},
        {"a.b", false, ""},
        {"a#", false, ""},
        {"a$", false, ""},
        {"a[0]", false, ""},
        {"a]", false, ""},
        {std::string("a\x01") + "b", false, ""},
        {"a\x7f", false, ""},
        {std::string(768, 'k'), true, "/" + std::string(768, 'k')},
        {std::string(769, 'k'), false, ""},
    };
    for (auto& c : cases) {
        Path p = Path::Parse(c.text);
        EXPECT_EQ(p.Valid(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(p.ToString(), c.canonical);
        }
    }
}

TEST(DbPath, ChildAndParentNeverWidenToTheParent)
{
    Path users = Path::Parse("/users");
    // An empty child name gives an invalid path and not users itself. Otherwise a missing id would
    // turn a write to one user into a write over the whole table.
    EXPECT_FALSE(users.Child("").Valid());
    EXPECT_FALSE(users.Child("/").Valid());
    EXPECT_EQ(users.Child("/a/b/").ToString(), "/users/a/b");
    EXPECT_FALSE(users.Child("a//b").Valid());
    // Once invalid, a path stays so: adding a proper name does not bring it back.
    EXPECT_FALSE(users.Child("").Child("name").Valid());
    EXPECT_EQ(users.Child("a").Parent(), users);
    EXPECT_FALSE(Path().Parent().Valid());
    EXPECT_TRUE(users.Contains(Path::Parse("/users/1")));
    EXPECT_FALSE(users.Contains(Path::Parse("/usersX")));
    EXPECT_TRUE(Path().Contains(users));
}

TEST(DbOrder, KeyOrder)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Keys that are written exactly as an int32 compare by value and come before all other keys,
    // which compare byte by byte.
    const Case cases[] = {
        {"-1", "2", -1},
        {"2", "10", -1},
        {"10", "a", -1},
        {"-2147483648", "2147483647", -1},
        {"2147483647", "2147483648", -1},   // one past int32 is text
        {"-2147483649", "-1", 1},           // below int32 too
        {"2147483648", "a", -1},            // text against text: bytes
        {"01", "1", 1},                     // a leading zero is not an integer
        {"1a", "2", 1},
        {"-", "0", 1},
        {"B", "a", -1},
        {"a", "ab", -1},
        {"7", "7", 0},
        {"\xc3\xa9", "z", 1},               // UTF-8 bytes, not UTF-16 units
        // Ten digits, where a reading that is not exactly int32 (text order, 64 bits, 32-bit wrap) goes wrong.
        {"999999999", "1000000000", -1},    // integers by value, though the text says otherwise
        {"1000000000", "2147483647", -1},
        {"999999999", "2147483648", -1},    // every integer before any text
        {"2147483648", "1000000000", 1},
        {"3000000000", "-1", 1},            // 3e9 wraps to a negative int32
        {"4294967297", "2", 1},             // and 2^32 + 1 to 1
        {"2147483648", "2147483647", 1},
        {"2147483648", "3000000000", -1},   // text against text
        {"3000000000", "2a", 1},
        {"-2147483649", "-2147483648", 1},
    };
    for (auto& c : cases) {
        // Only the sign of the result counts, so the line below reduces it to -1, 0 or 1; a result
        // of -7 becomes 0 - 1 = -1.
        int got = CompareKeys(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
        // Swapping the arguments must turn the sign around, or sorting with this function would
        // depend on the order of the input.
        int back = CompareKeys(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(DbOrder, ValueOrderAcrossTypes)
{
    // Strictly ascending. The neighbours of 2^53 and 2^63 only separate when integers and doubles are compared
    // exactly, without rounding the integer through a double.
    const std::vector<Json> ascending = {
        nullptr, false, true, -1e300, -5, 1, 1.5, 2, 9007199254740992.0, 9007199254740993LL, INT64_MAX,
        9223372036854775808.0, 1e20, "", "A", "a", "b", Json{{"x", 1}},
    };
    // Compares every value with every other in both directions and with itself, 18 x 18 = 324
    // comparisons, so an order that holds only between neighbours is caught.
    for (size_t i = 0; i < ascending.size(); ++i) {
        for (size_t j = 0; j < ascending.size(); ++j) {
            NodePtr a = N(ascending[i]), b = N(ascending[j]);
            // 9007199254740993 turned into a double becomes 9007199254740992, so a comparison that
            // rounds would answer 0 for that pair where -1 is wanted.
            int got = CompareValues(a.get(), b.get());
            int want = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ((got > 0) - (got < 0), want) << ascending[i].dump() << " vs " << ascending[j].dump();
        }
    }
    // All objects tie, whatever their content.
    EXPECT_EQ(CompareValues(N(Json{{"a", 1}}).get(), N(Json{{"b", "z"}}).get()), 0);
}

class DbQueryTest : public ::testing::Test {
protected:
    Core core;
    std::string Run(const std::string& path, const QueryParams& q) { return Keys(core.Get(Path::Parse(path), q)); }
};

TEST_F(DbQueryTest, OrderByChildAcrossTypesAndBounds)
{
    // The children are listed backwards, so the expected order a to i cannot come from the input.
    // a has no v and b has a null one: both count as null, and the key decides between them.
    ASSERT_TRUE(core.AdminSet("/items", Json::parse(R"({
        "i": {"v": {"deep": 1}}, "h": {"v": "x"}, "g": {"v": 3.5}, "f": {"v": 3}, "e": {"v": 2},
        "d": {"v": true}, "c": {"v": false}, "b": {"v": null, "o": 2}, "a": {"o": 1}
    })")));
    // Each builder call returns a new QueryParams and leaves byV as it is, so every row below
    // starts from the plain ordering.
    const QueryParams byV = QueryParams().OrderByChild("v");
    struct Case {
        const char* name;
        QueryParams query;
        const char* keys;
    };
    // Bounds apply before the limit: starting at 3 leaves f g h i, of which the first two are f g;
    // ending at 3 leaves a to f, of which the last two are e f. For "v/deep" only i has a value,
    // so the others count as null and i comes last.
    const std::vector<Case> cases = {
        {"order", byV, "a b c d e f g h i"},
        {"numeric start drops missing, null, booleans and smaller numbers", byV.StartAt(3), "f g h i"},
        {"start between numbers", byV.StartAt(2.5), "f g h i"},
        {"start at a double", byV.StartAt(3.5), "g h i"},
        {"start at true", byV.StartAt(true), "d e f g h i"},
        {"start at null keeps all", byV.StartAt(nullptr), "a b c d e f g h i"},
        {"start at a string keeps strings and objects", byV.StartAt("a"), "h i"},
        {"start after", byV.StartAfter(3), "g h i"},
        {"end at", byV.EndAt(3), "a b c d e f"},
        {"end at null", byV.EndAt(nullptr), "a b"},
        {"end before", byV.EndBefore(3), "a b c d e"},
        {"both bounds", byV.StartAt(3).EndAt("x"), "f g h"},
        {"equal to", byV.EqualTo(3), "f"},
        {"equal to null", byV.EqualTo(nullptr), "a b"},
        {"limit to first", byV.LimitToFirst(2), "a b"},
        {"limit to last", byV.LimitToLast(2), "h i"},
        {"start then first", byV.StartAt(3).LimitToFirst(2), "f g"},
        {"end then last", byV.EndAt(3).LimitToLast(2), "e f"},
        {"limit above the count", byV.StartAt(3).LimitToFirst(100), "f g h i"},
        {"nested child path", QueryParams().OrderByChild("v/deep").LimitToLast(1), "i"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Run("/items", c.query), c.keys) << c.name;
}

TEST_F(DbQueryTest, TiesBreakByKeyAndBoundsTakeAKey)
{
    // Five children share the value 5, so their keys decide: 9 and 10 as integers, then p1, p2 and
    // p3 as text.
    ASSERT_TRUE(core.AdminSet("/s", Json::parse(R"({
        "p3": {"s": 5}, "p1": {"s": 5}, "p2": {"s": 5}, "p4": {"s": 7}, "10": {"s": 5}, "9": {"s": 5}
    })")));
    const QueryParams byS = QueryParams().OrderByChild("s");
    struct Case {
        const char* name;
        QueryParams query;
        const char* keys;
    };
    // A bound with a key marks a place in the order of value and then key. StartAfter(5, "p2")
    // therefore drops 9, 10, p1 and p2 although they have the same value. For the next page, pass
    // the value and key of the last child already seen.
    const std::vector<Case> cases = {
        {"ties in key order", byS, "9 10 p1 p2 p3 p4"},
        {"start at value and key", byS.StartAt(5, "p2"), "p2 p3 p4"},
        {"start after value and key", byS.StartAfter(5, "p2"), "p3 p4"},
        {"end at value and key", byS.EndAt(5, "p2"), "9 10 p1 p2"},
        {"end before value and key", byS.EndBefore(5, "p2"), "9 10 p1"},
        {"equal to value and key", byS.EqualTo(5, "p2"), "p2"},
        {"integer-like bound key", byS.StartAfter(5, "9"), "10 p1 p2 p3 p4"},
        {"paging with start after", byS.StartAfter(5, "p1").LimitToFirst(2), "p2 p3"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Run("/s", c.query), c.keys) << c.name;
}

TEST_F(DbQueryTest, OrderByKeyAndByValue)
{
    ASSERT_TRUE(core.AdminSet("/k", Json::parse(R"({"b": 1, "a": 1, "10": 1, "2": 1, "-1": 1})")));
    const QueryParams byKey = QueryParams().OrderByKey();
    EXPECT_EQ(Run("/k", byKey), "-1 2 10 a b");
    EXPECT_EQ(Run("/k", byKey.StartAt("2")), "2 10 a b");
    // A bound need not exist as a key. As an integer 3 falls between 2 and 10; compared as text it
    // would come after 10, and 10 would be lost.
    EXPECT_EQ(Run("/k", byKey.StartAt("3")), "10 a b");
    EXPECT_EQ(Run("/k", byKey.StartAfter("10")), "a b");
    EXPECT_EQ(Run("/k", byKey.EndAt("a")), "-1 2 10 a");
    EXPECT_EQ(Run("/k", byKey.EndBefore("2")), "-1");
    EXPECT_EQ(Run("/k", byKey.EqualTo("10")), "10");
    EXPECT_EQ(Run("/k", byKey.StartAt("11").LimitToFirst(2)), "a b");
    EXPECT_EQ(Run("/k", byKey.LimitToLast(1)), "b");
    // Without an ordering, children come in key order.
    EXPECT_EQ(Run("/k", QueryParams().LimitToFirst(2)), "-1 2");

    ASSERT_TRUE(core.AdminSet("/v", Json::parse(R"({"x": 3, "y": "a", "z": true, "w": 1.5, "u": {"k": 1}, "t": false})")));
    const QueryParams byValue = QueryParams().OrderByValue();
    EXPECT_EQ(Run("/v", byValue), "t z w x y u");
    EXPECT_EQ(Run("/v", byValue.StartAt(2)), "x y u");
    EXPECT_EQ(Run("/v", byValue.EndBefore("a")), "t z w x");
}

TEST_F(DbQueryTest, QuerySnapshotKeepsQueryOrderEverywhere)
{
    ASSERT_TRUE(core.AdminSet("/s", Json::parse(R"({"a": {"n": 3}, "b": {"n": 1}, "c": {"n": 2}})")));
    Snapshot s = core.Get(Path::Parse("/s"), QueryParams().OrderByChild("n"));
    EXPECT_EQ(Keys(s), "b c a");
    // The JSON text keeps the query order b, c, a, where sorting by key would give a, b, c.
    EXPECT_EQ(s.Value()->dump(), R"({"b":{"n":1},"c":{"n":2},"a":{"n":3}})");
    EXPECT_EQ(s.RawJson(), s.Value()->dump());
    EXPECT_EQ(s.Child("c/n").Value()->get<int>(), 2);
    EXPECT_EQ(s.ChildrenCount(), 3u);

    // No child reaches 10, so the result counts as absent: a null value and no raw JSON, though it
    // still knows its key.
    Snapshot none = core.Get(Path::Parse("/s"), QueryParams().OrderByChild("n").StartAt(10));
    EXPECT_FALSE(none.Exists());
    EXPECT_TRUE(none.Value()->is_null());
    EXPECT_FALSE(none.RawJson().has_value());
    EXPECT_EQ(none.Key(), "s");
}

TEST(DbQueryParams, InvalidCombinations)
{
    const QueryParams q;
    struct Case {
        const char* name;
        QueryParams query;
    };
    // A wrong combination does not fail while it is being built. The object carries the problem
    // along until Valid() or Problem() is asked.
    const std::vector<Case> cases = {
        {"two orderings", q.OrderByChild("a").OrderByKey()},
        {"two start bounds", q.OrderByValue().StartAt(1).StartAfter(2)},
        {"two end bounds", q.OrderByValue().EndAt(1).EndBefore(2)},
        {"two limits", q.LimitToFirst(1).LimitToLast(1)},
        {"limit of zero", q.LimitToFirst(0)},
        {"negative limit", q.LimitToLast(-3)},
        {"equal to with start", q.OrderByValue().StartAt(1).EqualTo(1)},
        {"start after equal to", q.OrderByValue().EqualTo(1).StartAt(1)},
        {"key order with a number", q.OrderByKey().StartAt(1)},
        {"key order with a key name", q.OrderByKey().StartAt("a", "b")},
        {"object bound", q.OrderByValue().StartAt(Json{{"a", 1}})},
        {"bad child path", q.OrderByChild("a.b")},
        {"empty child path", q.OrderByChild("")},
        {"bound without an order", q.StartAt(1)},
    };
    for (auto& c : cases) {
        EXPECT_FALSE(c.query.Valid()) << c.name;
        EXPECT_FALSE(c.query.Problem().empty()) << c.name;
    }
    // The bound comes before its ordering here and is accepted, while the last row above has no
    // ordering at all. That rule is thus judged on the finished query and not call by call.
    EXPECT_TRUE(q.StartAt(1).OrderByChild("a").Valid()) << "calls may come in any order";
    // q was the base of all the rows above and is still valid and default, so the builder calls do
    // not change the object they are called on.
    EXPECT_TRUE(q.Valid());
    EXPECT_TRUE(q.IsDefault());
    // The identifier depends on content: two equal queries built separately share it, while an
    // exclusive bound or the string "1" in place of the number 1 gives another.
    EXPECT_EQ(q.OrderByChild("a").StartAt(1).Identifier(), q.OrderByChild("a").StartAt(1).Identifier());
    EXPECT_NE(q.OrderByChild("a").StartAt(1).Identifier(), q.OrderByChild("a").StartAfter(1).Identifier());
    EXPECT_NE(q.OrderByChild("a").StartAt(1).Identifier(), q.OrderByChild("a").StartAt("1").Identifier());
}
