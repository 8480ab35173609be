#include "app/OidOrder.h"

#include <algorithm>

namespace {

bool IsNumber(std::string_view arc) {
    return !arc.empty() &&
           std::all_of(arc.begin(), arc.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

int CompareArcs(std::string_view a, std::string_view b) {
    if (!IsNumber(a) || !IsNumber(b)) return Sign(a.compare(b));
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size() - 1));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size() - 1));
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return Sign(a.compare(b));
}

// The next arc of text from position, advancing position past its dot.
std::string_view NextArc(std::string_view text, size_t& position) {
    const size_t dot = text.find('.', position);
    const size_t end = dot == std::string_view::npos ? text.size() : dot;
    std::string_view arc = text.substr(position, end - position);
    position = dot == std::string_view::npos ? text.size() + 1 : dot + 1;
    return arc;
}

} // namespace

int CompareOIDs(std::string_view a, std::string_view b) {
    // Arcs that read alike compare alike whatever the rule, so the texts are
    // compared from the start of the arc in which they first differ: in a
    // Walk that is the last arc or two.
    const size_t common = static_cast<size_t>(
        std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    if (common == a.size() && common == b.size()) return 0;
    const size_t dot = a.substr(0, common).rfind('.');
    const size_t arcStart = dot == std::string_view::npos ? 0 : dot + 1;
    // An empty text holds no arc at all.
    size_t pa = a.empty() ? 1 : arcStart;
    size_t pb = b.empty() ? 1 : arcStart;
    while (pa <= a.size() && pb <= b.size()) {
        const int order = CompareArcs(NextArc(a, pa), NextArc(b, pb));
        if (order != 0) return order;
    }
    const bool aDone = pa > a.size();
    const bool bDone = pb > b.size();
    if (aDone && bDone) return 0;
    return aDone ? -1 : 1;
}
