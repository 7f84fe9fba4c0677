#pragma once

#include <string>
#include <string_view>

namespace services::http {

// Percent-encoding of text placed into addresses. Bytes are escaped as %XX with upper-case hex; text is
// taken as UTF-8 bytes.
class Url {
public:
    // A query value or any data: only the unreserved characters (A-Z a-z 0-9 - . _ ~) stay as they are.
    static std::string EscapeData(std::string_view text);
    // application/x-www-form-urlencoded: A-Z a-z 0-9 * - . _ stay, a space becomes '+'.
    static std::string EscapeForm(std::string_view text);
    // One path segment: the unreserved characters, the sub-delimiters !$&'()*+,;= and : @ stay; '/', '?',
    // '#', '%' and the rest are escaped, so the text cannot leave its segment.
    static std::string EscapePathSegment(std::string_view text);
};

} // namespace services::http
