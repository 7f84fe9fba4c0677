#pragma once

#include <string>
#include <string_view>

namespace quillora::SoloIds {

// Ids of solo rooms, players and drawings come from the server, from other players' clients and from tapped
// notifications. Before one becomes part of a local file name, a storage address or a database path it must be one
// segment of that name or path, never a way out of it.

// A single file-name and address segment: not empty, no "/", "\", "..", or control characters.
bool IsPathSafe(std::string_view id);
// A single database key: not empty, none of "/ . # $ [ ]", no control characters.
bool IsDatabaseKey(std::string_view id);
// One storage address segment, percent-encoded.
std::string EscapeSegment(std::string_view id);

} // namespace quillora::SoloIds
