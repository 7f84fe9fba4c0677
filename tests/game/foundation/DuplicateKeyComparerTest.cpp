/*
 * Checks a descending order in which equal keys stay separate entries, the newest of them first.
 * The sorted list is exercised through its adds and iteration, and the comparer directly on key
 * and sequence pairs. The sequence number breaks ties, and this is what lets sorts and sets hold
 * equal scores without losing one.
 */
#include "game/foundation/DuplicateKeyComparer.h"
#include "game/foundation/DuplicateKeySortedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace quillora;

namespace {

using Key = DuplicateKey<int>;

// Keys added in order, read back as "key:which" where which counts the adds from 1.
std::vector<std::string> SortedList(const std::vector<int>& scores)
{
    DuplicateKeySortedList<int, int> list;
    int which = 0;
    for (int score : scores)
        list.Add(score, ++which);
    std::vector<std::string> out;
    for (const auto& [key, value] : list)
        out.push_back(std::to_string(key.key) + ":" + std::to_string(value));
    return out;
}

TEST(DuplicateKeyComparerTest, HighestFirstAndEqualKeysNewestFirst)
{
    struct Case {
        std::vector<int> scores;
        std::vector<std::string> sorted;
    };
    // In the first row 5, 9, 5 are adds 1, 2 and 3: the 9 leads, then the later 5 (add 3) goes
    // before the earlier one (add 1).
    const Case cases[] = {
        {{5, 9, 5}, {"9:2", "5:3", "5:1"}},
        {{}, {}},
        {{4}, {"4:1"}},
        {{7, 7, 7, 7}, {"7:4", "7:3", "7:2", "7:1"}},
        {{1, 2, 3}, {"3:3", "2:2", "1:1"}},
        {{0, -3, 10, -3, 0}, {"10:3", "0:5", "0:1", "-3:4", "-3:2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortedList(c.scores), c.sorted);
}

TEST(DuplicateKeyComparerTest, IsAStrictWeakOrderingSoStandardSortsAndSetsKeepEveryEntry)
{
    const DuplicateKeyComparer<int> before;
    std::vector<Key> keys;
    // 7919 leaves 4 when divided by 5, so the keys cycle through 0, 4, 3, 2, 1 and 40 entries
    // share each score, told apart by their sequence i.
    for (uint64_t i = 0; i < 200; ++i)
        keys.push_back({static_cast<int>((i * 7919) % 5), i});  // many equal scores

    for (const Key& k : keys) {
        EXPECT_FALSE(before(k, k));  // irreflexive: no entry goes before itself
        for (const Key& other : keys) {
            if (before(k, other)) {
                EXPECT_FALSE(before(other, k));  // asymmetric
            }
        }
    }

    std::vector<Key> sorted = keys;
    std::sort(sorted.begin(), sorted.end(), before);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), before));
    for (size_t i = 1; i < sorted.size(); ++i) {
        EXPECT_GE(sorted[i - 1].key, sorted[i].key);
        if (sorted[i - 1].key == sorted[i].key) {
            EXPECT_GT(sorted[i - 1].sequence, sorted[i].sequence);
        }
    }

    // A set drops an entry when neither it nor a stored one goes before the other, so a full count
    // proves that ties are broken.
    std::set<Key, DuplicateKeyComparer<int>> set(keys.begin(), keys.end());
    EXPECT_EQ(set.size(), keys.size());
}

TEST(DuplicateKeyComparerTest, WorksForAnyOrderedKey)
{
    DuplicateKeySortedList<std::string, int> list;
    list.Add("b", 1);
    list.Add("c", 2);
    list.Add("b", 3);
    std::vector<int> values;
    for (const auto& entry : list)
        values.push_back(entry.second);
    // "c" (2) is the highest text, then the newer "b" (3), then the older one (1).
    EXPECT_EQ(values, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(list.Count(), 3u);
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

} // namespace
