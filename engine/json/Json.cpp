/*
 * Turns JSON text into a Json value and back, with the parser's exceptions turned into failing
 * results. Dump hands an output string to Writer, which walks the value and appends compact text
 * without spaces between tokens. Strings go through AppendString, which escapes them and replaces
 * ill-formed UTF-8, so they come out valid whatever bytes they hold. JsonFromFloat prepares a
 * float so that it is written with few digits.
 */
#include "engine/json/Json.h"

#include "engine/json/NumberText.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <vector>

namespace engine {

namespace {

// Length of the UTF-8 sequence starting at s[i] and whether it is well formed. An ill-formed sequence reports
// its longest valid-looking prefix (at least one byte), so each one is replaced by a single U+FFFD.
struct Utf8Step {
    size_t length;
    bool valid;
};

// The lead byte fixes how many continuation bytes follow and may narrow the range of the first
// one. Truncated input E2 82 gives length 2 and false, so one replacement covers both bytes; in E2
// 82 41 the 41 is left for the next step. The index i must be below s.size().
Utf8Step NextUtf8(std::string_view s, size_t i)
{
    auto c = static_cast<unsigned char>(s[i]);
    size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0)
            lo = 0xA0;  // overlong
        else if (c == 0xED)
            hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0)
            lo = 0x90;  // overlong
        else if (c == 0xF4)
            hi = 0x8F;  // beyond U+10FFFF
    } else {
        // A stray continuation byte, C0, C1 or anything from F5 up cannot start a sequence.
        return {1, false};
    }
    size_t j = i + 1;
    for (size_t k = 0; k < need; ++k, ++j) {
        if (j >= s.size())
            return {j - i, false};
        auto b = static_cast<unsigned char>(s[j]);
        if (b < lo || b > hi)
            return {j - i, false};
        // The narrowed range holds for the first continuation byte only.
        lo = 0x80;
        hi = 0xBF;
    }
    return {need + 1, true};
}

void AppendString(std::string& out, std::string_view s)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            Utf8Step step = NextUtf8(s, i);
            if (step.valid)
                out.append(s.substr(i, step.length));
            else
                out += "\xEF\xBF\xBD";
            i += step.length;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
}

template<class Int>
void AppendInteger(std::string& out, Int value)
{
    // A 64-bit integer takes at most 20 characters with its sign, so to_chars cannot run out of
    // room here.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Containers are walked with an explicit stack: documents come from the network, and a deeply nested one must
// not exhaust the call stack.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    // Value opens the root; each turn of the loop then writes one child of the innermost open
    // container or closes it. For {"a":[1,2]} the object is pushed, "a": is written and the array
    // pushed over it, 1 and ,2 follow, then ] pops the array and } pops the object.
    void Write(const Json& root)
    {
        Value(root);
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            if (top.node->is_object()) {
                const auto& object = top.node->get_ref<const Json::object_t&>();
                if (top.next == object.size()) {
                    out_ += '}';
                    stack_.pop_back();
                    continue;
                }
                const auto& member = *(object.begin() + static_cast<std::ptrdiff_t>(top.next));
                // The index moves on before Value runs, because a push may relocate the frames;
                // the object later resumes at its next member.
                if (top.next++ > 0)
                    out_ += ',';
                AppendString(out_, member.first);
                out_ += ':';
                Value(member.second);  // may grow the stack; `top` is not used after this
            } else {
                const auto& array = top.node->get_ref<const Json::array_t&>();
                if (top.next == array.size()) {
                    out_ += ']';
                    stack_.pop_back();
                    continue;
                }
                const Json& element = array[top.next];
                if (top.next++ > 0)
                    out_ += ',';
                Value(element);
            }
        }
    }

private:
    // An open container and the index of its next child. The node is not owned, so the document
    // must not change during Write.
    struct Frame {
        const Json* node;
        size_t next;
    };

    // Writes a scalar whole. A container with children gets only its opening bracket and a frame,
    // and Write adds the rest; an empty one is finished here.
    void Value(const Json& v)
    {
        switch (v.type()) {
        case Json::value_t::object:
            if (v.empty()) {
                out_ += "{}";
            } else {
                out_ += '{';
                stack_.push_back({&v, 0});
            }
            break;
        case Json::value_t::array:
            if (v.empty()) {
                out_ += "[]";
            } else {
                out_ += '[';
                stack_.push_back({&v, 0});
            }
            break;
        case Json::value_t::string: AppendString(out_, v.get_ref<const Json::string_t&>()); break;
        case Json::value_t::boolean: out_ += v.get<bool>() ? "true" : "false"; break;
        case Json::value_t::number_integer: AppendInteger(out_, v.get<Json::number_integer_t>()); break;
        case Json::value_t::number_unsigned: AppendInteger(out_, v.get<Json::number_unsigned_t>()); break;
        case Json::value_t::number_float: number_text::AppendDouble(out_, v.get<double>()); break;
        case Json::value_t::null:
        case Json::value_t::binary:     // never produced by parsing; not part of any wire format
        case Json::value_t::discarded: out_ += "null"; break;
        }
    }

    std::string& out_;
    std::vector<Frame> stack_;
};


} // namespace

// "[json.exception.parse_error.101] parse error at line 1, ..." -> "parse error at line 1, ..."
std::string JsonErrorMessage(const char* what)
{
    std::string_view text(what);
    if (!text.empty() && text.front() == '[') {
        size_t close = text.find("] ");
        if (close != std::string_view::npos)
            text.remove_prefix(close + 2);
    }
    return std::string(text);
}

Result<Json> ParseJson(std::string_view text)
{
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        return Fail("Invalid JSON: " + JsonErrorMessage(e.what()));
    }
}

std::string Dump(const Json& value)
{
    std::string out;
    Writer(out).Write(value);
    return out;
}

// Widening 0.1f directly gives a double near 0.10000000149, which needs many digits to write.
// Going through the text 0.1 gives the double closest to 0.1 instead.
Json JsonFromFloat(float value)
{
    // Infinity and NaN have no JSON number text, so they skip the round trip.
    if (!std::isfinite(value))
        return Json(static_cast<double>(value));
    std::string text = number_text::Shortest(value);
    double exact = 0;
    std::from_chars(text.data(), text.data() + text.size(), exact);
    return Json(exact);
}

} // namespace engine
