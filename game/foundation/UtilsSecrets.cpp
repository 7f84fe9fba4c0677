/*
 * Replaces secret values in a text with a fixed mask. The searches run over the unchanged text:
 * for JSON members and name=value pairs whose name contains "token", and for the token values
 * currently held in Globals and Config. They only collect index ranges into one shared list.
 * MaskSecrets then sorts and merges the ranges and copies what lies between them, so no search has
 * to cope with positions already shifted by a mask.
 */
#include "game/foundation/UtilsSecrets.h"

#include "game/foundation/Config.h"
#include "game/foundation/Globals.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <vector>

namespace quillora::Utils {

namespace {

constexpr std::string_view kMask = "***";
// Shorter values are not tokens, and masking them everywhere would blot out ordinary text.
constexpr size_t kMinSecretLength = 8;

bool NameHoldsToken(std::string_view name)
{
    static constexpr std::string_view kWord = "token";
    if (name.size() < kWord.size())
        return false;
    // Tries each start position, ignoring case, so "accessToken" and "my_TOKEN_id" both match.
    for (size_t i = 0; i + kWord.size() <= name.size(); ++i) {
        bool same = true;
        for (size_t k = 0; k < kWord.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(name[i + k])) == kWord[k];
        if (same)
            return true;
    }
    return false;
}

// A JSON string whose opening quote is at `open`: its content, and the index after its closing quote (the end of
// the text when it is never closed).
struct JsonString {
    size_t contentBegin;
    size_t contentEnd;
    size_t after;
};

JsonString ReadString(std::string_view text, size_t open)
{
    for (size_t i = open + 1; i < text.size(); ++i) {
        // A backslash takes the next character with it, so in "a\"b" the escaped quote does not
        // end the string.
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return {open + 1, i, i + 1};
    }
    return {open + 1, text.size(), text.size()};
}

size_t SkipBlanks(std::string_view text, size_t i)
{
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    return i;
}

struct Span {
    size_t begin;
    size_t end;
};

void Add(std::vector<Span>& spans, size_t begin, size_t end)
{
    if (end > begin)
        spans.push_back({begin, end});
}

// The contents of JSON text values whose key names a token.
void FindTokenMembers(std::string_view text, std::vector<Span>& spans)
{
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            ++i;
            continue;
        }
        const JsonString key = ReadString(text, i);
        // Moves on before the checks, so each continue makes progress. Only the key is passed
        // over, which lets the scan reach the members of a nested object.
        i = key.after;
        size_t next = SkipBlanks(text, key.after);
        if (next >= text.size() || text[next] != ':' ||
            !NameHoldsToken(text.substr(key.contentBegin, key.contentEnd - key.contentBegin)))
            continue;
        next = SkipBlanks(text, next + 1);
        if (next < text.size() && text[next] == '"') {
            const JsonString value = ReadString(text, next);
            Add(spans, value.contentBegin, value.contentEnd);
            // Skips the value, so its text is not read as a key.
            i = value.after;
        }
    }
}

// Values of "name=value" pairs whose name holds "token" ("?alt=media&token=abc", "access_token=abc").
void FindTokenParameters(std::string_view text, std::vector<Span>& spans)
{
    // In "?alt=media&token=abc" the first = has the name alt and is passed over; the second, at
    // index 16, is traced back to the & and yields the range 17 to 20, the text abc.
    for (size_t eq = text.find('='); eq != std::string_view::npos; eq = text.find('=', eq + 1)) {
        size_t nameBegin = eq;
        while (nameBegin > 0) {
            const unsigned char c = static_cast<unsigned char>(text[nameBegin - 1]);
            if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.'))
                break;
            --nameBegin;
        }
        if (!NameHoldsToken(text.substr(nameBegin, eq - nameBegin)))
            continue;
        size_t end = eq + 1;
        while (end < text.size() && text[end] != '&' && text[end] != '"' && text[end] != '#' && text[end] != '\\' &&
               !std::isspace(static_cast<unsigned char>(text[end])))
            ++end;
        Add(spans, eq + 1, end);
    }
}

void FindLiteral(std::string_view text, const std::string& secret, std::vector<Span>& spans)
{
    // Also keeps an empty secret out of the loop, where find would match at once and at + 0 would
    // not move forward.
    if (secret.size() < kMinSecretLength)
        return;
    for (size_t at = text.find(secret); at != std::string_view::npos; at = text.find(secret, at + secret.size()))
        Add(spans, at, at + secret.size());
}

} // namespace

std::string MaskSecrets(std::string_view text)
{
    std::vector<Span> spans;
    FindTokenMembers(text, spans);
    FindTokenParameters(text, spans);
    FindLiteral(text, Globals::SignInToken, spans);
    FindLiteral(text, Globals::PrevSignInToken, spans);
    FindLiteral(text, Config::FCMToken(), spans);
    if (spans.empty())
        return std::string(text);

    // Overlapping finds (a literal token inside a masked member) merge into one mask.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    for (size_t k = 0; k < spans.size();) {
        Span merged = spans[k++];
        // Ranges 10-30, 15-22 and 40-48 give two masks: the second starts inside the first and is
        // absorbed, and max keeps the end at 30 rather than 22.
        while (k < spans.size() && spans[k].begin <= merged.end)
            merged.end = std::max(merged.end, spans[k++].end);
        out.append(text.substr(copied, merged.begin - copied));
        out.append(kMask);
        copied = merged.end;
    }
    out.append(text.substr(copied));
    return out;
}

} // namespace quillora::Utils
