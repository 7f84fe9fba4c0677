#pragma once

#include "engine/json/Json.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace services::db {

// Written in place of a value, becomes the database clock's Unix milliseconds when the write is applied.
struct ServerTimestamp {};

// A value to write: null, a boolean, an integer, a double, a string, a JSON tree or the server time stamp.
class DbValue {
public:
    DbValue() = default;
    DbValue(std::nullptr_t) {}
    DbValue(bool b) : json_(b) {}
    template<std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    DbValue(T v) : json_(static_cast<int64_t>(v))
    {
    }
    DbValue(double d) : json_(d) {}
    // A float is stored as the double of its shortest text, so 0.1f reads back as 0.1.
    DbValue(float f);
    DbValue(const char* s) : json_(std::string(s)) {}
    DbValue(std::string s) : json_(std::move(s)) {}
    DbValue(std::string_view s) : json_(std::string(s)) {}
    DbValue(const engine::Json& j) : json_(j) {}
    DbValue(engine::Json&& j) : json_(std::move(j)) {}
    DbValue(ServerTimestamp);

    const engine::Json& ToJson() const& { return json_; }
    engine::Json ToJson() && { return std::move(json_); }

    // The JSON form of the server time stamp placeholder.
    static engine::Json TimestampPlaceholder();

private:
    engine::Json json_;
};

} // namespace services::db
