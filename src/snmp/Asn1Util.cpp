#include "snmp/Asn1Util.h"

#include "core/Exceptions.h"
#include "core/TextInteger.h"
#include "snmp/BerItem.h"

#include <array>
#include <charconv>
#include <cstring>

namespace {

unsigned char OctetAt(std::string_view data, size_t position) {
    return static_cast<unsigned char>(data[position]);
}

constexpr char DigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233"
                              "34353637383940414243444546474849505152535455565758596061626364656667"
                              "6869707172737475767778798081828384858687888990919293949596979899";

} // namespace

// Written in place at its exact length: a text of the same length as the one
// it replaces costs no more than the digits themselves.
void AssignDecimalText(std::string& text, int64_t value) {
    if (static_cast<uint64_t>(value) < 10) {
        text.resize(1);
        text[0] = static_cast<char>('0' + value);
        return;
    }
    if (static_cast<uint64_t>(value) < 100) {
        text.resize(2);
        text[0] = DigitPairs[2 * value];
        text[1] = DigitPairs[2 * value + 1];
        return;
    }
    const bool negative = value < 0;
    // Unsigned arithmetic: the lowest value has no positive counterpart.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    size_t digits = 1;
    for (uint64_t limit = 10; digits < 20 && magnitude >= limit; limit *= 10)
        ++digits;
    text.resize(digits + negative);
    char* out = text.data() + text.size();
    while (magnitude >= 100) {
        const size_t pair = 2 * static_cast<size_t>(magnitude % 100);
        magnitude /= 100;
        *--out = DigitPairs[pair + 1];
        *--out = DigitPairs[pair];
    }
    if (magnitude >= 10) {
        *--out = DigitPairs[2 * magnitude + 1];
        *--out = DigitPairs[2 * magnitude];
    } else {
        *--out = static_cast<char>('0' + magnitude);
    }
    if (negative) *--out = '-';
}

