#pragma once

#include "engine/core/Result.h"
#include "engine/json/Json.h"

#include <cstddef>
#include <string_view>

namespace backend {

// The checks an uploaded drawing passes before it is stored for the other player's client to replay.

// A drawing document: a JSON array of stroke texts (each the text of a JSON object) and canvas entries (objects
// with "_canvas"); an object without "_canvas" is a stroke in place. At least one stroke.
engine::Result<engine::Json> CheckDrawingDocument(std::string_view text);

// A PNG picture: the signature, then the header chunk, within maxBytes.
engine::Result<void> CheckPngPicture(std::string_view bytes, size_t maxBytes);

} // namespace backend
