/*
 * Turns path text into a list of checked keys and derives child and parent paths from it. Parse is
 * the gate: Child sends its relative text through it too, so a valid path holds only keys that
 * passed IsValidKey. Failures go through Invalid, which keeps the text and no segments.
 */
#include "services/db/Path.h"

namespace services::db {

bool Path::IsValidKey(std::string_view key)
{
    if (key.empty() || key.size() > kMaxKeyBytes)
        return false;
    for (char c : key) {
        // UTF-8 bytes from 0x80 up would be negative in a signed char and fail the control
        // character test below.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return false;
        switch (c) {
        case '.': case '#': case '$': case '[': case ']': case '/':
            return false;
        default:
            break;
        }
    }
    return true;
}

Path Path::Invalid(std::string text)
{
    Path p;
    p.valid_ = false;
    p.invalidText_ = std::move(text);
    return p;
}

// One slash is dropped at each end, so "/a/b/" gives a and b, while "a//b" has an empty middle
// segment and is refused whole.
Path Path::Parse(std::string_view text)
{
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    Path p;
    if (rest.empty())
        return p;
    size_t start = 0;
    while (true) {
        size_t slash = rest.find('/', start);
        std::string_view seg = rest.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!IsValidKey(seg))
            return Invalid(std::string(text));
        p.segments_.emplace_back(seg);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return p;
}

std::string Path::ToString() const
{
    if (!valid_)
        return invalidText_;
    if (segments_.empty())
        return "/";
    std::string out;
    for (auto& s : segments_) {
        out += '/';
        out += s;
    }
    return out;
}

std::string Path::Key() const { return segments_.empty() ? std::string() : segments_.back(); }

Path Path::Child(std::string_view relative) const
{
    if (!valid_)
        return Invalid(invalidText_ + "/" + std::string(relative));
    Path rel = Parse(relative);
    // An empty or "/" relative path parses as the root, which is valid, so it needs its own test
    // here. The root already prints as "/", so no second separator is added to the text.
    if (!rel.valid_ || rel.segments_.empty())
        return Invalid(ToString() + (segments_.empty() ? "" : "/") + std::string(relative));
    Path p = *this;
    p.segments_.insert(p.segments_.end(), rel.segments_.begin(), rel.segments_.end());
    return p;
}

Path Path::Parent() const
{
    if (!valid_ || segments_.empty())
        return Invalid(ToString() + "/..");
    Path p = *this;
    p.segments_.pop_back();
    return p;
}

// A valid path contains itself, and the root contains every valid path, since its loop has nothing
// to compare.
bool Path::Contains(const Path& other) const
{
    if (!valid_ || !other.valid_ || segments_.size() > other.segments_.size())
        return false;
    for (size_t i = 0; i < segments_.size(); ++i)
        if (segments_[i] != other.segments_[i])
            return false;
    return true;
}

} // namespace services::db
