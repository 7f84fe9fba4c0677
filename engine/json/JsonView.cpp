/*
 * Reads values out of a JSON tree without insisting on exact types. The lookups pass the parent's
 * owner on to each child view, so a child of a shared document keeps the whole document alive. The
 * As readers switch on the stored type and leave numeric text and range handling to number_text.
 * KeyAt and At both go by position, so key i and value i match as long as the tree is not changed
 * in between.
 */
#include "engine/json/JsonView.h"

#include "engine/json/NumberText.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

namespace engine {

namespace {

// The size test must come first: this form of std::equal reads as many characters from b as a has,
// and would run past a shorter b.
bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter because tolower is undefined for negative values, which a plain
               // char can hold for non-ASCII bytes.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view TrimSpaces(std::string_view s)
{
    const char* spaces = " \t\n\r\f\v";
    size_t first = s.find_first_not_of(spaces);
    // Empty or all-space text ends here; otherwise npos would go into the arithmetic below.
    if (first == std::string_view::npos)
        return {};
    // For " true " first is 1 and the last non-space is 4, so the length is 4 - 1 + 1 = 4.
    return s.substr(first, s.find_last_not_of(spaces) - first + 1);
}

} // namespace

JsonView JsonView::operator[](std::string_view key) const
{
    if (!IsObject())
        return {};
    // An ordered_json object is a vector of pairs, so this is a linear scan whose cost grows with
    // the member count. Code that reads the same member often should keep the view.
    for (const auto& member : node_->get_ref<const Json::object_t&>())
        if (member.first == key)
            return JsonView(owner_, &member.second);
    return {};
}

JsonView JsonView::At(size_t index) const
{
    if (IsArray()) {
        const auto& array = node_->get_ref<const Json::array_t&>();
        return index < array.size() ? JsonView(owner_, &array[index]) : JsonView();
    }
    if (IsObject()) {
        const auto& object = node_->get_ref<const Json::object_t&>();
        if (index >= object.size())
            return {};
        // The vector behind the object lets its iterator jump straight to the position, so no walk
        // over earlier members is needed.
        return JsonView(owner_, &(object.begin() + static_cast<std::ptrdiff_t>(index))->second);
    }
    return {};
}

// A discarded node counts as null too; it is what the library's parser yields for failed input
// when exceptions are off.
bool JsonView::IsNull() const { return !node_ || node_->is_null() || node_->is_discarded(); }

size_t JsonView::Count() const { return IsArray() || IsObject() ? node_->size() : 0; }

int64_t JsonView::AsLong() const
{
    if (!node_)
        return 0;
    switch (node_->type()) {
    case Json::value_t::number_integer: return node_->get<int64_t>();
    case Json::value_t::number_unsigned: {
        uint64_t value = node_->get<uint64_t>();
        // The library's parser stores non-negative integers as unsigned, so ordinary positive
        // numbers come this way. Casting a value above INT64_MAX directly would turn it negative.
        return value > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(value);
    }
    case Json::value_t::number_float: return number_text::TruncateToLong(node_->get<double>());
    case Json::value_t::string: return number_text::ParseLong(node_->get_ref<const std::string&>()).value_or(0);
    default: return 0;
    }
}

// Clamping happens before the narrowing cast, so 3000000000 reads as 2147483647 instead of
// wrapping.
int JsonView::AsInt() const { return static_cast<int>(std::clamp<int64_t>(AsLong(), INT_MIN, INT_MAX)); }

double JsonView::AsDouble() const
{
    if (!node_)
        return 0;
    switch (node_->type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return node_->get<double>();
    case Json::value_t::string: return number_text::ParseDouble(node_->get_ref<const std::string&>()).value_or(0);
    default: return 0;
    }
}

float JsonView::AsFloat() const
{
    if (!node_)
        return 0;
    switch (node_->type()) {
    case Json::value_t::number_integer: return static_cast<float>(node_->get<int64_t>());
    case Json::value_t::number_unsigned: return static_cast<float>(node_->get<uint64_t>());
    // A stored double goes through its shortest text, not a plain cast, to undo what JsonFromFloat
    // did.
    case Json::value_t::number_float: return number_text::DoubleToFloat(node_->get<double>());
    case Json::value_t::string: return number_text::ParseFloat(node_->get_ref<const std::string&>()).value_or(0);
    default: return 0;
    }
}

bool JsonView::AsBool() const
{
    if (!node_)
        return false;
    switch (node_->type()) {
    case Json::value_t::boolean: return node_->get<bool>();
    case Json::value_t::number_integer: return node_->get<int64_t>() != 0;
    case Json::value_t::number_unsigned: return node_->get<uint64_t>() != 0;
    case Json::value_t::number_float: {
        double value = node_->get<double>();
        // NaN compares unequal to 0, so without the second test it would read as true.
        return value != 0 && !std::isnan(value);
    }
    // Only the word counts for text: " TRUE " is true, but the string "1" is false although the
    // number 1 is true.
    case Json::value_t::string: return EqualsIgnoreCase(TrimSpaces(node_->get_ref<const std::string&>()), "true");
    default: return false;
    }
}

std::string JsonView::Text() const { return OptText().value_or(std::string()); }

std::optional<std::string> JsonView::OptText() const
{
    // IsNull also covers a missing node, so the dereferences below always have one.
    if (IsNull() || IsObject() || IsArray())
        return std::nullopt;
    if (node_->is_string())
        return node_->get<std::string>();
    return engine::Dump(*node_);
}

std::string JsonView::Dump() const { return node_ ? engine::Dump(*node_) : "null"; }

std::string JsonView::KeyAt(size_t index) const
{
    if (IsObject()) {
        const auto& object = node_->get_ref<const Json::object_t&>();
        // An index past the end gives "", which can also be a real key; compare with Count to tell
        // them apart.
        return index < object.size() ? (object.begin() + static_cast<std::ptrdiff_t>(index))->first : std::string();
    }
    if (IsArray())
        return index < node_->size() ? std::to_string(index) : std::string();
    return {};
}

std::vector<std::string> JsonView::Keys() const
{
    std::vector<std::string> keys;
    // Count is 0 for scalars and null views, so they give an empty list.
    size_t count = Count();
    keys.reserve(count);
    for (size_t i = 0; i < count; ++i)
        keys.push_back(KeyAt(i));
    return keys;
}

namespace detail {
std::pair<std::string, JsonView> JsonItemAt::operator()(const JsonView& view, size_t index) const
{
    return {view.KeyAt(index), view.At(index)};
}
} // namespace detail

} // namespace engine
