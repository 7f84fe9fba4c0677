/*
 * Decides whether uploaded bytes are an acceptable drawing document or PNG picture. A document
 * passes a plain bracket count first, then the JSON parse, then a check of each element. A picture
 * is judged by its leading bytes and size alone, without decoding.
 */
#include "backend/game/DrawingCheck.h"

#include <string>

namespace backend {

namespace {

// A drawing nests a few levels (document, stroke, points, point); the replaying client refuses documents deeper
// than this, so the server never stores one, nor builds its tree.
constexpr int MaxDepth = 64;

bool WithinDepth(std::string_view text)
{
    // Brackets inside string literals do not count, so the scan tracks whether it is in one;
    // mismatched brackets are left to the parser.
    int depth = 0;
    bool inText = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            // The character after a backslash is skipped, so \" does not end the text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            // The 64th open level still passes; the 65th is refused.
            if (++depth > MaxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace

engine::Result<engine::Json> CheckDrawingDocument(std::string_view text)
{
    if (!WithinDepth(text))
        return engine::Fail("The drawing nests too deeply");
    auto parsed = engine::ParseJson(text);
    if (!parsed)
        return engine::Fail("The drawing is not JSON");
    if (!parsed->is_array())
        return engine::Fail("The drawing is not a list of strokes");
    size_t strokes = 0;
    for (const auto& element : *parsed) {
        if (element.is_object()) {
            // Canvas entries are accepted but not counted, so a document holding nothing else
            // fails below.
            if (!element.contains("_canvas"))
                ++strokes;
            continue;
        }
        if (!element.is_string())
            return engine::Fail("A drawing element is neither a stroke nor a canvas entry");
        auto stroke = engine::ParseJson(element.get_ref<const std::string&>());
        if (!stroke || !stroke->is_object())
            return engine::Fail("A stroke of the drawing is not a JSON object");
        ++strokes;
    }
    if (strokes == 0)
        return engine::Fail("The drawing has no strokes");
    return std::move(parsed.value());
}

engine::Result<void> CheckPngPicture(std::string_view bytes, size_t maxBytes)
{
    // The shortest accepted picture has 8 + 8 + 13 = 29 bytes.
    static constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() > maxBytes)
        return engine::Fail("The picture is too large");
    // The signature, then the first chunk: a 4-byte length of 13 and the type "IHDR".
    if (bytes.size() < Signature.size() + 8 + 13 || bytes.substr(0, Signature.size()) != Signature ||
        bytes.substr(Signature.size(), 8) != std::string_view("\0\0\0\x0dIHDR", 8))
        return engine::Fail("The picture is not a PNG");
    return engine::Ok();
}

} // namespace backend
