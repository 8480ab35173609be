// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/Asn1Util.h"

#include "core/Exceptions.h"
#include "core/TextInteger.h"
#include "snmp/BerItem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

unsigned char OctetAt(std::string_view data, size_t position) {
    return static_cast<unsigned char>(data[position]);
}

std::string ConstructedText(int32_t tag) {
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    return {'$', HexDigits[(tag >> 4) & 0x0F], HexDigits[tag & 0x0F]};
}

// Texts of numbers joined by ".", written into room of four characters for
// each content octet and cut to their length. Four suffice: an octet's number
// and its "." take four; a sub-identifier of k octets is below 2^(7k), so it
// has at most ceil(7k log10 2) <= 2.11k + 1 digits, which with its "." (or,
// for the first one, with the "2." before it) is at most 4k.
template <typename WriteNumbers> std::string DottedText(size_t octetCount, WriteNumbers write) {
    std::string text(4 * octetCount + IntegerTextBound, '\0');
    text.resize(static_cast<size_t>(write(text.data()) - text.data()));
    return text;
}

std::string IpText(std::string_view content) {
    if (content.empty()) return {};
    return DottedText(content.size(), [content](char* out) {
        for (size_t i = 0; i < content.size(); ++i) {
            if (i) *out++ = '.';
            out = WriteUnsignedText(out, OctetAt(content, i));
        }
        return out;
    });
}

std::string UnsignedText(uint64_t value) {
    char text[IntegerTextBound];
    return std::string(text, WriteUnsignedText(text, value));
}

std::string PrimitiveText(int32_t tag, std::string_view content) {
    switch (tag) {
    case TagInteger:
        return IntegerToText(BerIntegerValue(content));
    case TagOctetString:
    case TagOpaque:
        // Every octet is kept: a hardware address or a date may hold zeros.
        return std::string(content);
    case TagOid:
        return OidText(content);
    case TagIpAddress:
        return IpText(content);
    case TagCounter:
    case TagGauge:
    case TagTimeTicks:
        return IntegerToText(BerUnsignedValue(content));
    case TagCounter64:
        return UnsignedText(BerUnsigned64Value(content));
    default:
        return {}; // NULL and every tag without a reading of its own
    }
}

// The number of octets in the minimal big-endian form of value (0 takes one).
int MinimalOctetCount(uint32_t value) {
    int count = 1;
    while (count < 4 && (value >> (8 * count)) != 0)
        ++count;
    return count;
}

char* WriteBigEndian(char* out, uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
        *out++ = static_cast<char>(value >> (8 * i));
    return out;
}

// Whether the sub-identifier in arc (its octets, the last without bit 0x80)
// encodes a number of more than 64 bits. Leading 0x80 octets add nothing;
// past them, ten octets hold 70 bits, of which the top six must be 0.
bool IsWiderThan64Bits(std::string_view arc) {
    size_t start = 0;
    while (start < arc.size() && OctetAt(arc, start) == 0x80)
        ++start;
    const size_t count = arc.size() - start;
    return count > 10 || (count == 10 && (OctetAt(arc, start) & 0x7Fu) > 1);
}

// The exact decimal text of a sub-identifier wider than 64 bits, less `less`
// (below the arc, so nothing goes negative). The number is kept in base-10^9
// limbs, lowest first: each octet multiplies it by 128 and adds its 7 bits.
// Four octets go in at a time (a limb times 2^28 plus the carry stays within
// 64 bits), so that even an arc filling a whole datagram takes little time.
char* WriteWideArcText(char* out, std::string_view arc, uint32_t less) {
    constexpr uint32_t LimbBase = 1000000000;
    std::vector<uint32_t> limbs;
    for (size_t i = 0; i < arc.size();) {
        uint64_t multiplier = 1, carry = 0;
        for (int k = 0; k < 4 && i < arc.size(); ++k, ++i) {
            multiplier <<= 7;
            carry = (carry << 7) | (OctetAt(arc, i) & 0x7Fu);
        }
        for (uint32_t& limb : limbs) {
            const uint64_t sum = limb * multiplier + carry;
            limb = static_cast<uint32_t>(sum % LimbBase);
            carry = sum / LimbBase;
        }
        if (carry != 0) limbs.push_back(static_cast<uint32_t>(carry));
    }
    for (size_t i = 0; less != 0; ++i) {
        const bool borrow = limbs[i] < less;
        limbs[i] = borrow ? limbs[i] + LimbBase - less : limbs[i] - less;
        less = borrow ? 1 : 0;
    }
    while (limbs.size() > 1 && limbs.back() == 0)
        limbs.pop_back();
    // The top limb as it is, every lower one as nine digits.
    out = WriteUnsignedText(out, limbs.back());
    for (size_t i = limbs.size() - 1; i-- > 0;) {
        for (uint32_t scale = LimbBase / 10; scale != 0; scale /= 10)
            *out++ = static_cast<char>('0' + limbs[i] / scale % 10);
    }
    return out;
}

