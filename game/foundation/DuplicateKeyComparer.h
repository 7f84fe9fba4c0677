#pragma once

#include <concepts>
#include <cstdint>

namespace quillora {

// A sort key that may repeat, with the order in which its entry was added.
template<std::totally_ordered T>
struct DuplicateKey {
    T key;
    uint64_t sequence = 0;
};

// Orders score rows high to low and keeps rows with equal scores apart: among equal keys the entry added later
// comes first. The order of adding breaks every tie, so this is a strict weak ordering (no entry precedes
// itself), safe for std::sort and the ordered containers; a comparer that calls two equal keys "greater"
// both ways round would not be. See DuplicateKeySortedList for the list the score screens keep.
template<std::totally_ordered T>
struct DuplicateKeyComparer {
    bool operator()(const DuplicateKey<T>& a, const DuplicateKey<T>& b) const
    {
        if (b.key < a.key)
            return true;
        if (a.key < b.key)
            return false;
        return a.sequence > b.sequence;
    }
};

} // namespace quillora
