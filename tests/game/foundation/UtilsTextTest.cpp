/*
 * Drives the text helpers of Utils with tables of inputs and expected results: shortening names,
 * replacing text, shuffling, random letters and strings, and two strings built from Config values.
 * Non-ASCII names are spelled as UTF-8 byte escapes, so a helper that counted bytes instead of
 * characters would give a different result. Tests that read the application log call StartLog
 * first and then look for error lines in AppLog. Random output is checked either by replaying the
 * same seed by hand or by drawing so many characters that the whole permitted alphabet turns up.
 */
#include "FoundationFixture.h"

#include "game/foundation/Config.h"
#include "game/foundation/UtilsText.h"

#include "engine/core/Random.h"
#include "engine/gfx/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>

using namespace quillora;
using namespace foundationtest;

namespace {

using UtilsTextTest = FoundationTest;

// Two conditions must hold before a name is cut: it has more than 15 characters and it contains a
// blank. "Abcdefg Hijklmn" has 7 + 1 + 7 = 15 and stays whole, while one more letter makes 16 and
// leaves "Abcdefg".
TEST_F(UtilsTextTest, FirstNameOnlyForLongNamesWithABlank)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Ada Lovelace", "Ada Lovelace"},             // 12 characters
        {"Abcdefg Hijklmn", "Abcdefg Hijklmn"},       // 15
        {"Abcdefg Hijklmno", "Abcdefg"},              // 16
        {"Ada Lovelace-Byron King", "Ada"},           // up to the first blank only
        {"Abcdefghijklmnopqrs", "Abcdefghijklmnopqrs"},  // no blank
        // Characters, not bytes: 15 characters in 18 bytes stay whole, 16 are cut.
        {"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m-Le", "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m-Le"},
        {"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m-Lee", "Zo\xC3\xAB"},
        {"", ""},
    };
    for (const auto& [name, first] : cases)
        EXPECT_EQ(Utils::GetFirstName(name), first) << name;
}

// Outer blanks are dropped, the first word is kept, and the second word shrinks to its first
// letter plus a dot, with its case unchanged. A third word disappears. When no second word can be
// read the name comes back as it was and an error is logged.
TEST_F(UtilsTextTest, TruncatedNamesKeepTheFirstWordAndAnInitial)
{
    StartLog();
    struct Case {
        // Separates a missing name from an empty one; both must give an empty result without an
        // error line.
        std::optional<std::string> name;
        std::string truncated;
        bool logged;
    };
    const Case cases[] = {
        {std::nullopt, "", false},
        {"", "", false},
        {"   Ada   ", "Ada", false},
        {"Ada Lovelace", "Ada L.", false},
        {"Ada Lovelace Byron", "Ada L.", false},
        {"  ada byron ", "ada b.", false},
        {"Zo\xC3\xAB \xC3\x89lodie", "Zo\xC3\xAB \xC3\x89.", false},  // the whole first letter, not its first byte
        {"Ada  Lovelace", "Ada  Lovelace", true},                          // two blanks: no second word
    };
    for (const Case& c : cases) {
        // The log keeps growing over the cases, so the length before the call marks where this
        // call's own output begins. An error from an earlier case then cannot count for a later
        // one.
        const size_t before = AppLog().size();
        EXPECT_EQ(Utils::GetTruncatedName(c.name), c.truncated) << c.name.value_or("<none>");
        const std::string added = AppLog().substr(before);
        // Comparing the search result with the flag checks both directions: the error line must be
        // there when expected and absent otherwise. The text after "error: " is left open.
        EXPECT_EQ(added.find(": ERROR: Failed to truncate name: " + c.name.value_or("") + ", error: ") !=
                      std::string::npos,
                  c.logged)
            << c.name.value_or("<none>") << "\n" << added;
    }
}