// The decimal text of the sub-identifier in arc, less `less`; low64 is the
// arc as ReadSubIdentifier read it. Ordinary arcs of up to nine octets never
// need the wide path.
char* WriteArcText(char* out, std::string_view arc, uint64_t low64, uint32_t less = 0) {
    if (arc.size() < 10 || !IsWiderThan64Bits(arc)) return WriteUnsignedText(out, low64 - less);
    return WriteWideArcText(out, arc, less);
}

} // namespace

// ---- reading ----------------------------------------------------------------

void ThrowRangeError() {
    throw ERangeError();
}

int32_t BerIntegerValue(std::string_view content) {
    // Unsigned 32 bits: the sign comes from the first octet and only the last
    // four octets survive the shifts.
    uint32_t value = (!content.empty() && (content[0] & 0x80)) ? 0xFFFFFFFFu : 0u;
    for (char octet : content)
        value = (value << 8) | static_cast<unsigned char>(octet);
    return static_cast<int32_t>(value);
}

int64_t BerUnsignedValue(std::string_view content) {
    return static_cast<int64_t>(BerUnsigned64Value(content));
}

uint64_t BerUnsigned64Value(std::string_view content) {
    uint64_t value = 0;
    for (char octet : content)
        value = (value << 8) | static_cast<unsigned char>(octet);
    return value;
}

std::string BerItemText(const TBerItemHeader& item, std::string_view data) {
    switch (item.Kind) {
    case TBerItemKind::Constructed:
        return ConstructedText(item.Tag);
    case TBerItemKind::Primitive:
        return PrimitiveText(item.Tag, item.Content(data));
    default:
        return {};
    }
}

// Arcs are unsigned (RFC 2578). One of more than 32 bits, which an agent may
// still send, is written as the exact number it encodes, however long: its
// low bits alone could name another, existing object.
std::string OidText(std::string_view octets) {
    if (octets.empty()) return {};
    return DottedText(octets.size(), [octets](char* out) {
        size_t position = 0;
        if (OctetAt(octets, 0) < 0x80) {
            // One octet splits by 40, whatever it holds: 120 gives 3.0.
            const unsigned value = OctetAt(octets, position++);
            out = WriteUnsignedText(out, value / 40);
            *out++ = '.';
            out = WriteUnsignedText(out, value % 40);
        } else {
            // A longer one as X.690 reads it, so that below 2 the second arc
            // can exceed 39.
            const uint64_t value = ReadSubIdentifier(position, octets);
            const std::string_view arc = octets.substr(0, position);
            const uint32_t first = IsWiderThan64Bits(arc) ? 2 : value < 40 ? 0 : value < 80 ? 1 : 2;
            out = WriteUnsignedText(out, first);
            *out++ = '.';
            out = WriteArcText(out, arc, value, 40 * first);
        }
        while (position < octets.size()) {
            *out++ = '.';
            const size_t start = position;
            const uint64_t value = ReadSubIdentifier(position, octets);
            out = WriteArcText(out, octets.substr(start, position - start), value);
        }
        return out;
    });
}

// ---- writing ----------------------------------------------------------------

char* WriteBerLength(char* out, uint32_t length) {
    if (length < 0x80) {
        *out++ = static_cast<char>(length);
        return out;
    }
    const int count = MinimalOctetCount(length);
    *out++ = static_cast<char>(0x80 | count);
    return WriteBigEndian(out, length, count);
}

char* WriteBerSigned(char* out, int32_t value) {
    if (value == INT32_MIN) ThrowRangeError();
    const uint32_t bits = static_cast<uint32_t>(value);
    if (value < 0) return WriteBigEndian(out, bits, 4);
    const int count = MinimalOctetCount(bits);
    // A leading 00 keeps a value with its top bit set positive.
    if ((bits >> (8 * (count - 1))) & 0x80) *out++ = '\0';
    return WriteBigEndian(out, bits, count);
}

char* WriteBerUnsigned(char* out, int32_t value) {
    const uint32_t low = static_cast<uint32_t>(value) & 0x7FFFFFFFu;
    char* const start = out;
    out = WriteBigEndian(out, low, MinimalOctetCount(low));
    if (value < 0) *start = static_cast<char>(*start | 0x80);
    return out;
}

