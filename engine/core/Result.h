#pragma once

#include <string>
#include <utility>
#include <variant>

namespace engine {

// The failure half of a Result: a message meant for logs and callers.
struct Error {
    std::string message;
};

inline Error Fail(std::string message) { return Error{std::move(message)}; }

// A value or an error. Failures travel as values; nothing in the engine throws across a callback.
template<class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    T value_or(T fallback) const { return ok() ? value() : std::move(fallback); }

    // Empty for a success.
    const std::string& error() const
    {
        static const std::string none;
        return ok() ? none : std::get<1>(v_).message;
    }

private:
    std::variant<T, Error> v_;
};

template<>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error.message)), ok_(false) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& error() const { return error_; }

private:
    std::string error_;
    bool ok_ = true;
};

inline Result<void> Ok() { return {}; }

} // namespace engine
