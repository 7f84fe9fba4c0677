/*
 * Turns the JSON of one stroke into a LineData by two routes that must agree. Text first goes to a
 * scanner that works in place and gives up at the first thing it doesn't handle; the same text is
 * then parsed into a bounded tree and read from there. Strokes that are already trees go straight
 * to the tree reader. Both routes are held to the caller's remaining point allowance, and both
 * read the paint bucket fields only for that stroke type. A change to a conversion or default in
 * one route has to be matched in the other.
 */
#include "game/drawing/StrokeReader.h"

#include "game/drawing/BoundedJson.h"
#include "game/drawing/DrawMode.h"
#include "game/drawing/DrawingDocumentLimits.h"

#include "engine/json/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quillora {

namespace {

using engine::Json;
using engine::JsonView;

std::string TooManyPoints() { return "more than " + std::to_string(DrawingDocumentLimits::MaxPoints) + " points"; }

// Values outside int stick at the nearest limit instead of wrapping: 3000000000 becomes
// 2147483647.
int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// The scanner of the written form. Every Read* member either consumes a piece of input that it fully understood
// and reports true, or reports false, after which the caller gives up on the whole text: the tree reader then
// takes it, and decides whether it is JSON at all. So the scanner never has to reproduce an error, only to agree
// with JsonView on what it accepts.
class Scanner {
public:
    // A scalar value as JsonView would see it.
    struct Scalar {
        // True and False are separate kinds because as text they read "true" and "false", while as
        // numbers both give 0.
        enum class Kind { String, Integer, Float, True, False, Null };
        Kind kind = Kind::Null;
        std::string_view text;  // String
        int64_t integer = 0;    // Integer
        double real = 0;        // Float
    };

    // The scanner and the string views it hands out point into this text, so the text must outlive
    // them.
    explicit Scanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool AtEnd() const { return p_ == end_; }

