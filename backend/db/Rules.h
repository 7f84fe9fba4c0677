#pragma once

#include "engine/json/Json.h"
#include "services/db/Path.h"

#include <functional>
#include <string>
#include <string_view>

namespace backend {

// Who may read and write which database path. Reads need a valid token, except the documents the start-up
// gate reads before anyone signs in; a client may write only the rows of the write table, each checking the
// value's shape and binding the path to the writer's uid or seat; every other client write is refused.
// The server's own writes never pass through here.
class Rules {
public:
    enum class Verdict { Allowed, NeedsToken, Denied };
    // The stored value at an absolute path (null when absent), for rules that look at room membership.
    using Reader = std::function<engine::Json(std::string_view path)>;

    // `uid` is empty without a valid token.
    static Verdict CanRead(const services::db::Path& path, std::string_view uid, const Reader& read);
    // One client write of `value` (null: a removal) at `path`, as sent (time stamps not yet resolved).
    static Verdict CanWrite(const services::db::Path& path, const engine::Json& value, std::string_view uid,
        const Reader& read);
    // True when the read verdict at `path` can change with the data (room membership), so open streams
    // there are checked again after writes.
    static bool ReadDependsOnData(const services::db::Path& path);

    // Bounds of the client-written values.
    static constexpr size_t kMaxWordBytes = 64;
    static constexpr size_t kMaxDrawingBytes = 512 * 1024;
    static constexpr size_t kMaxStrokeBytes = 64 * 1024;
    static constexpr int64_t kMaxEmoji = 1000;
};

} // namespace backend
