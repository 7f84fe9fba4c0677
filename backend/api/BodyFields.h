#pragma once

#include "engine/json/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// Reads the keys of a request body with their types and bounds. The first failure is kept as a sentence for the
// refusal; later reads after a failure answer nothing, so a handler checks ok() once after reading its keys.
class BodyFields {
public:
    explicit BodyFields(const engine::Json& body);

    // A required text of at most maxLength bytes.
    std::optional<std::string> Text(std::string_view key, size_t maxLength = 256);
    // A text that may be absent or JSON null (then empty).
    std::optional<std::string> OptionalText(std::string_view key, size_t maxLength = 256);
    // A required integer in [min, max].
    std::optional<int64_t> Int(std::string_view key, int64_t min, int64_t max);
    // A required key holding a text or an integer, as decimal text.
    std::optional<std::string> TextOrInt(std::string_view key, size_t maxLength = 32);

    bool ok() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }

private:
    const engine::Json* Find(std::string_view key);
    void Fail(std::string_view key, std::string_view what);

    const engine::Json& body_;
    std::string reason_;
};

} // namespace backend
