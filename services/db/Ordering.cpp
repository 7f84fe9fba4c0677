/*
 * Orders child keys and node values for sorting children and cutting query windows. CompareKeys
 * tries both keys as integers and falls back to bytes, while CompareValues ranks by type and looks
 * at the contents only when the ranks tie. Neither keeps any state.
 */
#include "services/db/Ordering.h"

#include "services/db/Node.h"

#include <cmath>
#include <cstdint>

namespace services::db {

namespace {

// Writes `out` only on success. "007" stays a text key, while "-0" parses as 0. The cap of ten
// digits keeps the sum well inside int64, so "2147483648" reaches the int32 check without
// overflow.
bool ParseIntKey(std::string_view s, int64_t& out)
{
    size_t i = 0;
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        i = 1;
    }
    size_t digits = s.size() - i;
    if (digits == 0 || digits > 10)
        return false;
    if (s[i] == '0') {
        if (digits != 1)
            return false;
        out = 0;
        return true;
    }
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    out = v;
    return true;
}

int Sign(int v) { return (v > 0) - (v < 0); }

// 2^63 lies outside int64 and -2^63 inside it, hence >= in one range test and < in the other. When
// the whole parts tie, the fraction decides: -2 against -2.5 leaves -0.5, so the integer is
// greater.
int CompareIntDouble(int64_t i, double d)
{
    // Exact: never round the integer through a double.
    if (d >= 9223372036854775808.0)
        return -1;
    if (d < -9223372036854775808.0)
        return 1;
    double t = std::trunc(d);
    auto ti = static_cast<int64_t>(t);
    if (i != ti)
        return i < ti ? -1 : 1;
    double frac = d - t;
    return frac > 0 ? -1 : (frac < 0 ? 1 : 0);
}

int Rank(const Node* n)
{
    if (!n)
        return 0;
    switch (n->GetKind()) {
    case Node::Kind::Bool: return n->AsBool() ? 2 : 1;
    case Node::Kind::Int:
    case Node::Kind::Double: return 3;
    case Node::Kind::String: return 4;
    case Node::Kind::Object: return 5;
    }
    return 5;
}

} // namespace

int CompareKeys(std::string_view a, std::string_view b)
{
    int64_t ia = 0, ib = 0;
    bool aInt = ParseIntKey(a, ia);
    bool bInt = ParseIntKey(b, ib);
    if (aInt && bInt) {
        if (ia != ib)
            return ia < ib ? -1 : 1;
    } else if (aInt) {
        return -1;
    } else if (bInt) {
        return 1;
    }
    return Sign(a.compare(b));
}

int CompareValues(const Node* a, const Node* b)
{
    int ra = Rank(a), rb = Rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 3) {
        bool aInt = a->GetKind() == Node::Kind::Int;
        bool bInt = b->GetKind() == Node::Kind::Int;
        if (aInt && bInt)
            return a->AsInt() == b->AsInt() ? 0 : (a->AsInt() < b->AsInt() ? -1 : 1);
        if (aInt)
            return CompareIntDouble(a->AsInt(), b->AsDouble());
        // The helper takes the integer first, so the operands are swapped and the sign turned
        // back.
        if (bInt)
            return -CompareIntDouble(b->AsInt(), a->AsDouble());
        double x = a->AsDouble(), y = b->AsDouble();
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    if (ra == 4)
        return Sign(a->AsString().compare(b->AsString()));
    return 0;
}

} // namespace services::db
