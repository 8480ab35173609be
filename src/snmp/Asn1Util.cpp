#include "snmp/Asn1Util.h"

#include "core/Exceptions.h"
#include "core/TextInteger.h"
#include "snmp/BerItem.h"

#include <charconv>
#include <limits>

namespace {

constexpr int32_t TagInteger = 0x02;
constexpr int32_t TagOctetString = 0x04;
constexpr int32_t TagOid = 0x06;
constexpr int32_t TagIpAddress = 0x40;
constexpr int32_t TagCounter = 0x41;
constexpr int32_t TagGauge = 0x42;
constexpr int32_t TagTimeTicks = 0x43;
constexpr int32_t TagOpaque = 0x44;
constexpr unsigned ConstructedBit = 0x20;

unsigned char OctetAt(std::string_view data, size_t position) {
    return static_cast<unsigned char>(data[position]);
}

template <typename Integer> void AppendDecimal(std::string& text, Integer value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

// Minimal big-endian octets of value (0 gives one 00 octet).
void AppendMinimalBigEndian(std::string& out, uint32_t value) {
    int count = 1;
    while (count < 4 && (value >> (8 * count)) != 0)
        ++count;
    for (int i = count - 1; i >= 0; --i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

int64_t DecodeUnsigned(std::string_view content) {
    // A content longer than eight octets wraps; doing it unsigned keeps that defined.
    uint64_t value = 0;
    for (char octet : content)
        value = (value << 8) | static_cast<unsigned char>(octet);
    return static_cast<int64_t>(value);
}

void AppendIpText(std::string& text, std::string_view content) {
    for (size_t i = 0; i < content.size(); ++i) {
        if (i) text.push_back('.');
        AppendDecimal(text, static_cast<unsigned>(static_cast<unsigned char>(content[i])));
    }
}

void AppendConstructedText(std::string& text, int32_t tag) {
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    text.push_back('$');
    text.push_back(HexDigits[(tag >> 4) & 0x0F]);
    text.push_back(HexDigits[tag & 0x0F]);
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

// The first sub-identifier holds two arcs. One octet is split by 40 as it
// always was; a longer one is read as X.690 says, so an arc of 2 can exceed 39.
char* WriteFirstArcs(char* out, uint32_t value, bool singleOctet) {
    int64_t first, second;
    if (singleOctet) {
        first = value / 40;
        second = value % 40;
    } else {
        int64_t v = static_cast<int32_t>(value);
        first = (v >= 0 && v < 40) ? 0 : (v >= 40 && v < 80) ? 1 : 2;
        second = v - 40 * first;
    }
    out = WriteDecimal(out, first);
    *out++ = '.';
    return WriteDecimal(out, second);
}

// Decimal digits of one arc of OID text: what the text-to-integer rule reads
// for plain digits, without its general case for the common arc.
int32_t ArcValue(std::string_view arc) {
    if (!arc.empty() && arc.size() <= 9) {
        uint32_t value = 0;
        for (char c : arc) {
            const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
            if (digit > 9) return TextToInteger(arc);
            value = value * 10 + digit;
        }
        return static_cast<int32_t>(value);
    }
    return TextToInteger(arc);
}

} // namespace

// ---- building blocks --------------------------------------------------------

void ThrowRangeError() { throw ERangeError(); }

int32_t DecodeBerLength(size_t& position, const std::string& data) {
    return static_cast<int32_t>(ReadBerLength(position, data));
}

void AppendBerItemText(std::string& text, const TBerItemHeader& item, std::string_view data) {
    if (item.Kind == TBerItemKind::Constructed) return AppendConstructedText(text, item.Tag);
    if (item.Kind != TBerItemKind::Primitive) return;
    std::string_view content = data.substr(item.ContentStart, item.ContentLength);
    switch (item.Tag) {
    case TagInteger:
        return AppendDecimal(text, BerIntegerValue(content));
    case TagOctetString:
    case TagOpaque:
        // Every octet is kept: a hardware address or a date may hold zeros.
        text.append(content);
        return;
    case TagOid:
        return AppendOidText(text, content);
    case TagIpAddress:
        return AppendIpText(text, content);
    case TagCounter:
    case TagGauge:
    case TagTimeTicks:
        return AppendDecimal(text, DecodeUnsigned(content));
    default:
        return; // NULL and every tag without a reading of its own
    }
}

void AppendOidText(std::string& text, std::string_view octets) {
    if (octets.empty()) return;
    // Written in place: a sub-identifier of k octets takes at most 4k characters
    // with its ".", the first one's two arcs included.
    const size_t start = text.size();
    text.resize(start + 4 * octets.size() + 4);
    char* const begin = text.data() + start;
    char* out = begin;
    size_t position = 0;
    const uint32_t first = ReadSubIdentifier(position, octets);
    out = WriteFirstArcs(out, first, position == 1);
    while (position < octets.size()) {
        *out++ = '.';
        out = WriteDecimal(out, static_cast<int32_t>(ReadSubIdentifier(position, octets)));
    }
    text.resize(start + static_cast<size_t>(out - begin));
}

void AppendBerLength(std::string& out, uint32_t length) {
    if (length < 0x80) {
        out.push_back(static_cast<char>(length));
        return;
    }
    int count = 1;
    while (count < 4 && (length >> (8 * count)) != 0)
        ++count;
    out.push_back(static_cast<char>(0x80 | count));
    for (int i = count - 1; i >= 0; --i)
        out.push_back(static_cast<char>(length >> (8 * i)));
}

void AppendBerItemHeader(std::string& out, int32_t tag, size_t contentLength) {
    out.push_back(static_cast<char>(tag & 0xFF));
    AppendBerLength(out, static_cast<uint32_t>(contentLength));
}

void AppendBerSigned(std::string& out, int32_t value) {
    if (value == std::numeric_limits<int32_t>::min()) ThrowRangeError();
    uint32_t bits = static_cast<uint32_t>(value);
    if (value < 0) {
        for (int i = 3; i >= 0; --i)
            out.push_back(static_cast<char>(bits >> (8 * i)));
        return;
    }
    size_t start = out.size();
    AppendMinimalBigEndian(out, bits);
    if (static_cast<unsigned char>(out[start]) >= 0x80) out.insert(out.begin() + start, '\0');
}

void AppendBerUnsigned(std::string& out, int32_t value) {
    size_t start = out.size();
    AppendMinimalBigEndian(out, static_cast<uint32_t>(value) & 0x7FFFFFFFu);
    if (value < 0) out[start] = static_cast<char>(out[start] | 0x80);
}

void AppendSubIdentifier(std::string& out, uint32_t subIdentifier) {
    int groups = 1;
    while (groups < 5 && (subIdentifier >> (7 * groups)) != 0)
        ++groups;
    for (int i = groups - 1; i > 0; --i)
        out.push_back(static_cast<char>(0x80 | ((subIdentifier >> (7 * i)) & 0x7F)));
    out.push_back(static_cast<char>(subIdentifier & 0x7F));
}

int32_t TakeOidArc(std::string_view& oid) {
    size_t dot = oid.find('.');
    if (dot == std::string_view::npos) {
        int32_t arc = ArcValue(oid);
        oid = {};
        return arc;
    }
    int32_t arc = ArcValue(oid.substr(0, dot));
    oid.remove_prefix(dot + 1);
    return arc;
}

void AppendOidBer(std::string& out, std::string_view oid) {
    // Unsigned arithmetic: arcs out of range wrap instead of overflowing.
    uint32_t first = static_cast<uint32_t>(TakeOidArc(oid));
    uint32_t second = static_cast<uint32_t>(TakeOidArc(oid));
    AppendSubIdentifier(out, 40u * first + second);
    while (!oid.empty())
        AppendSubIdentifier(out, static_cast<uint32_t>(TakeOidArc(oid)));
}

void AppendIpBer(std::string& out, std::string_view ip) {
    for (int i = 0; i < 3; ++i)
        out.push_back(static_cast<char>(TakeOidArc(ip) & 0xFF));
    out.push_back(static_cast<char>(TextToInteger(ip) & 0xFF));
}

// ---- the routines ---------------------------------------------------------------

std::string EncodeBerLength(int32_t length) {
    std::string out;
    AppendBerLength(out, static_cast<uint32_t>(length));
    return out;
}

std::string EncodeBerSigned(int32_t value) {
    std::string out;
    AppendBerSigned(out, value);
    return out;
}

std::string EncodeBerUnsigned(int32_t value) {
    std::string out;
    AppendBerUnsigned(out, value);
    return out;
}

std::string EncodeBerItem(const std::string& content, int32_t tag) {
    std::string out;
    out.reserve(content.size() + 6);
    AppendBerItemHeader(out, tag, content.size());
    out.append(content);
    return out;
}

std::string DecodeBerItem(size_t& position, const std::string& data, int32_t& valueType) {
    TBerItemHeader item = ReadBerItemHeader(position, data);
    valueType = item.Tag;
    std::string text;
    AppendBerItemText(text, item, data);
    return text;
}

std::string EncodeSubIdentifier(int32_t subIdentifier) {
    std::string out;
    AppendSubIdentifier(out, static_cast<uint32_t>(subIdentifier));
    return out;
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
    std::string out;
    out.reserve(oid.size() / 2 + 4);
    AppendOidBer(out, oid);
    return out;
}

std::string BerToOidText(const std::string& octets) {
    std::string text;
    AppendOidText(text, octets);
    return text;
}

std::string IpTextToBer(const std::string& ip) {
    std::string out;
    AppendIpBer(out, ip);
    return out;
}
