#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace services::db {

// A location in the tree: "/"-separated keys, a leading or trailing "/" ignored. A path that cannot name a
// node (an empty inner segment, a forbidden character, an over-long key) stays invalid and carries its text
// so the refusal can be logged; an invalid path never degrades into its parent.
class Path {
public:
    static constexpr size_t kMaxKeyBytes = 768;

    Path() = default;  // the root
    static Path Parse(std::string_view text);

    // A key that may appear as one segment (or as a key inside a written object).
    static bool IsValidKey(std::string_view key);

    bool Valid() const { return valid_; }
    bool IsRoot() const { return valid_ && segments_.empty(); }
    const std::vector<std::string>& Segments() const { return segments_; }
    size_t Depth() const { return segments_.size(); }

    // "/a/b", "/" for the root; the text as given for an invalid path.
    std::string ToString() const;
    // The last segment, "" for the root.
    std::string Key() const;

    // A relative path below this one; an empty relative path is invalid (a missing id must not name the parent).
    Path Child(std::string_view relative) const;
    // The root has no parent: its parent is invalid.
    Path Parent() const;

    // True when this path is `other` or one of its ancestors (segment-wise, so "/ab" is not above "/abc").
    bool Contains(const Path& other) const;

    bool operator==(const Path& other) const = default;

private:
    static Path Invalid(std::string text);

    std::vector<std::string> segments_;
    std::string invalidText_;
    bool valid_ = true;
};

} // namespace services::db
