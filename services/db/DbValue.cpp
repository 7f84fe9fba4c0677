/*
 * Builds the values that need more than a plain copy into JSON.
 */
#include "services/db/DbValue.h"

#include <charconv>
#include <cstdlib>

namespace services::db {

DbValue::DbValue(float f)
{
    char buf[32];
    // One byte is held back for the terminator strtod needs.
    auto r = std::to_chars(buf, buf + sizeof(buf) - 1, f);
    *r.ptr = '\0';
    json_ = std::strtod(buf, nullptr);
}

DbValue::DbValue(ServerTimestamp) : json_(TimestampPlaceholder()) {}

engine::Json DbValue::TimestampPlaceholder() { return engine::Json{{".sv", "timestamp"}}; }

} // namespace services::db
