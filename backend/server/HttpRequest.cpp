/*
 * Splits a request target into a decoded path and an ordered query list, and finds headers and
 * query values by name. SetTarget splits the raw text before decoding, so an escaped "%26" in a
 * value stays data and does not separate pairs. The lookups return the first match as a pointer
 * into the request's own vectors, valid until those change.
 */
#include "backend/server/HttpRequest.h"

#include <cctype>

namespace backend {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "+" is a space only in the query, where forms put it.
bool Decode(std::string_view text, bool plusIsSpace, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Two characters must follow the "%": in "a%4" i is 1 and the size 3, so 3 >= 3 fails.
            if (i + 2 >= text.size())
                return false;
            int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            // "%41" gives 4 * 16 + 1 = 65, "A"; i skips the two digits and the loop steps past the
            // last.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return true;
}

} // namespace

const std::string* HttpRequest::Header(std::string_view name) const
{
    for (auto& [key, value] : headers)
        if (EqualsIgnoringCase(key, name))
            return &value;
    return nullptr;
}

// Names are compared with case, unlike headers; for "a=1&a=2" the result is "1".
const std::string* HttpRequest::Query(std::string_view name) const
{
    for (auto& [key, value] : query)
        if (key == name)
            return &value;
    return nullptr;
}

// On false, path and query may be partly filled and should not be used.
bool HttpRequest::SetTarget(std::string_view requestTarget)
{
    target = std::string(requestTarget);
    path.clear();
    query.clear();
    if (requestTarget.empty() || requestTarget.front() != '/')
        return false;
    size_t q = requestTarget.find('?');
    if (!Decode(requestTarget.substr(0, q), false, path))
        return false;
    if (q == std::string_view::npos)
        return true;
    std::string_view rest = requestTarget.substr(q + 1);
    size_t hash = rest.find('#');
    if (hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    // Takes one pair per round: "x=1&&y" gives x with "1", skips the empty pair, then gives y with
    // an empty value.
    while (!rest.empty()) {
        size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty())
            continue;
        size_t eq = pair.find('=');
        std::string key, value;
        if (!Decode(pair.substr(0, eq), true, key))
            return false;
        if (eq != std::string_view::npos && !Decode(pair.substr(eq + 1), true, value))
            return false;
        query.emplace_back(std::move(key), std::move(value));
    }
    return true;
}

} // namespace backend
