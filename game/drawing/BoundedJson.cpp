#include "game/drawing/BoundedJson.h"

#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillora {

namespace {

using engine::Json;

// Builds the tree from nlohmann's event parser the way its own DOM parser does (an object member keeps the place
// of its first occurrence and the value of its last), counting as it goes. The event parser keeps its own nesting
// state on the heap, and so does this builder, so no input can exhaust the call stack.
class Builder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Builder(size_t maxValues, size_t maxDepth) : maxValues_(maxValues), maxDepth_(maxDepth) {}

    bool null() { return Add(nullptr) != nullptr; }
    bool boolean(bool value) { return Add(value) != nullptr; }
    bool number_integer(number_integer_t value) { return Add(value) != nullptr; }
    bool number_unsigned(number_unsigned_t value) { return Add(value) != nullptr; }
    bool number_float(number_float_t value, const string_t&) { return Add(value) != nullptr; }
    bool string(string_t& value) { return Add(value) != nullptr; }
    bool binary(binary_t&) { return Refuse("binary values are not JSON"); }

    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool key(string_t& key)
    {
        Frame& frame = open_.back();
        // The member list itself: ordered_map's own operator[] takes keys.
        auto& members = static_cast<Json::object_t::Container&>(frame.node->get_ref<Json::object_t&>());
        // The tree's own lookup walks the members, which would make a wide object quadratic; past a handful of
        // members an index keeps each key's place.
        if (!frame.index && members.size() >= kIndexFrom) {
            frame.index = std::make_unique<std::unordered_map<std::string, size_t>>();
            for (size_t i = 0; i < members.size(); ++i)
                frame.index->emplace(members[i].first, i);
        }
        if (frame.index) {
            auto [place, added] = frame.index->try_emplace(key, members.size());
            if (!added) {
                member_ = &members[place->second].second;
                return true;
            }
        } else {
            for (auto& member : members)
                if (member.first == key) {
                    member_ = &member.second;
                    return true;
                }
        }
        members.emplace_back(key, nullptr);
        member_ = &members.back().second;
        return true;
    }
    bool end_object()
    {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool end_array()
    {
        open_.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e)
    {
        return Refuse(engine::JsonErrorMessage(e.what()));
    }

    Json TakeRoot() { return std::move(root_); }
    const std::string& Error() const { return error_; }

private:
    bool Refuse(std::string reason)
    {
        if (error_.empty())
            error_ = std::move(reason);
        return false;
    }

    template<class Value>
    Json* Add(Value&& value)
    {
        if (++count_ > maxValues_) {
            Refuse("more than " + std::to_string(maxValues_) + " values");
            return nullptr;
        }
        if (open_.empty()) {
            root_ = Json(std::forward<Value>(value));
            return &root_;
        }
        Json& parent = *open_.back().node;
        if (parent.is_array()) {
            auto& array = parent.get_ref<Json::array_t&>();
            array.emplace_back(std::forward<Value>(value));
            return &array.back();
        }
        // Only containers are ever open, and the event parser sends a key before every member value.
        *member_ = Json(std::forward<Value>(value));
        return member_;
    }

    bool Open(Json::value_t type)
    {
        if (open_.size() >= maxDepth_)
            return Refuse("nested deeper than " + std::to_string(maxDepth_) + " levels");
        Json* container = Add(type);
        if (!container)
            return false;
        open_.push_back({container, nullptr});
        return true;
    }

    static constexpr size_t kIndexFrom = 16;

    struct Frame {
        Json* node;
        std::unique_ptr<std::unordered_map<std::string, size_t>> index;  // objects only, once they are wide
    };

    size_t maxValues_;
    size_t maxDepth_;
    size_t count_ = 0;
    Json root_;
    // The containers being filled, outermost first. Each is the last element of its parent, and a parent only
    // grows after its open child has closed, so these pointers stay valid.
    std::vector<Frame> open_;
    Json* member_ = nullptr;
    std::string error_;
};

} // namespace

engine::Result<Json> BoundedJson::Parse(std::string_view text, size_t maxValues, size_t maxDepth)
{
    Builder builder(maxValues, maxDepth);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        return engine::Fail(std::string("Invalid JSON: ") + e.what());
    }
    if (!ok)
        return engine::Fail("Invalid JSON: " + (builder.Error().empty() ? std::string("parse failed") : builder.Error()));
    return builder.TakeRoot();
}

bool BoundedJson::DepthAtMost(const Json& value, size_t maxDepth)
{
    struct Pending {
        const Json* node;
        size_t depth;  // containers around it, itself included
    };
    if (!value.is_structured())
        return true;
    std::vector<Pending> pending{{&value, 1}};
    while (!pending.empty()) {
        Pending top = pending.back();
        pending.pop_back();
        if (top.depth > maxDepth)
            return false;
        for (const Json& child : *top.node)
            if (child.is_structured())
                pending.push_back({&child, top.depth + 1});
    }
    return true;
}

} // namespace quillora
