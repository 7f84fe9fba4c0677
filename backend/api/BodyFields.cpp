/*
 * Reads typed, bounded values out of a JSON request body and remembers the first thing that went
 * wrong. The typed readers go through Find, which answers null once a reason is set, so a handler
 * can read its keys in a row. The body is held by reference and must outlive the reader.
 */
#include "backend/api/BodyFields.h"

namespace backend {

BodyFields::BodyFields(const engine::Json& body) : body_(body) {}

const engine::Json* BodyFields::Find(std::string_view key)
{
    if (!ok())
        return nullptr;
    if (!body_.is_object()) {
        reason_ = "The request needs a JSON object body";
        return nullptr;
    }
    auto it = body_.find(key);
    if (it == body_.end()) {
        Fail(key, "is missing");
        return nullptr;
    }
    return &*it;
}

void BodyFields::Fail(std::string_view key, std::string_view what)
{
    if (ok())
        reason_ = "\"" + std::string(key) + "\" " + std::string(what);
}

std::optional<std::string> BodyFields::Text(std::string_view key, size_t maxLength)
{
    const engine::Json* value = Find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string()) {
        Fail(key, "must be a text");
        return std::nullopt;
    }
    const auto& text = value->get_ref<const std::string&>();
    if (text.size() > maxLength) {
        Fail(key, "is too long");
        return std::nullopt;
    }
    return text;
}

// Absent and null give an empty text, not nullopt. An earlier failure or a body that is no object
// falls through to Text, which answers nullopt.
std::optional<std::string> BodyFields::OptionalText(std::string_view key, size_t maxLength)
{
    if (ok() && body_.is_object()) {
        auto it = body_.find(key);
        if (it == body_.end() || it->is_null())
            return std::string();
    }
    return Text(key, maxLength);
}

std::optional<int64_t> BodyFields::Int(std::string_view key, int64_t min, int64_t max)
{
    const engine::Json* value = Find(key);
    if (!value)
        return std::nullopt;
    int64_t number = 0;
    if (value->is_number_unsigned()) {
        const auto u = value->get<uint64_t>();
        // Compared while still unsigned: 2^63 cast to int64_t first would turn negative and slip
        // under max.
        if (u > static_cast<uint64_t>(max)) {
            Fail(key, "is out of range");
            return std::nullopt;
        }
        number = static_cast<int64_t>(u);
    } else if (value->is_number_integer()) {
        number = value->get<int64_t>();
    } else {
        Fail(key, "must be an integer");
        return std::nullopt;
    }
    if (number < min || number > max) {
        Fail(key, "is out of range");
        return std::nullopt;
    }
    return number;
}

std::optional<std::string> BodyFields::TextOrInt(std::string_view key, size_t maxLength)
{
    const engine::Json* value = Find(key);
    if (!value)
        return std::nullopt;
    // The integer 42 comes back as "42"; maxLength bounds the text form only.
    if (value->is_number_integer())
        return value->dump();
    return Text(key, maxLength);
}

} // namespace backend