namespace {

void AssignConstructedText(std::string& text, int32_t tag) {
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    const char octets[3] = {'$', HexDigits[(tag >> 4) & 0x0F], HexDigits[tag & 0x0F]};
    text.assign(octets, sizeof octets);
}

// One sub-identifier from octets at position, base 128 in 32 bits; running
// past the octets (a last octet with bit 0x80) raises.
uint32_t ReadSubIdentifier(size_t& position, std::string_view octets) {
    uint32_t value = 0;
    for (;;) {
        if (position >= octets.size()) ThrowRangeError();
        unsigned char octet = OctetAt(octets, position++);
        value = (value << 7) | (octet & 0x7Fu);
        if (!(octet & 0x80)) return value;
    }
}

// Decimal digits at out; most arcs are below 100, so those skip the general case.
char* WriteDecimal(char* out, int64_t value) {
    if (value >= 0 && value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    if (value >= 10 && value < 100) {
        out[0] = static_cast<char>('0' + value / 10);
        out[1] = static_cast<char>('0' + value % 10);
        return out + 2;
    }
    return std::to_chars(out, out + 20, value).ptr;
}

// The two arcs of a first sub-identifier of more than one octet, read as
// X.690 says, so an arc of 2 can exceed 39. One octet is split by 40 as it
// always was, through FirstArcs.
char* WriteFirstArcs(char* out, uint32_t value) {
    const int64_t v = static_cast<int32_t>(value);
    const int64_t first = (v >= 0 && v < 40) ? 0 : (v >= 40 && v < 80) ? 1 : 2;
    const int64_t second = v - 40 * first;
    out = WriteDecimal(out, first);
    *out++ = '.';
    return WriteDecimal(out, second);
}

char* WriteIpText(char* out, std::string_view content) {
    for (size_t i = 0; i < content.size(); ++i) {
        if (i) *out++ = '.';
        out = WriteDecimal(out, static_cast<unsigned char>(content[i]));
    }
    return out;
}

// The text of a one-octet sub-identifier, padded to four characters so that
// it is stored with one fixed-size copy, and its real length.
struct alignas(8) TArcText {
    char Text[4];
    unsigned char Length;
};

constexpr TArcText ArcText(unsigned first, unsigned second, bool leadingDot) {
    TArcText arc{{'\0', '\0', '\0', '\0'}, 0};
    auto put = [&arc](char c) { arc.Text[arc.Length++] = c; };
    auto number = [&put](unsigned n) {
        if (n >= 100) put(static_cast<char>('0' + n / 100));
        if (n >= 10) put(static_cast<char>('0' + n / 10 % 10));
        put(static_cast<char>('0' + n % 10));
    };
    if (leadingDot) {
        put('.');
    } else {
        number(first);
        put('.');
    }
    number(second);
    return arc;
}

// ".n" for every octet value: a sub-identifier of one octet (below 128), or
// an IpAddress octet; and the two first arcs "x.y" that a one-octet first
// sub-identifier stands for.
constexpr std::array<TArcText, 256> NextArcs = [] {
    std::array<TArcText, 256> arcs{};
    for (unsigned v = 0; v < 256; ++v)
        arcs[v] = ArcText(0, v, true);
    return arcs;
}();
constexpr std::array<TArcText, 128> FirstArcs = [] {
    std::array<TArcText, 128> arcs{};
    for (unsigned v = 0; v < 128; ++v)
        arcs[v] = ArcText(v / 40, v % 40, false);
    return arcs;
}();

inline char* PutArc(char* out, const TArcText& arc) {
    std::memcpy(out, arc.Text, sizeof arc.Text);
    return out + arc.Length;
}

// ".n" for a sub-identifier of two octets, below 2^14: the usual enterprise
// number or large column, written without the general decimal writer.
inline char* PutTwoOctetArc(char* out, unsigned value) {
    if (value < 256) return PutArc(out, NextArcs[value]);
    *out++ = '.';
    if (value >= 10000) {
        *out++ = static_cast<char>('0' + value / 10000);
        value %= 10000;
    } else if (value < 1000) {
        *out++ = static_cast<char>('0' + value / 100);
        std::memcpy(out, DigitPairs + 2 * (value % 100), 2);
        return out + 2;
    }
    std::memcpy(out, DigitPairs + 2 * (value / 100), 2);
    std::memcpy(out + 2, DigitPairs + 2 * (value % 100), 2);
    return out + 4;
}

// One sub-identifier at in, with its "." in front, and in moved past it. One
// and two octets are read in place; longer ones, and one running past the
// octets, take the general reader.
[[gnu::always_inline]] inline char* PutSubIdentifier(char* out, const unsigned char*& in,
                                                     std::string_view octets) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(octets.data());
    const auto* const end = begin + octets.size();
    const unsigned octet = *in;
    if (octet < 0x80) {
        ++in;
        return PutArc(out, NextArcs[octet]);
    }
    if (end - in >= 2 && in[1] < 0x80) {
        const unsigned value = ((octet & 0x7Fu) << 7) | in[1];
        in += 2;
        return PutTwoOctetArc(out, value);
    }
    size_t position = static_cast<size_t>(in - begin);
    *out++ = '.';
    out = WriteDecimal(out, static_cast<int32_t>(ReadSubIdentifier(position, octets)));
    in = begin + position;
    return out;
}

// Dotted text of OBJECT IDENTIFIER content octets, at most 4 characters for
// each octet and 4 more (a sub-identifier of k octets takes at most 4k with
// its ".", the first one's two arcs included). A one-octet arc is put with a
// four-character copy, which the room of 4 per octet always holds.
inline char* WriteOidText(char* out, std::string_view octets) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(octets.data());
    const auto* const end = begin + octets.size();
    const auto* in = begin;
    if (*in < 0x80) {
        out = PutArc(out, FirstArcs[*in++]);
    } else {
        size_t position = 0;
        out = WriteFirstArcs(out, ReadSubIdentifier(position, octets));
        in = begin + position;
    }
    // Most sub-identifiers are one octet: eight of them at a time when no
    // octet of the eight has its top bit set. Fewer than eight left, four
    // once in the same way, and the rest one by one.
    while (end - in >= 8) {
        uint64_t eight;
        std::memcpy(&eight, in, sizeof eight);
        if (eight & 0x8080808080808080ull) {
            out = PutSubIdentifier(out, in, octets);
            continue;
        }
        for (int i = 0; i < 8; ++i)
            out = PutArc(out, NextArcs[in[i]]);
        in += 8;
    }
    if (end - in >= 4) {
        uint32_t four;
        std::memcpy(&four, in, sizeof four);
        if (!(four & 0x80808080u)) {
            for (int i = 0; i < 4; ++i)
                out = PutArc(out, NextArcs[in[i]]);
            in += 4;
        }
    }
    while (in != end)
        out = PutSubIdentifier(out, in, octets);
    return out;
}

} // namespace

void AssignIpText(std::string& text, std::string_view content) {
    // Every octet with its "." in front, four characters of room each; the
    // text starts after the first ".".
    char onStack[4 * 16 + 4];
    // Nearly every address is four octets: put without a loop.
    if (content.size() == 4) {
        const auto* const in = reinterpret_cast<const unsigned char*>(content.data());
        char* out = PutArc(onStack, NextArcs[in[0]]);
        out = PutArc(out, NextArcs[in[1]]);
        out = PutArc(out, NextArcs[in[2]]);
        out = PutArc(out, NextArcs[in[3]]);
        return AssignOctetText(text, onStack + 1, static_cast<size_t>(out - onStack - 1));
    }
    if (content.empty()) return text.clear();
    if (content.size() > 16) {
        text.assign(4 * content.size(), '\0');
        text.resize(static_cast<size_t>(WriteIpText(text.data(), content) - text.data()));
        return;
    }
    char* out = onStack;
    for (char octet : content)
        out = PutArc(out, NextArcs[static_cast<unsigned char>(octet)]);
    AssignOctetText(text, onStack + 1, static_cast<size_t>(out - onStack - 1));
}

