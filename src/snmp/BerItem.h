#pragma once
// The BER routines' building blocks, reading and writing in place: the message
// codec parses and builds with them without any intermediate texts, and the
// text-returning routines of Asn1Util are thin wrappers around them. The
// readers are inline because the parser calls them for every item.

#include <cstddef>
#include <cstdint>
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
    int32_t Tag = 5; // what a missing item reports as its type
    size_t ContentStart = 0;
    size_t ContentLength = 0;

    std::string_view Content(std::string_view data) const {
        return data.substr(ContentStart, ContentLength);
    }
};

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
    TBerItemHeader item;
    if (position >= data.size() || data.size() - position < 2) return item;
    item.Tag = static_cast<unsigned char>(data[position++]);
    // Read unsigned: a length above 2^31 - 1 simply does not fit, it never
    // moves the position backwards.
    const uint32_t length = ReadBerLength(position, data);
    item.ContentStart = position;
    item.ContentLength = length;
    if (length > data.size() - position) {
        item.Kind = TBerItemKind::PastEnd;
    } else if (item.Tag & 0x20) {
        item.Kind = TBerItemKind::Constructed;
    } else {
        item.Kind = TBerItemKind::Primitive;
        position += length;
    }
    return item;
}

// INTEGER content as a big-endian two's-complement number kept to 32 bits.
inline int32_t BerIntegerValue(std::string_view content) {
    // Accumulate in unsigned 32 bits: the sign comes from the first octet and
    // only the last four octets survive the shifts.
    uint32_t value = (!content.empty() && (content[0] & 0x80)) ? 0xFFFFFFFFu : 0u;
    for (char octet : content) value = (value << 8) | static_cast<unsigned char>(octet);
    return static_cast<int32_t>(value);
}

// Appends the value text of an item already read by ReadBerItemHeader.
void AppendBerItemText(std::string& text, const TBerItemHeader& item, std::string_view data);

// Appends the dotted text of OBJECT IDENTIFIER content octets. A last octet
// with bit 0x80 set leaves its sub-identifier unfinished and raises ERangeError.
void AppendOidText(std::string& text, std::string_view octets);

// Raises ERangeError exactly when AppendOidText would, without building the text.
inline void CheckOidOctets(std::string_view octets) {
    if (!octets.empty() && (octets.back() & 0x80)) ThrowRangeError();
}

void AppendBerLength(std::string& out, uint32_t length);
void AppendBerItemHeader(std::string& out, int32_t tag, size_t contentLength);
void AppendBerSigned(std::string& out, int32_t value); // -2147483648 raises ERangeError
void AppendBerUnsigned(std::string& out, int32_t value);
void AppendSubIdentifier(std::string& out, uint32_t subIdentifier);
void AppendOidBer(std::string& out, std::string_view oid);
void AppendIpBer(std::string& out, std::string_view ip);

// Appends an item whose content fill() appends to out: the length octet is
// patched in afterwards, and grows into the long form when the content needs it.
template <typename Fill> void AppendBerItemWith(std::string& out, int32_t tag, Fill&& fill) {
    out.push_back(static_cast<char>(tag & 0xFF));
    const size_t lengthAt = out.size();
    out.push_back('\0');
    fill();
    const size_t length = out.size() - lengthAt - 1;
    if (length < 0x80) {
        out[lengthAt] = static_cast<char>(length);
        return;
    }
    std::string longForm;
    AppendBerLength(longForm, static_cast<uint32_t>(length));
    out[lengthAt] = longForm[0];
    out.insert(lengthAt + 1, longForm, 1);
}

// TakeOidArc on a view: the arc and its "." are removed from the front.
int32_t TakeOidArc(std::string_view& oid);
