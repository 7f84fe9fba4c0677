/*
 * Percent-encodes text byte by byte. The three public functions share Escape and differ only in
 * the predicate for bytes kept as they are and in whether a space becomes '+'. No predicate keeps
 * '%', so text that is already escaped gets escaped again: "%20" becomes "%2520".
 */
#include "services/http/Url.h"

namespace services::http {

namespace {

bool IsAlnum(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool IsUnreserved(unsigned char c) { return IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

bool IsFormSafe(unsigned char c) { return IsAlnum(c) || c == '*' || c == '-' || c == '.' || c == '_'; }

bool IsSegmentSafe(unsigned char c)
{
    if (IsUnreserved(c))
        return true;
    switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';':
    case '=': case ':': case '@':
        return true;
    default:
        return false;
    }
}

template<class Keep>
std::string Escape(std::string_view text, Keep keep, bool spaceAsPlus)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and would index outside hex below;
        // the cast keeps both halves within 0 to 15.
        auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out += ch;
        } else if (spaceAsPlus && c == ' ') {
            out += '+';
        } else {
            // High half first: '/' is 0x2F, giving "%2F".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

} // namespace

std::string Url::EscapeData(std::string_view text) { return Escape(text, IsUnreserved, false); }

std::string Url::EscapeForm(std::string_view text) { return Escape(text, IsFormSafe, true); }

std::string Url::EscapePathSegment(std::string_view text) { return Escape(text, IsSegmentSafe, false); }

} // namespace services::http
