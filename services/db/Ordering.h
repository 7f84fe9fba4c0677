#pragma once

#include <string_view>

namespace services::db {

class Node;

// The hosted database's orders. Both return <0, 0 or >0.

// Keys that read as 32-bit integers (-?(0|[1-9][0-9]*) within int32) come first, by number; every other key
// follows in byte order of its UTF-8 text. So "-1" < "2" < "10" < "a". Two spellings of one number ("0" and
// "-0") fall back to byte order, which keeps the order total.
int CompareKeys(std::string_view a, std::string_view b);

// Values by type first (absent/null < false < true < numbers < strings < objects), then numbers by value
// (integers and doubles compared exactly), strings by bytes; all objects tie. A null pointer is an absent value.
int CompareValues(const Node* a, const Node* b);

struct KeyLess {
    bool operator()(std::string_view a, std::string_view b) const { return CompareKeys(a, b) < 0; }
};

} // namespace services::db