void AssignOidText(std::string& text, std::string_view octets) {
    if (octets.empty()) return text.clear();
    // Written on the stack when it is small, and copied once at its exact
    // size; a long one straight into text. One call of the writer, so that
    // it is inlined here.
    char onStack[4 * 64 + 4];
    const bool small = octets.size() <= 64;
    if (!small) text.assign(4 * octets.size() + 4, '\0');
    char* const room = small ? onStack : text.data();
    const size_t length = static_cast<size_t>(WriteOidText(room, octets) - room);
    if (small) return AssignOctetText(text, onStack, length);
    text.resize(length);
}

namespace {

// The arc of OID text at next, read by the text-to-integer rule, and next
// moved past it and its ".". One scan: plain decimal digits, the usual arc,
// are read on the way; anything else goes to the rule itself.
int32_t TakeArc(const char*& next, const char* end) {
    const char* const start = next;
    uint32_t value = 0;
    bool plain = true;
    for (; next < end && *next != '.'; ++next) {
        const unsigned digit = static_cast<unsigned char>(*next) - unsigned{'0'};
        plain = plain && digit <= 9;
        value = value * 10 + digit;
    }
    const size_t length = static_cast<size_t>(next - start);
    if (next < end) ++next; // the "."
    if (length == 0) return 0;
    if (plain && length <= 9) return static_cast<int32_t>(value);
    return TextToInteger(std::string_view(start, length));
}

} // namespace

// ---- building blocks --------------------------------------------------------

void ThrowRangeError() {
    throw ERangeError();
}

uint32_t ReadLongBerLength(size_t& position, std::string_view data) {
    if (position >= data.size()) ThrowRangeError();
    const size_t count = static_cast<unsigned char>(data[position++]) & 0x7Fu;
    if (count > data.size() - position) ThrowRangeError();
    uint32_t length = 0;
    for (size_t i = 0; i < count; ++i)
        length = (length << 8) | static_cast<unsigned char>(data[position++]);
    return length;
}

int32_t DecodeBerLength(size_t& position, const std::string& data) {
    return static_cast<int32_t>(ReadBerLength(position, data));
}

void AssignBerItemText(std::string& text, const TBerItemHeader& item, std::string_view data) {
    if (item.Kind == TBerItemKind::Constructed) return AssignConstructedText(text, item.Tag);
    if (item.Kind != TBerItemKind::Primitive) return text.clear();
    AssignPrimitiveText(text, item.Tag, item.Content(data));
}

std::string BerItemText(const TBerItemHeader& item, std::string_view data) {
    std::string text;
    AssignBerItemText(text, item, data);
    return text;
}

std::string OidText(std::string_view octets) {
    std::string text;
    AssignOidText(text, octets);
    return text;
}

int32_t TakeOidArc(std::string_view& oid) {
    const char* next = oid.data();
    const char* const end = next + oid.size();
    const int32_t arc = TakeArc(next, end);
    oid.remove_prefix(static_cast<size_t>(next - oid.data()));
    return arc;
}

char* WriteOidBer(char* out, std::string_view oid) {
    const char* next = oid.data();
    const char* const end = next + oid.size();
    // Unsigned arithmetic: arcs out of range wrap instead of overflowing.
    const uint32_t first = static_cast<uint32_t>(TakeArc(next, end));
    const uint32_t second = static_cast<uint32_t>(TakeArc(next, end));
    out = WriteSubIdentifier(out, 40u * first + second);
    while (next < end)
        out = WriteSubIdentifier(out, static_cast<uint32_t>(TakeArc(next, end)));
    return out;
}

char* WriteIpBer(char* out, std::string_view ip) {
    for (int i = 0; i < 3; ++i)
        *out++ = static_cast<char>(TakeOidArc(ip) & 0xFF);
    *out++ = static_cast<char>(TextToInteger(ip) & 0xFF);
    return out;
}

// ---- the routines ---------------------------------------------------------------

std::string EncodeBerLength(int32_t length) {
    char octets[BerHeaderBound];
    return std::string(octets, WriteBerLength(octets, static_cast<uint32_t>(length)));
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
    std::string out;
    out.reserve(static_cast<size_t>(end - header) + content.size());
    out.append(header, end);
    out.append(content);
    return out;
}

std::string DecodeBerItem(size_t& position, const std::string& data, int32_t& valueType) {
    TBerItemHeader item = ReadBerItemHeader(position, data);
    valueType = item.Tag;
    return BerItemText(item, data);
}

std::string EncodeSubIdentifier(int32_t subIdentifier) {
    char octets[BerIntegerBound];
    return std::string(octets, WriteSubIdentifier(octets, static_cast<uint32_t>(subIdentifier)));
}

int32_t DecodeSubIdentifier(size_t& position, const std::string& data) {
    return static_cast<int32_t>(ReadSubIdentifier(position, data));
}

int32_t TakeOidArc(std::string& oid) {
    std::string_view rest = oid;
    int32_t arc = TakeOidArc(rest);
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
