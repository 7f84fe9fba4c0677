/*
 * Tests whether an id can stand as one name or key segment, and escapes it for an address.
 */
#include "game/modes/solo/SoloIds.h"

#include "engine/io/Files.h"
#include "services/http/Url.h"

#include <algorithm>

namespace quillora::SoloIds {

bool IsPathSafe(std::string_view id) { return engine::Files::IsSafeName(id); }

bool IsDatabaseKey(std::string_view id)
{
    if (id.empty())
        return false;
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from turning negative where char is
    // signed and being refused as control characters.
    return std::none_of(id.begin(), id.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F || c == '/' || c == '.' || c == '#' || c == '$' || c == '[' || c == ']';
    });
}

std::string EscapeSegment(std::string_view id) { return services::http::Url::EscapePathSegment(id); }

} // namespace quillora::SoloIds
