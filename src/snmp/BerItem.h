#pragma once
// The BER routines' building blocks, reading and writing in place: the message
// codec parses and builds with them without any intermediate texts, and the
// text-returning routines of Asn1Util are thin wrappers around them. The
// readers are inline because the parser calls them for every item.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/BerTypes.h"

[[noreturn]] void ThrowRangeError();

enum class TBerItemKind {
    Missing,     // fewer than two octets left: nothing read, the position stays
    PastEnd,     // the content runs past the data: the position stays after the length
    Constructed, // entered: the position stays at the first content octet
    Primitive,   // the position is just after the content
};

// Kind and Tag are kept apart on purpose: side by side, a compiler may test
// both with one wide load of two narrow stores, which stalls the parser.
struct TBerItemHeader {
    TBerItemKind Kind = TBerItemKind::Missing;
    size_t ContentStart = 0;
    size_t ContentLength = 0;
    int32_t Tag = 5; // what a missing item reports as its type

    std::string_view Content(std::string_view data) const {
        return data.substr(ContentStart, ContentLength);
    }
};

// The long form of ReadBerLength, and its range errors.
uint32_t ReadLongBerLength(size_t& position, std::string_view data);

// Length octets at position: short form, or 0x80 plus the count of big-endian
// octets, of which only the last four count. Octets past the data raise
// ERangeError.
inline uint32_t ReadBerLength(size_t& position, std::string_view data) {
    if (position < data.size()) {
        const unsigned char first = static_cast<unsigned char>(data[position]);
        if (first < 0x80) {
            ++position;
            return first;
        }
    }
    return ReadLongBerLength(position, data);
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
    // Built whole from locals, so that the parser keeps it in registers.
    if (length > data.size() - start) return {TBerItemKind::PastEnd, start, length, tag};
    if (tag & 0x20) return {TBerItemKind::Constructed, start, length, tag};
    position += length;
    return {TBerItemKind::Primitive, start, length, tag};
}

// INTEGER content as a big-endian two's-complement number kept to 32 bits.
inline int32_t BerIntegerValue(std::string_view content) {
    const auto* const octets = reinterpret_cast<const unsigned char*>(content.data());
    // The usual shapes, version and error fields of one octet and a
    // request-id of four, without the loop.
    if (content.size() == 1) return static_cast<signed char>(octets[0]);
    if (content.size() == 4)
        return static_cast<int32_t>((uint32_t{octets[0]} << 24) | (uint32_t{octets[1]} << 16) |
                                    (uint32_t{octets[2]} << 8) | uint32_t{octets[3]});
    // Accumulate in unsigned 32 bits: the sign comes from the first octet and
    // only the last four octets survive the shifts.
    uint32_t value = (!content.empty() && (content[0] & 0x80)) ? 0xFFFFFFFFu : 0u;
    for (char octet : content)
        value = (value << 8) | static_cast<unsigned char>(octet);
    return static_cast<int32_t>(value);
}

// Counter, Gauge and TimeTicks content as a big-endian number in 64 bits; a
// content longer than eight octets wraps, which unsigned arithmetic keeps
// defined.
inline int64_t BerUnsignedValue(std::string_view content) {
    uint64_t value = 0;
    for (char octet : content)
        value = (value << 8) | static_cast<unsigned char>(octet);
    return static_cast<int64_t>(value);
}

// The signed decimal text of value into text, whose storage is reused.
void AssignDecimalText(std::string& text, int64_t value);

// The value text of an item already read by ReadBerItemHeader.
std::string BerItemText(const TBerItemHeader& item, std::string_view data);
// The same text put into text, whose storage is reused: a message that is
// reset and parsed again allocates nothing for texts that fit where the last
// ones were.
void AssignBerItemText(std::string& text, const TBerItemHeader& item, std::string_view data);

// OidText into text, whose storage is reused.
void AssignOidText(std::string& text, std::string_view octets);
// The dotted text of IpAddress content octets into text.
void AssignIpText(std::string& text, std::string_view content);

