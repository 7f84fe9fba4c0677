#pragma once

#include "game/foundation/DuplicateKeyComparer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace quillora {

// Entries sorted by a key that may repeat: highest key first, every entry kept, and an entry added with a key
// equal to existing ones placed before them. Entries are found by walking the list, never by key.
template<std::totally_ordered TKey, class TValue>
class DuplicateKeySortedList {
public:
    using Key = DuplicateKey<TKey>;
    using Entries = std::map<Key, TValue, DuplicateKeyComparer<TKey>>;
    using const_iterator = typename Entries::const_iterator;

    void Add(TKey key, TValue value) { entries_.emplace(Key{std::move(key), next_++}, std::move(value)); }

    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

    // (DuplicateKey, value) pairs in order; the key is it->first.key.
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    Entries entries_;
    uint64_t next_ = 0;
};

} // namespace quillora
