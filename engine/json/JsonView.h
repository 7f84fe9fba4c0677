#pragma once

#include "engine/json/Json.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// A lenient, read-only window onto a JSON tree. Lookups never throw: a missing key, an index out of range or a
// lookup on the wrong kind of value gives a null view, and the As* readers convert what they find rather than
// insisting on an exact type. A view is a pointer plus, when built from a shared document, a share of it, so
// copying views and walking into children never copies the tree.
//
// A view built from `const Json&` borrows the tree, which must outlive it. A view built from a
// shared_ptr<const Json> (a whole-document snapshot) keeps that document alive, children included, even after
// the holder has replaced it.
class JsonView {
public:
    class ItemRange;
    class ValueRange;

    JsonView() = default;
    JsonView(const Json& node) : node_(&node) {}
    JsonView(const Json&&) = delete;  // a view of a temporary would dangle
    explicit JsonView(const Json* node) : node_(node) {}
    explicit JsonView(std::shared_ptr<const Json> document) : owner_(std::move(document)), node_(owner_.get()) {}

    // Object member by key; anything else gives a null view.
    JsonView operator[](std::string_view key) const;
    // Array element, or the i-th member of an object, so a list sent either as an array or as an object keyed
    // "0", "1", ... reads the same way.
    template<std::integral Index>
        requires(!std::same_as<Index, bool>)
    JsonView operator[](Index index) const
    {
        if constexpr (std::is_signed_v<Index>)
            if (index < 0)
                return {};
        return At(static_cast<size_t>(index));
    }
    JsonView operator[](const char* key) const { return key ? (*this)[std::string_view(key)] : JsonView(); }
    JsonView At(size_t index) const;

    // Absent and JSON null are the same thing to a reader; an empty string is not null.
    bool IsNull() const;
    bool Has(std::string_view key) const { return !(*this)[key].IsNull(); }
    // Members of an object or elements of an array; 0 for anything else.
    size_t Count() const;

    bool IsObject() const { return node_ && node_->is_object(); }
    bool IsArray() const { return node_ && node_->is_array(); }
    bool IsString() const { return node_ && node_->is_string(); }
    bool IsNumber() const { return node_ && node_->is_number(); }
    bool IsBool() const { return node_ && node_->is_boolean(); }

    // Numbers truncated towards zero and clamped to the type's range; numeric text (invariant, surrounding
    // spaces allowed) parsed the same way; anything else 0.
    int AsInt() const;
    int64_t AsLong() const;
    // Numbers and numeric text; a float stored with JsonFromFloat comes back bit for bit. Anything else 0.
    float AsFloat() const;
    double AsDouble() const;
    // Booleans, "true"/"false" text in any case, and non-zero numbers.
    bool AsBool() const;

    // A string's content, a number's or a boolean's JSON text; "" for null and for an object or an array, which
    // is no text: a value of the wrong kind reads as absent, so the caller's default applies (Dump() gives the
    // JSON of anything).
    std::string Text() const;
    // Text(), or nullopt when the value is absent, null, an object or an array.
    std::optional<std::string> OptText() const;
    // Compact JSON of the value; "null" when absent.
    std::string Dump() const;

    // (key, value) pairs in stored order; an array's keys are its indices as text ("0", "1", ...).
    ItemRange Items() const;
    // Values in stored order, for arrays and objects alike.
    ValueRange Values() const;
    // An object's keys in stored order (an array's indices as text).
    std::vector<std::string> Keys() const;
    // The key of the i-th member of an object, the index as text for an array, "" otherwise.
    std::string KeyAt(size_t index) const;

    // The node itself, or nullptr when absent, for code that needs to copy a subtree.
    const Json* Raw() const { return node_; }

private:
    JsonView(const std::shared_ptr<const Json>& owner, const Json* node) : owner_(owner), node_(node) {}

    std::shared_ptr<const Json> owner_;
    const Json* node_ = nullptr;
};

namespace detail {

// Walks a view's members by position; Project turns (view, index) into what the range yields.
template<class Project>
class JsonIndexRange {
public:
    using value_type = decltype(Project{}(std::declval<const JsonView&>(), size_t{}));

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = JsonIndexRange::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = value_type;

        iterator() = default;
        iterator(const JsonView* view, size_t index) : view_(view), index_(index) {}
        value_type operator*() const { return Project{}(*view_, index_); }
        iterator& operator++()
        {
            ++index_;
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const iterator& other) const { return index_ == other.index_; }

    private:
        const JsonView* view_ = nullptr;
        size_t index_ = 0;
    };

    // The range keeps its own copy of the view, so `for (auto v : doc["list"].Values())` is safe.
    explicit JsonIndexRange(JsonView view) : view_(std::move(view)), count_(view_.Count()) {}
    iterator begin() const { return iterator(&view_, 0); }
    iterator end() const { return iterator(&view_, count_); }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    JsonView view_;
    size_t count_;
};

struct JsonItemAt {
    std::pair<std::string, JsonView> operator()(const JsonView& view, size_t index) const;
};
struct JsonValueAt {
    JsonView operator()(const JsonView& view, size_t index) const { return view[index]; }
};

} // namespace detail

class JsonView::ItemRange : public detail::JsonIndexRange<detail::JsonItemAt> {
    using JsonIndexRange::JsonIndexRange;
};
class JsonView::ValueRange : public detail::JsonIndexRange<detail::JsonValueAt> {
    using JsonIndexRange::JsonIndexRange;
};

inline JsonView::ItemRange JsonView::Items() const { return ItemRange(*this); }
inline JsonView::ValueRange JsonView::Values() const { return ValueRange(*this); }

} // namespace engine
