// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The BER routines' building blocks, reading from and writing into octets in
// place: the message codec parses and builds with them, and the routines of
// Asn1Util are thin wrappers around them.

#include "core/BerTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

[[noreturn]] void ThrowRangeError();

enum class TBerItemKind {
    Missing,     // fewer than two octets left: nothing read, the position stays
    PastEnd,     // the content runs past the data: the position stays after the length
    Constructed, // entered: the position stays at the first content octet
    Primitive,   // the position is just after the content
};

struct TBerItemHeader {
    TBerItemKind Kind = TBerItemKind::Missing;
    int32_t Tag = TagNull; // what a missing item reports as its type
    size_t ContentStart = 0;
    size_t ContentLength = 0;

    std::string_view Content(std::string_view data) const {
        return data.substr(ContentStart, ContentLength);
    }
};

// The three readers below are inline: the parser calls them for every item
// and every OID arc.

// Length octets at position: short form, or 0x80 plus the count of big-endian
// octets, of which only the last four count. Octets past the data raise
// ERangeError.
inline uint32_t ReadBerLength(size_t& position, std::string_view data) {
    if (position >= data.size()) ThrowRangeError();
    const unsigned char first = static_cast<unsigned char>(data[position++]);
    if (first < 0x80) return first;
    const size_t count = first & 0x7Fu;
    if (count > data.size() - position) ThrowRangeError();
    uint32_t length = 0;
    for (size_t i = 0; i < count; ++i)
        length = (length << 8) | static_cast<unsigned char>(data[position++]);
    return length;
}

// Reads the tag and length octets of the item at position and moves the
// position as its kind says.
inline TBerItemHeader ReadBerItemHeader(size_t& position, std::string_view data) {
    if (position >= data.size() || data.size() - position < 2) return {};
    const int32_t tag = static_cast<unsigned char>(data[position++]);
    // Read unsigned: a length above 2^31 - 1 simply does not fit, it never
    // moves the position backwards.
    const size_t length = ReadBerLength(position, data);
    const size_t start = position;
    if (length > data.size() - start) return {TBerItemKind::PastEnd, tag, start, length};
    if (tag & 0x20) return {TBerItemKind::Constructed, tag, start, length};
    position += length;
    return {TBerItemKind::Primitive, tag, start, length};
}

// One sub-identifier at position, base 128, up to and including the first
// octet without bit 0x80; running past the octets raises ERangeError. An arc
// longer than 64 bits keeps its low 64 bits (unsigned arithmetic wraps);
// OidText writes such an arc exactly from its octets instead.
inline uint64_t ReadSubIdentifier(size_t& position, std::string_view octets) {
    uint64_t value = 0;
    for (;;) {
        if (position >= octets.size()) ThrowRangeError();
        const unsigned char octet = static_cast<unsigned char>(octets[position++]);
        value = (value << 7) | (octet & 0x7Fu);
        if (!(octet & 0x80)) return value;
    }
}

// INTEGER content as a big-endian two's-complement number kept to 32 bits.
int32_t BerIntegerValue(std::string_view content);
// Counter, Gauge and TimeTicks content as a big-endian number in 64 bits; a
// content longer than eight octets keeps its last eight.
int64_t BerUnsignedValue(std::string_view content);
// Counter64 content as an unsigned number: nine octets with a leading 00 give
// the whole range; a longer content keeps its last eight, as Counter does.
uint64_t BerUnsigned64Value(std::string_view content);

// The value text of an item read by ReadBerItemHeader: empty unless it is
// constructed or primitive.
std::string BerItemText(const TBerItemHeader& item, std::string_view data);

// The dotted text of OBJECT IDENTIFIER content octets. A last octet with bit
// 0x80 set leaves its sub-identifier unfinished and raises ERangeError.
std::string OidText(std::string_view octets);

// ---- writing ----------------------------------------------------------------
// The writers put octets at out and return the position after them; the
// caller sizes the buffer by the bounds below, so no write is checked.

constexpr size_t BerHeaderBound = 6;  // a tag and up to five length octets
constexpr size_t BerIntegerBound = 5; // INTEGER, Counter, sub-identifier content

// OBJECT IDENTIFIER octets of a text of textSize characters: at most one
// sub-identifier per character and one more, each at most five octets.
constexpr size_t OidBerBound(size_t textSize) {
    return 5 * (textSize + 1);
}

char* WriteBerLength(char* out, uint32_t length);
// INTEGER content; -2147483648 raises ERangeError.
char* WriteBerSigned(char* out, int32_t value);
// Counter, Gauge and TimeTicks content: the low 31 bits, and the top bit of
// the first octet set for a negative value.
char* WriteBerUnsigned(char* out, int32_t value);
char* WriteSubIdentifier(char* out, uint32_t subIdentifier);
// OBJECT IDENTIFIER content of a dotted text; at most OidBerBound(oid.size()).
char* WriteOidBer(char* out, std::string_view oid);
// The four IpAddress octets of a dotted text.
char* WriteIpBer(char* out, std::string_view ip);

// A constructed or nested item whose content length is known only once it is
// written: OpenBerItem writes the tag and a one-octet length and returns where
// that length is; CloseBerItem sets it, moving the content along when it
// needs the long form. Give each item BerHeaderBound octets of room.
inline char* OpenBerItem(char*& out, int32_t tag) {
    *out++ = static_cast<char>(tag & 0xFF);
    return out++;
}

inline void CloseBerItem(char* lengthAt, char*& out) {
    const size_t length = static_cast<size_t>(out - lengthAt - 1);
    if (length < 0x80) {
        *lengthAt = static_cast<char>(length);
        return;
    }
    char longForm[BerHeaderBound];
    const size_t count =
        static_cast<size_t>(WriteBerLength(longForm, static_cast<uint32_t>(length)) - longForm);
    std::memmove(lengthAt + count, lengthAt + 1, length);
    std::memcpy(lengthAt, longForm, count);
    out += count - 1;
}

// The text before the first "." of oid, which loses it and its ".".
std::string_view TakeDottedPart(std::string_view& oid);