    void SkipSpace()
    {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    bool Eat(char c)
    {
        if (p_ != end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }

    bool EatWord(std::string_view word)
    {
        // The length test comes first so that the comparison can't run past the end. Nothing
        // checks what follows the word: in "nullx" the word is eaten, and the caller then fails on
        // the x where it expects punctuation.
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    // A string of printable ASCII without escapes; its content is the text itself.
    bool ReadPlainString(std::string_view& out)
    {
        if (!Eat('"'))
            return false;
        // On failure the position stays wherever the scan stopped. That is harmless only because
        // callers abandon the whole text and never retry from here.
        const char* start = p_;
        while (p_ != end_) {
            auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out = std::string_view(start, static_cast<size_t>(p_ - start));
                ++p_;
                return true;
            }
            // Raw control characters are not valid in JSON strings, a backslash would need
            // decoding, and bytes from 0x80 up would need a UTF-8 check, so none of them can be
            // passed on as plain text.
            if (c < 0x20 || c >= 0x80 || c == '\\')
                return false;
            ++p_;
        }
        return false;
    }

    // The JSON number grammar. Integers of up to 18 digits are exact in int64 whichever way the tree reader stores
    // them; longer ones, and fractions or exponents that do not fit a double, are left to the tree reader.
    bool ReadNumber(Scalar& out)
    {
        const char* start = p_;
        bool negative = Eat('-');
        // Taken after the sign, so the digit limit below counts digits only.
        const char* digits = p_;
        if (p_ == end_)
            return false;
        // A leading zero ends the integer part. For "012" only the 0 is consumed, and the caller
        // then rejects the text on meeting the 1.
        if (*p_ == '0') {
            ++p_;
        } else if (IsDigit(*p_)) {
            while (p_ != end_ && IsDigit(*p_))
                ++p_;
        } else {
            return false;
        }
        bool integral = true;
        if (p_ != end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (!SkipDigits())
                return false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (!SkipDigits())
                return false;
        }
        if (integral) {
            // The largest value let through is 999999999999999999, which is below the int64
            // maximum, so neither the loop nor the negation can overflow.
            if (p_ - digits > 18)
                return false;
            int64_t value = 0;
            for (const char* d = digits; d != p_; ++d)
                value = value * 10 + (*d - '0');
            out.kind = Scalar::Kind::Integer;
            out.integer = negative ? -value : value;
            return true;
        }
        double value = 0;
        // Starts at the sign and must stop exactly where the grammar scan stopped. "-12.5e1" is
        // converted in one go to -125.0, and a value out of range for a double is refused through
        // the error code.
        auto result = std::from_chars(start, p_, value);
        if (result.ec != std::errc() || result.ptr != p_)
            return false;
        out.kind = Scalar::Kind::Float;
        out.real = value;
        return true;
    }

    bool ReadScalar(Scalar& out)
    {
        if (p_ == end_)
            return false;
        // The first character alone decides the kind, which is set before the rest has been
        // checked, so out means something only when the result is true.
        switch (*p_) {
        case '"': out.kind = Scalar::Kind::String; return ReadPlainString(out.text);
        case 't': out.kind = Scalar::Kind::True; return EatWord("true");
        case 'f': out.kind = Scalar::Kind::False; return EatWord("false");
        case 'n': out.kind = Scalar::Kind::Null; return EatWord("null");
        default: return ReadNumber(out);
        }
    }

    // "points": an array of [x, y] pairs of scalars, or null.
    bool ReadPoints(std::vector<LineData::Point>& out, size_t limit)
    {
        out.clear();
        if (EatWord("null"))
            return true;
        if (!Eat('['))
            return false;
        SkipSpace();
        if (Eat(']'))
            return true;
        // Each round needs an opening bracket, so a trailing comma as in [[1,2],] fails at the
        // start of the next round. A pair with one or three items fails on its comma or closing
        // bracket.
        for (;;) {
            Scalar x, y;
            if (!Eat('['))
                return false;
            SkipSpace();
            if (!ReadScalar(x))
                return false;
            SkipSpace();
            if (!Eat(','))
                return false;
            SkipSpace();
            if (!ReadScalar(y))
                return false;
            SkipSpace();
            if (!Eat(']'))
                return false;
            // Over the ceiling the tree reader decides: a later "points" key could still replace this one.
            if (out.size() >= limit)
                return false;
            // Coordinates are converted one by one, so [1.9, "7"] becomes the point (1, 7).
            out.push_back({AsInt(x), AsInt(y)});
            SkipSpace();
            if (Eat(',')) {
                SkipSpace();
                continue;
            }
            return Eat(']');
        }
    }

    // "filledPoints": an object of texts (the fill runs), or null.
    bool ReadFillRuns(std::optional<Json>& out)
    {
        // Null leaves this unset, whereas {} goes on to store an empty object; the two stay
        // distinguishable in the result.
        out.reset();
        if (EatWord("null"))
            return true;
        if (!Eat('{'))
            return false;
        // Gathered as views first, so the repeated key check runs before any text is copied.
        std::vector<std::pair<std::string_view, std::string_view>> members;
        SkipSpace();
        if (!Eat('}')) {
            for (;;) {
                std::string_view key, value;
                if (!ReadPlainString(key))
                    return false;
                SkipSpace();
                if (!Eat(':'))
                    return false;
                SkipSpace();
                if (!ReadPlainString(value))
                    return false;
                members.emplace_back(key, value);
                SkipSpace();
                if (Eat(',')) {
                    SkipSpace();
                    continue;
                }
                if (Eat('}'))
                    break;
                return false;
            }
        }
        // A repeated key keeps its first place and its last value in the tree; rare enough to leave to it.
        if (HasRepeatedKey(members))
            return false;
        Json runs = Json::object();
        // Members are appended in text order without looking for an equal key, so uniqueness rests
        // on the check above.
        auto& object = runs.get_ref<Json::object_t&>();
        object.reserve(members.size());
        for (const auto& [key, value] : members)
            object.emplace_back(std::string(key), Json(std::string(value)));
        out = std::move(runs);
        return true;
    }

    // JsonView::AsInt of the scalar.
    static int AsInt(const Scalar& value)
    {
        // True, False and Null all end in the default and give 0, as does text that is not a
        // number.
        switch (value.kind) {
        case Scalar::Kind::Integer: return ClampToInt(value.integer);
        case Scalar::Kind::Float: return ClampToInt(engine::number_text::TruncateToLong(value.real));
        case Scalar::Kind::String: return ClampToInt(engine::number_text::ParseLong(value.text).value_or(0));
        default: return 0;
        }
    }

    // JsonView::AsFloat of the scalar.
    static float AsFloat(const Scalar& value)
    {
        switch (value.kind) {
        case Scalar::Kind::Integer: return static_cast<float>(value.integer);
        case Scalar::Kind::Float: return engine::number_text::DoubleToFloat(value.real);
        case Scalar::Kind::String: return engine::number_text::ParseFloat(value.text).value_or(0);
        default: return 0;
        }
    }

    // JsonView::OptText of the scalar.
    static std::optional<std::string> AsOptText(const Scalar& value)
    {
        // Null alone gives no text. Numbers become their written form, so a colour given as the
        // integer 5 reads as "5".
        switch (value.kind) {
        case Scalar::Kind::String: return std::string(value.text);
        case Scalar::Kind::Integer: return std::to_string(value.integer);
        case Scalar::Kind::Float: {
            std::string text;
            engine::number_text::AppendDouble(text, value.real);
            return text;
        }
        case Scalar::Kind::True: return std::string("true");
        case Scalar::Kind::False: return std::string("false");
        case Scalar::Kind::Null: return std::nullopt;
        }
        return std::nullopt;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    bool SkipDigits()
    {
        const char* start = p_;
        while (p_ != end_ && IsDigit(*p_))
            ++p_;
        // False when there was no digit at all, which is what rejects "1." and "1e+".
        return p_ != start;
    }

    static bool HasRepeatedKey(const std::vector<std::pair<std::string_view, std::string_view>>& members)
    {
        // Up to 16 members take at most 120 comparisons and no allocation; larger sets switch to
        // hashing so that the cost doesn't grow with the square of the count.
        if (members.size() <= 16) {
            for (size_t i = 0; i < members.size(); ++i)
                for (size_t j = i + 1; j < members.size(); ++j)
                    if (members[i].first == members[j].first)
                        return true;
            return false;
        }
        std::unordered_set<std::string_view> seen;
        seen.reserve(members.size());
        for (const auto& member : members)
            if (!seen.insert(member.first).second)
                return true;
        return false;
    }

    // The next unread byte. It only moves forward and is compared with end_ before being read,
    // because the text need not end in a zero byte.
    const char* p_;
    const char* end_;
};

// One bit per key lets a single unsigned record which have been seen. KeyOther is 0, so testing it
// against that record never matches and unlisted keys may repeat.
enum Key : unsigned {
    KeyPoints = 1u << 0,
    KeyTotalSeconds = 1u << 1,
    KeyColor = 1u << 2,
    KeyThickness = 1u << 3,
    KeyType = 1u << 4,
    KeySticker = 1u << 5,
    KeyFilledPoints = 1u << 6,
    KeyOldPaintColor = 1u << 7,
    KeyAreaId = 1u << 8,
    KeyOther = 0,
};

Key Identify(std::string_view key)
{
    // An exact match, including case: "Points" counts as an unlisted key.
    if (key == "points") return KeyPoints;
    if (key == "type") return KeyType;
    if (key == "thickness") return KeyThickness;
    if (key == "color") return KeyColor;
    if (key == "totalSeconds") return KeyTotalSeconds;
    if (key == "sticker") return KeySticker;
    if (key == "filledPoints") return KeyFilledPoints;
    if (key == "oldPaintColor") return KeyOldPaintColor;
    if (key == "areaId") return KeyAreaId;
    return KeyOther;
}

} // namespace

std::optional<LineData> StrokeReader::ScanWrittenForm(std::string_view text, size_t pointsLeft)
{
    using Scalar = Scanner::Scalar;
    Scanner in(text);
    LineData line;
    line.LineThickness = 0;  // absent reads as 0
    // Held apart until the object closes, because "type" may come after these keys and decides
    // whether they are used.
    std::optional<std::string> type, oldPaintColor;
    std::optional<Json> fillRuns;
    std::optional<int> areaId;
    unsigned seen = 0;

    in.SkipSpace();
    if (!in.Eat('{'))
        return std::nullopt;
    in.SkipSpace();
    if (!in.Eat('}')) {
        for (;;) {
            std::string_view name;
            if (!in.ReadPlainString(name))
                return std::nullopt;
            in.SkipSpace();
            if (!in.Eat(':'))
                return std::nullopt;
            in.SkipSpace();
            Key key = Identify(name);
            if (seen & key)
                return std::nullopt;  // the last one wins in the tree; rare enough to leave to it
            seen |= key;
            if (key == KeyPoints) {
                if (!in.ReadPoints(line.Points, pointsLeft))
                    return std::nullopt;
            } else if (key == KeyFilledPoints) {
                if (!in.ReadFillRuns(fillRuns))
                    return std::nullopt;
            } else {
                Scalar value;
                // Values under unlisted keys are read too, as the scan can only go on once it is
                // past them; the switch then drops them.
                if (!in.ReadScalar(value))
                    return std::nullopt;  // containers under other keys are left to the tree reader
                switch (key) {
                case KeyTotalSeconds: line.Duration = Scanner::AsFloat(value); break;
                case KeyThickness: line.LineThickness = Scanner::AsFloat(value); break;
                case KeyColor:
                    if (auto color = Scanner::AsOptText(value))
                        line.ColorCode = std::move(*color);
                    break;
                case KeyType: type = Scanner::AsOptText(value); break;
                // Null gives -1 here, since AsInt would turn it into 0, a number the text never
                // gave.
                case KeySticker: line.Sticker = value.kind == Scalar::Kind::Null ? -1 : Scanner::AsInt(value); break;
                case KeyOldPaintColor: oldPaintColor = Scanner::AsOptText(value); break;
                case KeyAreaId:
                    if (value.kind != Scalar::Kind::Null)
                        areaId = Scanner::AsInt(value);
                    break;
                default: break;
                }
            }
            in.SkipSpace();
            if (in.Eat(',')) {
                // After a comma the loop expects another key, so a comma directly before the
                // closing brace fails in ReadPlainString.
                in.SkipSpace();
                continue;
            }
            if (in.Eat('}'))
                break;
            return std::nullopt;
        }
    }
    in.SkipSpace();
    // Anything but white space after the closing brace sends the text to the tree reader.
    if (!in.AtEnd())
        return std::nullopt;

    // A missing or null type leaves the default of LineData, so this must be settled before the
    // comparison below.
    if (type)
        line.Type = std::move(*type);
    if (line.Type == PaintBucketV2StrokeType) {
        // For other stroke types the scanned fill runs, old paint colour and area id are discarded
        // here, just as ReadObject doesn't look at them.
        line.FilledPoints = std::move(fillRuns);
        line.OldPaintColor = oldPaintColor.value_or("");
        if (areaId)
            line.AreaId = *areaId;
    }
    return line;
}

engine::Result<LineData> StrokeReader::ReadObject(JsonView stroke, size_t pointsLeft)
{
    if (!stroke.IsObject())
        return engine::Fail("not a JSON object");
    LineData line;

    JsonView points = stroke["points"];
    size_t count = points.Count();
    // Checked before the reserve, so an array over the allowance costs no memory. A count equal to
    // the allowance still passes.
    if (count > pointsLeft)
        return engine::Fail(TooManyPoints());
    line.Points.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        JsonView point = points.At(i);
        // Only the first two items are looked at. A point of three items, which the scanner
        // refuses, is therefore accepted here with the third ignored.
        line.Points.push_back({point.At(0).AsInt(), point.At(1).AsInt()});
    }
    line.Duration = stroke["totalSeconds"].AsFloat();
    if (auto color = stroke["color"].OptText())
        line.ColorCode = std::move(*color);
    line.LineThickness = stroke["thickness"].AsFloat();
    if (auto type = stroke["type"].OptText())
        line.Type = std::move(*type);
    if (stroke.Has("sticker"))
        line.Sticker = stroke["sticker"].AsInt();

    if (line.Type == PaintBucketV2StrokeType) {
        JsonView runs = stroke["filledPoints"];
        // FilledPoints stays unset for null, matching what the scanner does.
        if (!runs.IsNull()) {
            // Copying an engine::Json recurses; a tree handed in by a caller may nest arbitrarily deep.
            if (!BoundedJson::DepthAtMost(*runs.Raw(), DrawingDocumentLimits::MaxDepth))
                return engine::Fail("fill runs nested deeper than " + std::to_string(DrawingDocumentLimits::MaxDepth) +
                                    " levels");
            line.FilledPoints = *runs.Raw();
        }
        line.OldPaintColor = stroke["oldPaintColor"].Text();
        if (stroke.Has("areaId"))
            line.AreaId = stroke["areaId"].AsInt();
    }
    return line;
}

engine::Result<LineData> StrokeReader::ReadElement(JsonView element, size_t pointsLeft)
{
    // The text is borrowed from the element rather than copied, which is enough because it is only
    // needed during this call.
    if (element.IsString())
        return ReadText(element.Raw()->get_ref<const std::string&>(), pointsLeft);
    if (element.IsObject())
        return ReadObject(element, pointsLeft);
    return engine::Fail("neither a canvas entry nor the text of a stroke object");
}

engine::Result<LineData> StrokeReader::ReadThroughTree(std::string_view text, size_t pointsLeft)
{
    // The tree is gone when this function returns, so the LineData has to own whatever it takes
    // from it.
    auto tree = BoundedJson::Parse(text, DrawingDocumentLimits::MaxJsonValues, DrawingDocumentLimits::MaxDepth);
    if (!tree)
        return engine::Fail(tree.error());
    if (!tree->is_object())
        return engine::Fail("not a JSON object");
    return ReadObject(JsonView(*tree), pointsLeft);
}

engine::Result<LineData> StrokeReader::ReadText(std::string_view text, size_t pointsLeft)
{
    // No result here is not yet an error. The tree reader starts over from the beginning of the
    // text, and any failure reported to the caller comes from it.
    if (auto line = ScanWrittenForm(text, pointsLeft))
        return std::move(*line);
    return ReadThroughTree(text, pointsLeft);
}

} // namespace quillora
