#pragma once

#include "engine/core/Result.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// A multipart/form-data body: its parts by field name.
struct MultipartForm {
    std::map<std::string, std::string> parts;
};

// The boundary of a "multipart/form-data; boundary=..." content type; none for any other type.
std::optional<std::string> MultipartBoundary(std::string_view contentType);

// Splits a body into its named parts. Fails on a missing or unterminated boundary, a part without a name, a
// repeated name, or more than maxParts parts.
engine::Result<MultipartForm> ParseMultipart(std::string_view body, std::string_view boundary, size_t maxParts = 16);

} // namespace backend
