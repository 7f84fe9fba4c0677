/*
 * Cuts a multipart/form-data body into named parts. MultipartBoundary takes the boundary from the
 * content type, and ParseMultipart uses it to walk the body from delimiter to delimiter; both read
 * header parameters through Parameter. Each part's bytes are copied, so the form does not depend
 * on the body afterwards.
 */
#include "backend/api/Multipart.h"

#include <algorithm>
#include <cctype>

namespace backend {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The value of a "key=value" or key="value" parameter in a header value such as
// `form-data; name="logs"; filename="logs"`.
std::optional<std::string> Parameter(std::string_view header, std::string_view key)
{
    size_t pos = 0;
    while (pos <= header.size()) {
        size_t end = pos;
        bool quoted = false;
        // A semicolon inside quotes belongs to the value, so name="a;b" stays one item.
        while (end < header.size() && (quoted || header[end] != ';')) {
            if (header[end] == '"')
                quoted = !quoted;
            ++end;
        }
        std::string_view item = Trim(header.substr(pos, end - pos));
        const size_t eq = item.find('=');
        if (eq != std::string_view::npos && EqualsNoCase(Trim(item.substr(0, eq)), key)) {
            std::string_view value = Trim(item.substr(eq + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
        // Steps over the semicolon; after the last item pos is header.size() + 1, which ends the
        // loop.
        pos = end + 1;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> MultipartBoundary(std::string_view contentType)
{
    const size_t semi = contentType.find(';');
    // Without a semicolon substr takes the whole text, and the npos test then refuses it, since no
    // boundary parameter can follow.
    if (!EqualsNoCase(Trim(contentType.substr(0, semi)), "multipart/form-data") || semi == std::string_view::npos)
        return std::nullopt;
    auto boundary = Parameter(contentType.substr(semi + 1), "boundary");
    if (!boundary || boundary->empty() || boundary->size() > 200)
        return std::nullopt;
    return boundary;
}

engine::Result<MultipartForm> ParseMultipart(std::string_view body, std::string_view boundary, size_t maxParts)
{
    const std::string delimiter = "--" + std::string(boundary);
    size_t pos = body.find(delimiter);
    if (pos == std::string_view::npos)
        return engine::Fail("No multipart boundary in the body");
    MultipartForm form;
    pos += delimiter.size();
    for (;;) {
        // Here pos stands just after a delimiter. "--" closes the form and whatever follows it is
        // ignored; a line break opens another part.
        if (body.substr(pos, 2) == "--")
            return form;
        if (body.substr(pos, 2) != "\r\n")
            return engine::Fail("Malformed multipart boundary line");
        pos += 2;
        const size_t headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string_view::npos)
            return engine::Fail("Unterminated multipart part headers");
        std::optional<std::string> name;
        for (size_t line = pos; line < headersEnd;) {
            size_t lineEnd = body.find("\r\n", line);
            if (lineEnd == std::string_view::npos || lineEnd > headersEnd)
                lineEnd = headersEnd;
            const std::string_view text = body.substr(line, lineEnd - line);
            const size_t colon = text.find(':');
            if (colon != std::string_view::npos && EqualsNoCase(Trim(text.substr(0, colon)), "Content-Disposition"))
                name = Parameter(text.substr(colon + 1), "name");
            line = lineEnd + 2;
        }
        if (!name || name->empty())
            return engine::Fail("A multipart part without a name");
        const size_t contentStart = headersEnd + 4;
        // The line break before the delimiter belongs to the delimiter, not to the content. Line
        // breaks within the content stay as they are.
        const size_t next = body.find("\r\n" + delimiter, contentStart);
        if (next == std::string_view::npos)
            return engine::Fail("Unterminated multipart part \"" + *name + "\"");
        // Tested before the insert, so exactly maxParts parts still pass.
        if (form.parts.size() >= maxParts)
            return engine::Fail("Too many multipart parts");
        if (!form.parts.emplace(*name, std::string(body.substr(contentStart, next - contentStart))).second)
            return engine::Fail("The multipart part \"" + *name + "\" appears twice");
        // With boundary "X" the delimiter "--X" has 3 bytes, so pos moves to next + 5, just past
        // the line break and the delimiter.
        pos = next + 2 + delimiter.size();
    }
}

} // namespace backend