// Count octets from source into text, which takes that size. Short texts,
// nearly all of them, are copied with fixed-size moves that may overlap
// rather than through a call.
inline void AssignOctetText(std::string& text, const char* source, size_t count) {
    text.resize(count);
    char* const out = text.data();
    if (count > 32) {
        std::memcpy(out, source, count);
    } else if (count >= 16) {
        std::memcpy(out, source, 16);
        std::memcpy(out + count - 16, source + count - 16, 16);
    } else if (count >= 8) {
        std::memcpy(out, source, 8);
        std::memcpy(out + count - 8, source + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(out, source, 4);
        std::memcpy(out + count - 4, source + count - 4, 4);
    } else {
        for (size_t i = 0; i < count; ++i)
            out[i] = source[i];
    }
}

// The text of a primitive item of this tag and content, into text. Inline:
// the parser reads every binding's OID and value through it.
inline void AssignPrimitiveText(std::string& text, int32_t tag, std::string_view content) {
    switch (tag) {
    case TagInteger:
        return AssignDecimalText(text, BerIntegerValue(content));
    case TagOctetString:
    case TagOpaque:
        // Every octet is kept: a hardware address or a date may hold zeros.
        return AssignOctetText(text, content.data(), content.size());
    case TagOid:
        return AssignOidText(text, content);
    case TagIpAddress:
        return AssignIpText(text, content);
    case TagCounter:
    case TagGauge:
    case TagTimeTicks:
        return AssignDecimalText(text, BerUnsignedValue(content));
    default:
        return text.clear(); // NULL and every tag without a reading of its own
    }
}

// The dotted text of OBJECT IDENTIFIER content octets. A last octet with bit
// 0x80 set leaves its sub-identifier unfinished and raises ERangeError.
std::string OidText(std::string_view octets);

// Raises ERangeError exactly when OidText would, without building the text.
inline void CheckOidOctets(std::string_view octets) {
    if (!octets.empty() && (octets.back() & 0x80)) ThrowRangeError();
}

// ---- writing ----------------------------------------------------------------
// The writers put octets at out and return the position after them; the
// caller sizes the buffer by the bounds below, so no write is checked.

constexpr size_t BerHeaderBound = 6;  // a tag and up to five length octets
constexpr size_t BerIntegerBound = 5; // EncodeBerSigned / EncodeBerUnsigned content

// OBJECT IDENTIFIER octets of a text of textSize characters: at most one
// sub-identifier per character and one more, each at most five octets.
constexpr size_t OidBerBound(size_t textSize) {
    return 5 * (textSize + 1);
}

inline char* WriteBerLength(char* out, uint32_t length) {
    if (length < 0x80) {
        *out++ = static_cast<char>(length);
        return out;
    }
    int count = 1;
    while (count < 4 && (length >> (8 * count)) != 0)
        ++count;
    *out++ = static_cast<char>(0x80 | count);
    for (int i = count - 1; i >= 0; --i)
        *out++ = static_cast<char>(length >> (8 * i));
    return out;
}

// Minimal big-endian octets of value (0 gives one 00 octet).
inline char* WriteMinimalBigEndian(char* out, uint32_t value) {
    int count = 1;
    while (count < 4 && (value >> (8 * count)) != 0)
        ++count;
    for (int i = count - 1; i >= 0; --i)
        *out++ = static_cast<char>(value >> (8 * i));
    return out;
}

// INTEGER content; -2147483648 raises ERangeError.
inline char* WriteBerSigned(char* out, int32_t value) {
    if (value == INT32_MIN) ThrowRangeError();
    const uint32_t bits = static_cast<uint32_t>(value);
    if (value < 0) {
        for (int i = 3; i >= 0; --i)
            *out++ = static_cast<char>(bits >> (8 * i));
        return out;
    }
    char* const start = out;
    out = WriteMinimalBigEndian(out, bits);
    if (static_cast<unsigned char>(*start) & 0x80) {
        // A leading 00 keeps a value with its top bit set positive.
        for (char* p = out; p > start; --p)
            *p = p[-1];
        *start = '\0';
        ++out;
    }
    return out;
}

// Counter, Gauge and TimeTicks content: the low 31 bits, and the top bit of
// the first octet set for a negative value.
inline char* WriteBerUnsigned(char* out, int32_t value) {
    char* const start = out;
    out = WriteMinimalBigEndian(out, static_cast<uint32_t>(value) & 0x7FFFFFFFu);
    if (value < 0) *start = static_cast<char>(*start | 0x80);
    return out;
}

inline char* WriteSubIdentifier(char* out, uint32_t subIdentifier) {
    if (subIdentifier < 0x80) {
        *out++ = static_cast<char>(subIdentifier);
        return out;
    }
    int groups = 2;
    while (groups < 5 && (subIdentifier >> (7 * groups)) != 0)
        ++groups;
    for (int i = groups - 1; i > 0; --i)
        *out++ = static_cast<char>(0x80 | ((subIdentifier >> (7 * i)) & 0x7F));
    *out++ = static_cast<char>(subIdentifier & 0x7F);
    return out;
}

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

// TakeOidArc on a view: the arc and its "." are removed from the front.
int32_t TakeOidArc(std::string_view& oid);
