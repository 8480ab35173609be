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
    // An empty text holds no arc at all.
    size_t pa = a.empty() ? 1 : 0;
    size_t pb = b.empty() ? 1 : 0;
    while (pa <= a.size() && pb <= b.size()) {
        const int order = CompareArcs(NextArc(a, pa), NextArc(b, pb));
        if (order != 0) return order;
    }
    const bool aDone = pa > a.size();
    const bool bDone = pb > b.size();
    if (aDone && bDone) return 0;
    return aDone ? -1 : 1;
}
