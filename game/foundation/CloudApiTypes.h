#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillora {

// Takes the reply text of a REST call: always one JSON object in the reply envelope ("success", "data").
using ApiCallback = std::function<void(const std::string& reply)>;

// The part names or the paths of the files of a multipart request; none is not the same as an empty list (a
// multipart request without files stays multipart when it is sent again).
using OptionalTexts = std::optional<std::vector<std::string>>;

} // namespace quillora