// The leftmost match is replaced and the rest is left alone: in "aaa" the first "aa" becomes "b",
// giving "ba". A text that is not found leaves the source unchanged, and an empty replacement
// deletes the match.
TEST_F(UtilsTextTest, ReplaceFirstOccurenceReplacesOneLiteralText)
{
    struct Case {
        const char* source;
        const char* find;
        const char* with;
        const char* result;
    };
    const Case cases[] = {
        {"You got ##COINS## coins, ##COINS##!", "##COINS##", "50", "You got 50 coins, ##COINS##!"},
        {"a.b.c", ".", "+", "a+b.c"},  // literal, not a pattern
        {"aaa", "aa", "b", "ba"},
        {"abc", "x", "y", "abc"},
        {"abc", "abc", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::ReplaceFirstOccurence(c.source, c.find, c.with), c.result) << c.source;
}

// The shared generator and a local one get the same seed, so the test depends on Shuffle making
// exactly these draws in this order. An extra draw, or a walk from the front, would change the
// result.
TEST_F(UtilsTextTest, ShuffleIsFisherYatesFromTheEndOverWholeCharacters)
{
    // The second text is 5 characters in 7 bytes. Its literal is split because a hex escape would
    // otherwise swallow the following B or D as further hex digits. The one-character and empty
    // texts need no draw.
    for (const std::string& text : {std::string("ABCDEFGH"), std::string("\xC3\x84" "B\xC3\x87" "DE"), std::string("Q"),
                                   std::string()}) {
        engine::Random::Seed(42);
        const std::string shuffled = Utils::Shuffle(text);

        // The same draws by hand: for i from the length down to 2, swap [random in 0..i-1] with [i-1].
        std::u32string expected = engine::Utf8::Decode(text);
        engine::Rng rng(42);
        // For 8 characters this makes 7 draws, the first from 0..7 to pick the partner of the last
        // character.
        for (int i = static_cast<int>(expected.size()); i >= 2; --i)
            std::swap(expected[static_cast<size_t>(rng.Range(0, i))], expected[static_cast<size_t>(i - 1)]);
        EXPECT_EQ(engine::Utf8::Decode(shuffled), expected) << text;
    }
}

TEST_F(UtilsTextTest, RandomLettersComeOnlyFromTheAllowedLetters)
{
    StartLog();
    struct Case {
        int length;
        const char* excluded;
        std::string allowed;
    };
    // The lengths are large against the alphabets, so that with even draws a missing letter is
    // practically impossible: 2000 draws for 26 letters, 300 for the 23 from A to W.
    const Case cases[] = {
        {2000, "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {500, "AEIOU", "BCDFGHJKLMNPQRSTVWXYZ"},
        {200, "ABCDEFGHIJKLMNOPQRSTUVWXY", "Z"},
        {300, "abcXYZ", "ABCDEFGHIJKLMNOPQRSTUVW"},  // exclusions match exact characters
    };
    for (const Case& c : cases) {
        const std::string letters = Utils::GetRandomLetters(c.length, c.excluded);
        EXPECT_EQ(letters.size(), static_cast<size_t>(c.length));
        // A set sorts and drops repeats, so joining it gives the distinct letters in order.
        // Equality then proves both that no excluded letter slipped in and that each allowed one
        // appeared.
        const std::set<char> seen(letters.begin(), letters.end());
        EXPECT_EQ(std::string(seen.begin(), seen.end()), c.allowed) << "excluding " << c.excluded;
    }
    EXPECT_EQ(Utils::GetRandomLetters(0), "");
    // With nothing left to draw from, the result is empty in spite of the requested length of 5,
    // and an error is logged.
    EXPECT_EQ(Utils::GetRandomLetters(5, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"), "");
    EXPECT_TRUE(AppLogHas(": ERROR: GetRandomLetters: every letter is excluded"));
}

TEST_F(UtilsTextTest, RandomStringsUseLowerCaseLettersAndDigits)
{
    const std::string text = Utils::GetRandomString(3000);
    ASSERT_EQ(text.size(), 3000u);
    // Digits sort before lower-case letters in ASCII, hence the order of the expected string. 3000
    // draws over 36 characters leave practically no chance of a gap.
    const std::set<char> seen(text.begin(), text.end());
    EXPECT_EQ(std::string(seen.begin(), seen.end()), "0123456789abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(Utils::GetRandomString(0), "");
}

TEST_F(UtilsTextTest, GamesPlayedAndSignInModeFromTheSavedSettings)
{
    // Relies on the fixture starting with no games counted. Afterwards "sync" is private plus
    // public games, 2 + 3 = 5, and "async" is the solo count, 4.
    EXPECT_EQ(Utils::GetGamesPlayedExtraData(), "sync: 0, async: 0");
    Config::SetNumPrivateGamesPlayed(2);
    Config::SetNumPublicGamesPlayed(3);
    Config::SetNumSoloGamesPlayed(4);
    EXPECT_EQ(Utils::GetGamesPlayedExtraData(), "sync: 5, async: 4");

    // Four numbers have a name: 1, 2, 5 and 6. The table also covers the gap at 3 and 4 and the
    // values just outside at 0 and 7, which read as "Error".
    const std::pair<int, const char*> modes[] = {{0, "Error"}, {1, "Google"}, {2, "Facebook"}, {3, "Error"},
                                                 {4, "Error"}, {5, "Guest"},  {6, "Apple"},    {7, "Error"}};
    for (const auto& [mode, name] : modes) {
        Config::SetSignInMode(mode);
        EXPECT_EQ(Utils::GetSignInModeString(), name) << mode;
    }
}

} // namespace
