// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/BulkReplyScan.h"

#include "core/Exceptions.h"
#include "snmp/BerItem.h"
#include "snmp/SnmpVersion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Each sub-identifier in its shortest form (no leading 0x80), of at most
// four octets, and the last one complete: then the octets and the dotted
// text say the same, arc for arc, and the text can be asked for.
bool Canonical(std::string_view oid) {
    if (oid.empty() || (static_cast<unsigned char>(oid.back()) & 0x80)) return false;
    size_t arcLength = 0;
    for (const char c : oid) {
        const auto octet = static_cast<unsigned char>(c);
        if ((arcLength == 0 && octet == 0x80) || ++arcLength > 4) return false;
        if (!(octet & 0x80)) arcLength = 0;
    }
    return true;
}

// A value whose text the parse makes without raising: an OID value's last
// sub-identifier must be complete.
bool ParsesQuietly(const TBerItemHeader& value, std::string_view data) {
    if (value.Tag != TagOid || value.ContentLength == 0) return true;
    return !(static_cast<unsigned char>(data[value.ContentStart + value.ContentLength - 1]) & 0x80);
}

// Order of two canonical OIDs that share their first `same` octets: arc by
// arc, a longer arc being the larger number, and a prefix before the OIDs it
// starts. Only the arc in which they first differ is looked at: in a Walk,
// the last one or two.
int CompareCanonical(std::string_view a, std::string_view b, size_t same) {
    const auto octet = [](std::string_view oid, size_t i) {
        return static_cast<unsigned char>(oid[i]);
    };
    size_t i = same;
    const size_t common = std::min(a.size(), b.size());
    for (uint64_t x, y; i + 8 <= common; i += 8) {
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) break;
    }
    while (i < common && a[i] == b[i])
        ++i;
    // A prefix ends where an arc ends, in both.
    if (i == common) return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
    size_t arcStart = i;
    while (arcStart > 0 && (octet(a, arcStart - 1) & 0x80))
        --arcStart;
    size_t endA = arcStart, endB = arcStart;
    while (octet(a, endA) & 0x80)
        ++endA;
    while (octet(b, endB) & 0x80)
        ++endB;
    if (endA != endB) return endA < endB ? -1 : 1;
    return octet(a, i) < octet(b, i) ? -1 : 1;
}

// An item of this tag whose content ends at end exactly (constructed items
// are entered), or none.
std::optional<TBerItemHeader> ItemTo(size_t& position, std::string_view data, int32_t tag,
                                     size_t end) {
    const TBerItemHeader item = ReadBerItemHeader(position, data);
    if (item.Tag != tag || item.ContentStart + item.ContentLength > end) return std::nullopt;
    if (item.Kind != ((tag & 0x20) ? TBerItemKind::Constructed : TBerItemKind::Primitive))
        return std::nullopt;
    return item;
}

std::optional<std::string_view> Scan(std::string_view data, std::string_view base,
                                     std::string_view asked) {
    const size_t end = data.size();
    size_t position = 0;
    const auto whole = [&](int32_t tag) {
        const std::optional<TBerItemHeader> item = ItemTo(position, data, tag, end);
        return item && item->ContentStart + item->ContentLength == end;
    };
    if (!whole(TagSequence)) return std::nullopt;
    if (!ItemTo(position, data, TagInteger, end) || !ItemTo(position, data, TagOctetString, end))
        return std::nullopt;
    if (!whole(GetResponsePdu) || !ItemTo(position, data, TagInteger, end)) return std::nullopt;
    const std::optional<TBerItemHeader> status = ItemTo(position, data, TagInteger, end);
    if (!status || status->Content(data) != std::string_view("\0", 1)) return std::nullopt;
    if (!ItemTo(position, data, TagInteger, end) || !whole(TagSequence)) return std::nullopt;
    std::string_view before = asked;
    while (position < end) {
        const std::optional<TBerItemHeader> binding = ItemTo(position, data, TagSequence, end);
        if (!binding) return std::nullopt;
        const size_t bindingEnd = binding->ContentStart + binding->ContentLength;
        const std::optional<TBerItemHeader> oid = ItemTo(position, data, TagOid, bindingEnd);
        if (!oid) return std::nullopt;
        const TBerItemHeader value = ReadBerItemHeader(position, data);
        if (value.Kind != TBerItemKind::Primitive || value.Tag == TagEndOfMibView ||
            position != bindingEnd || !ParsesQuietly(value, data))
            return std::nullopt;
        const std::string_view octets = oid->Content(data);
        if (!Canonical(octets) || !octets.starts_with(base) ||
            CompareCanonical(octets, before, base.size()) <= 0)
            return std::nullopt;
        before = octets;
    }
    if (before.data() == asked.data()) return std::nullopt; // no binding
    return before;
}

} // namespace

std::optional<std::string_view> ContinuingLastOid(std::string_view datagram, std::string_view base,
                                                  std::string_view asked) {
    if (base.empty() || !Canonical(base) || !Canonical(asked) || !asked.starts_with(base))
        return std::nullopt;
    try {
        return Scan(datagram, base, asked);
    } catch (const ERangeError&) {
        return std::nullopt;
    }
}