char* WriteSubIdentifier(char* out, uint32_t subIdentifier) {
    int groups = 1;
    while (groups < 5 && (subIdentifier >> (7 * groups)) != 0)
        ++groups;
    for (int i = groups - 1; i > 0; --i)
        *out++ = static_cast<char>(0x80 | ((subIdentifier >> (7 * i)) & 0x7F));
    *out++ = static_cast<char>(subIdentifier & 0x7F);
    return out;
}

std::string_view TakeDottedPart(std::string_view& oid) {
    size_t dot = 0;
    while (dot < oid.size() && oid[dot] != '.')
        ++dot;
    const std::string_view part = oid.substr(0, dot);
    oid.remove_prefix(dot < oid.size() ? dot + 1 : dot);
    return part;
}

char* WriteOidBer(char* out, std::string_view oid) {
    // Unsigned arithmetic: a first pair out of range wraps instead of overflowing.
    const uint32_t first = TextToUnsigned32(TakeDottedPart(oid));
    const uint32_t second = TextToUnsigned32(TakeDottedPart(oid));
    out = WriteSubIdentifier(out, 40u * first + second);
    while (!oid.empty())
        out = WriteSubIdentifier(out, TextToUnsigned32(TakeDottedPart(oid)));
    return out;
}

bool IsAskableOID(std::string_view oid) {
    if (oid.empty()) return true;
    if (oid.back() == '.') return false; // an empty last arc
    uint64_t firstTwo[2] = {0, 0};
    size_t count = 0;
    for (std::string_view rest = oid; count == 0 || !rest.empty(); ++count) {
        const std::string_view part = TakeDottedPart(rest);
        if (part.empty() || part.size() > 10 || !std::ranges::all_of(part, IsDecimalDigit))
            return false;
        uint64_t arc = 0;
        for (char digit : part)
            arc = arc * 10 + static_cast<uint64_t>(digit - '0');
        if (arc > UINT32_MAX) return false;
        if (count < 2) firstTwo[count] = arc;
    }
    const auto [first, second] = firstTwo;
    return first <= 2 && (first == 2 || second < 40) && 40 * first + second <= UINT32_MAX;
}

char* WriteIpBer(char* out, std::string_view ip) {
    for (int i = 0; i < 3; ++i)
        *out++ = static_cast<char>(TextToInteger(TakeDottedPart(ip)) & 0xFF);
    *out++ = static_cast<char>(TextToInteger(ip) & 0xFF);
    return out;
}

// ---- the routines -------------------------------------------------------------

std::string EncodeBerLength(int32_t length) {
    char octets[BerHeaderBound];
    return std::string(octets, WriteBerLength(octets, static_cast<uint32_t>(length)));
}

int32_t DecodeBerLength(size_t& position, const std::string& data) {
    return static_cast<int32_t>(ReadBerLength(position, data));
}

std::string EncodeBerSigned(int32_t value) {
    char octets[BerIntegerBound];
    return std::string(octets, WriteBerSigned(octets, value));
}

std::string EncodeBerUnsigned(int32_t value) {
    char octets[BerIntegerBound];
    return std::string(octets, WriteBerUnsigned(octets, value));
}

std::string EncodeBerItem(const std::string& content, int32_t tag) {
    char header[BerHeaderBound];
    char* end = header;
    *end++ = static_cast<char>(tag & 0xFF);
    end = WriteBerLength(end, static_cast<uint32_t>(content.size()));
    return std::string(header, end) + content;
}

std::string DecodeBerItem(size_t& position, const std::string& data, int32_t& valueType) {
    const TBerItemHeader item = ReadBerItemHeader(position, data);
    valueType = item.Tag;
    return BerItemText(item, data);
}

std::string EncodeSubIdentifier(int32_t subIdentifier) {
    char octets[BerIntegerBound];
    return std::string(octets, WriteSubIdentifier(octets, static_cast<uint32_t>(subIdentifier)));
}

int32_t DecodeSubIdentifier(size_t& position, const std::string& data) {
    // The low 32 bits, as a 32-bit accumulation keeps them.
    return static_cast<int32_t>(ReadSubIdentifier(position, data));
}

int32_t TakeOidArc(std::string& oid) {
    std::string_view rest = oid;
    // Unsigned arcs come back as the same 32 bits.
    const int32_t arc = static_cast<int32_t>(TextToUnsigned32(TakeDottedPart(rest)));
    oid.erase(0, oid.size() - rest.size());
    return arc;
}

std::string OidTextToBer(std::string oid) {
    std::string out(OidBerBound(oid.size()), '\0');
    out.resize(static_cast<size_t>(WriteOidBer(out.data(), oid) - out.data()));
    return out;
}

std::string BerToOidText(const std::string& octets) {
    return OidText(octets);
}

std::string IpTextToBer(const std::string& ip) {
    char octets[4];
    return std::string(octets, WriteIpBer(octets, ip));
}
