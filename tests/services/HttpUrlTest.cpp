/*
 * Checks three escaping functions against one table, where each row pairs an input with its
 * expected text as data, as a form value and as a path segment.
 */
#include "services/http/Url.h"

#include <gtest/gtest.h>

using services::http::Url;

namespace {

struct EscapeCase {
    std::string input;
    std::string data;
    std::string form;
    std::string segment;
};

TEST(HttpUrl, EscapesEachCharacterClassAsItsContextNeeds)
{
    // The contexts differ in few places. A space becomes "+" in a form and "%20" elsewhere, so a
    // literal "+" must be "%2B" in a form to stay distinct. Non-ASCII text is escaped byte by
    // byte: "\xc3\xab" gives "%C3%AB". The last input needs its explicit length of 3, or it would
    // end at the NUL.
    const EscapeCase cases[] = {
        {"", "", "", ""},
        {"AZaz09", "AZaz09", "AZaz09", "AZaz09"},
        {"-._~", "-._~", "-._%7E", "-._~"},
        {"a b", "a%20b", "a+b", "a%20b"},
        {"a+b", "a%2Bb", "a%2Bb", "a+b"},
        {"*", "%2A", "*", "*"},
        {"k=v&x", "k%3Dv%26x", "k%3Dv%26x", "k=v&x"},
        {"a/b?c#d", "a%2Fb%3Fc%23d", "a%2Fb%3Fc%23d", "a%2Fb%3Fc%23d"},
        {"100%", "100%25", "100%25", "100%25"},
        {"user@host:1", "user%40host%3A1", "user%40host%3A1", "user@host:1"},
        {"!$'(),;", "%21%24%27%28%29%2C%3B", "%21%24%27%28%29%2C%3B", "!$'(),;"},
        {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D", "%22%3C%3E%5C%5E%60%7B%7C%7D", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"\x01\x7f", "%01%7F", "%01%7F", "%01%7F"},
        {"Zo\xc3\xab \xe2\x82\xac", "Zo%C3%AB%20%E2%82%AC", "Zo%C3%AB+%E2%82%AC", "Zo%C3%AB%20%E2%82%AC"},
        {std::string("a\0b", 3), "a%00b", "a%00b", "a%00b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Url::EscapeData(c.input), c.data);
        EXPECT_EQ(Url::EscapeForm(c.input), c.form);
        EXPECT_EQ(Url::EscapePathSegment(c.input), c.segment);
    }
}

} // namespace
