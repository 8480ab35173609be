// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OidOrder.h"

#include "core/TextInteger.h"

#include <algorithm>

namespace {

int Sign(int value) {
    return (value > 0) - (value < 0);
}

// Where the arc that starts at position ends (its dot or the end of text), and
// whether it is a plain number: digits only, at least one.
size_t ArcEnd(std::string_view text, size_t position, bool& number) {
    const size_t start = position;
    number = true;
    while (position < text.size() && text[position] != '.') {
        if (!IsDecimalDigit(text[position])) number = false;
        ++position;
    }
    number = number && position > start;
    return position;
}

int CompareArcs(std::string_view a, bool aNumber, std::string_view b, bool bNumber) {
    if (!aNumber || !bNumber) return Sign(a.compare(b));
    while (a.size() > 1 && a.front() == '0')
        a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0')
        b.remove_prefix(1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return Sign(a.compare(b));
}

// The length of the longest common beginning of a and b.
size_t CommonLength(std::string_view a, std::string_view b) {
    return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                               a.begin());
}

} // namespace

bool IsInSubtree(std::string_view oid, std::string_view base) {
    if (base.empty()) return true;
    return oid.starts_with(base) && (oid.size() == base.size() || oid[base.size()] == '.');
}

int CompareOIDs(std::string_view a, std::string_view b) {
    // Arcs that read alike compare alike whatever the rule, so the texts are
    // compared from the start of the arc in which they first differ: in a
    // Walk that is the last arc or two.
    size_t arcStart = CommonLength(a, b);
    if (arcStart == a.size() && arcStart == b.size()) return 0;
    while (arcStart > 0 && a[arcStart - 1] != '.')
        --arcStart;
    // An empty text holds no arc at all.
    if (a.empty()) return -1;
    if (b.empty()) return 1;
    size_t pa = arcStart;
    size_t pb = arcStart;
    // A position past the end: no arc is left. A text that ends in a dot has
    // an empty last arc.
    while (pa <= a.size() && pb <= b.size()) {
        bool aNumber, bNumber;
        const size_t ea = ArcEnd(a, pa, aNumber);
        const size_t eb = ArcEnd(b, pb, bNumber);
        const int order =
            CompareArcs(a.substr(pa, ea - pa), aNumber, b.substr(pb, eb - pb), bNumber);
        if (order != 0) return order;
        pa = ea + 1;
        pb = eb + 1;
    }
    const bool aDone = pa > a.size();
    const bool bDone = pb > b.size();
    if (aDone && bDone) return 0;
    return aDone ? -1 : 1;
}

namespace {

bool IsInteger(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (const char c : text)
        if (!IsDecimalDigit(c)) return false;
    return true;
}

bool IsDottedNumbers(std::string_view text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '.' ? text[i - 1] == '.' : !IsDecimalDigit(text[i])) return false;
    }
    return true;
}

int CompareIntegers(std::string_view a, std::string_view b) {
    const bool aNegative = a.front() == '-';
    const bool bNegative = b.front() == '-';
    if (aNegative) a.remove_prefix(1);
    if (bNegative) b.remove_prefix(1);
    const int magnitude = CompareArcs(a, true, b, true);
    // "-0" and "0" are the same number.
    if (magnitude == 0 && a.find_first_not_of('0') == std::string_view::npos) return 0;
    if (aNegative != bNegative) return aNegative ? -1 : 1;
    return aNegative ? -magnitude : magnitude;
}

int ValueClass(std::string_view text) {
    if (IsInteger(text)) return 0;
    if (IsDottedNumbers(text)) return 1;
    return 2;
}

} // namespace

int CompareValueTexts(std::string_view a, std::string_view b) {
    const int aClass = ValueClass(a);
    const int bClass = ValueClass(b);
    if (aClass != bClass) return aClass < bClass ? -1 : 1;
    switch (aClass) {
    case 0:
        return CompareIntegers(a, b);
    case 1:
        return CompareOIDs(a, b);
    default:
        return Sign(a.compare(b));
    }
}
