// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SnmpPackets.h"

#include <arpa/inet.h>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace testsupport {

namespace {

// Builds SNMP datagrams as BER octet strings and reads them back, with hex conversion alongside
// for fixtures. Building runs inside out: the content functions make the value octets, BerItem
// puts tag and length before them, and BuildMessage nests bindings, PDU and outer sequence, since
// a length can be written only once its content is complete. Reading runs outside in: ParseMessage
// opens a Reader on the content of an item the previous Reader returned. WithRequestId instead
// patches a message by its offsets, so it can work on one that is cut short. Bad text input throws
// std::invalid_argument, while octets of the wrong shape give nullopt.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Collects groups of seven bits from the low end, then reverses them, so the octet with a clear
// top bit comes last. 840 is 6 * 128 + 72: it gives 48, then 86, and returns 86 48. The first
// group is stored before the loop, so zero still yields one octet.
std::string SubIdentifier(uint64_t value) {
    std::string reversed(1, static_cast<char>(value & 0x7F));
    for (value >>= 7; value != 0; value >>= 7)
        reversed += static_cast<char>(0x80 | (value & 0x7F));
    return {reversed.rbegin(), reversed.rend()};
}

// An empty string or a lone dot gives no arcs, which BerOidContent turns into empty content.
std::vector<uint64_t> OidArcs(std::string_view dotted) {
    if (!dotted.empty() && dotted.front() == '.') dotted.remove_prefix(1);
    std::vector<uint64_t> arcs; // agents may send arcs past 32 bits
    while (!dotted.empty()) {
        const size_t dot = dotted.find('.');
        const std::string_view arc = dotted.substr(0, dot);
        uint64_t value = 0;
        const auto [end, error] = std::from_chars(arc.data(), arc.data() + arc.size(), value);
        // from_chars stops at the first character that is not a digit, so "12x" parses as 12 and
        // is caught only by comparing end. An empty arc, as in "1..3", and a value past 64 bits
        // come back as errors.
        if (error != std::errc() || end != arc.data() + arc.size())
            throw std::invalid_argument("not an OID: " + std::string(dotted));
        arcs.push_back(value);
        if (dot == std::string_view::npos) break;
        dotted.remove_prefix(dot + 1);
    }
    return arcs;
}

// A strict reader over one datagram; every read checks the bounds.
class Reader {
public:
    // Keeps only a view, as do the items it hands out, so the datagram must outlive them all.
    explicit Reader(std::string_view data) : FData(data) {}

    // FPos never passes the size, so the subtractions of FPos from the size in this class cannot
    // wrap.
    bool AtEnd() const { return FPos == FData.size(); }

    // Reads a tag and length; the content must lie within the data.
    std::optional<std::string_view> Item(uint8_t expectedTag) {
        // Two octets is the least an item can take: a tag and one length octet. Length() relies on
        // this check for its first read.
        if (FData.size() - FPos < 2 || static_cast<uint8_t>(FData[FPos]) != expectedTag)
            return std::nullopt;
        ++FPos;
        const auto length = Length();
        // A failure here leaves FPos past the tag. The reader stays within bounds but is no longer
        // at an item's start, so its later results must be thrown away.
        if (!length || *length > FData.size() - FPos) return std::nullopt;
        const std::string_view content = FData.substr(FPos, *length);
        FPos += *length;
        return content;
    }

    // Peeks at the tag and passes it to Item as the expected one, so the bounds checks stand in
    // one place.
    std::optional<std::pair<uint8_t, std::string_view>> AnyItem() {
        if (FData.size() - FPos < 2) return std::nullopt;
        const uint8_t tag = static_cast<uint8_t>(FData[FPos]);
        const auto content = Item(tag);
        if (!content) return std::nullopt;
        return std::make_pair(tag, *content);
    }

    std::optional<int64_t> Integer() {
        const auto content = Item(0x02);
        // More than eight octets would not fit the int64_t, and empty content has no first octet
        // to take the sign from.
        if (!content || content->empty() || content->size() > 8) return std::nullopt;
        // The first octet is read as signed and carries the sign of the whole number; the rest are
        // added unsigned. FF 7F gives -1 * 256 + 127 = -129.
        int64_t value = static_cast<int8_t>((*content)[0]);
        for (size_t i = 1; i < content->size(); ++i)
            value = value * 256 + static_cast<uint8_t>((*content)[i]);
        return value;
    }

private:
    std::optional<size_t> Length() {
        const uint8_t first = static_cast<uint8_t>(FData[FPos++]);
        if (first < 0x80) return first;
        const size_t count = first & 0x7F;
        // A count of zero is BER's indefinite form, which is refused. With at most four octets the
        // length cannot overflow a 64-bit size_t; 82 01 00 gives 256.
        if (count == 0 || count > 4 || count > FData.size() - FPos) return std::nullopt;
        size_t length = 0;
        for (size_t i = 0; i < count; ++i)
            length = length * 256 + static_cast<uint8_t>(FData[FPos++]);
        return length;
    }

    std::string_view FData;
    size_t FPos = 0;
};

// The reverse of BerOidContent: gathers seven bits per octet until one with a clear top bit ends
// the number.
std::string OidText(std::string_view content) {
    std::string text;
    uint32_t value = 0;
    bool first = true;
    for (const char c : content) {
        value = value * 128 + (static_cast<uint8_t>(c) & 0x7F);
        if (static_cast<uint8_t>(c) & 0x80) continue;
        if (first) {
            // The first number packs two arcs as top * 40 + second. 2B is 43, so top is 1 and the
            // text starts "1.3". Only top arc 2 may have a second arc above 39, so everything from
            // 80 up belongs to it: 1079 gives "2.999".
            const uint32_t top = value < 80 ? value / 40 : 2;
            text = std::to_string(top) + "." + std::to_string(value - top * 40);
            first = false;
        } else {
            text += "." + std::to_string(value);
        }
        value = 0;
    }
    return text;
}

// One bad binding rejects the whole list, while an empty list is valid and gives an empty vector.
std::optional<std::vector<RawBinding>> ReadBindings(std::string_view list) {
    std::vector<RawBinding> bindings;
    Reader reader(list);
    while (!reader.AtEnd()) {
        const auto binding = reader.Item(0x30);
        if (!binding) return std::nullopt;
        Reader inner(*binding);
        const auto oid = inner.Item(0x06);
        const auto value = inner.AnyItem();
        // Each binding must hold exactly an OID and one value; a third item inside it is an error.
        if (!oid || !value || !inner.AtEnd()) return std::nullopt;
        // The value is copied out of the view, so the bindings may outlive the datagram.
        bindings.push_back({OidText(*oid), value->first, std::string(value->second)});
    }
    return bindings;
}

} // namespace

// high holds the first digit of a pair, or -1 between pairs.
std::string HexToOctets(std::string_view hex) {
    std::string octets;
    int high = -1;
    for (const char c : hex) {
        if (c == ':' || std::isspace(static_cast<unsigned char>(c))) {
            // Separators may stand only between pairs: "3 0" throws, although its digits would
            // make one octet.
            if (high >= 0) throw std::invalid_argument("odd hex digit in: " + std::string(hex));
            continue;
        }
        const int digit = HexDigit(c);
        if (digit < 0) throw std::invalid_argument("not hex: " + std::string(hex));
        if (high < 0) {
            high = digit;
        } else {
            octets += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    // Catches a last digit without a partner, which no separator followed.
    if (high >= 0) throw std::invalid_argument("odd hex digit in: " + std::string(hex));
    return octets;
}

std::string OctetsToHex(std::string_view octets) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : octets) {
        if (!hex.empty()) hex += ' ';
        // The cast comes before the shift because char may be signed, and octets from 80 up would
        // then give a negative index.
        hex += digits[static_cast<uint8_t>(c) >> 4];
        hex += digits[static_cast<uint8_t>(c) & 0x0F];
    }
    return hex;
}

// Below 128 the length is its own single octet. Above that, the first octet is 80 plus the number
// of length octets: 200 gives 81 C8 and 256 gives 82 01 00.
std::string BerLength(size_t length) {
    if (length < 0x80) return std::string(1, static_cast<char>(length));
    std::string octets;
    for (; length != 0; length >>= 8)
        octets.insert(octets.begin(), static_cast<char>(length & 0xFF));
    return static_cast<char>(0x80 | octets.size()) + octets;
}

std::string BerItem(uint8_t tag, std::string_view content) {
    std::string item(1, static_cast<char>(tag));
    item += BerLength(content.size());
    item += content;
    return item;
}

// Puts octets in front, lowest first, until what remains is only the sign.
std::string BerIntegerContent(int64_t value) {
    std::string octets;
    for (;;) {
        octets.insert(octets.begin(), static_cast<char>(value & 0xFF));
        const int64_t rest = value >> 8; // arithmetic shift keeps the sign
        const bool signBitSet = (value & 0x80) != 0;
        // Stopping also needs the top bit of the last octet written to agree with the sign. 128
        // first gives 80, which would read as -128, so another round makes it 00 80; -128 itself
        // stops at 80.
        if ((rest == 0 && !signBitSet) || (rest == -1 && signBitSet)) return octets;
        value = rest;
    }
}

std::string BerUnsignedContent(uint64_t value) {
    std::string octets;
    // The body runs at least once, so zero becomes one 00 octet and front() below has something to
    // read.
    do {
        octets.insert(octets.begin(), static_cast<char>(value & 0xFF));
        value >>= 8;
    } while (value != 0);
    // BER integers are signed, so a set top bit would read as negative: 128 becomes 00 80. The
    // largest 64-bit value therefore takes nine octets, one more than Reader::Integer accepts.
    if (static_cast<uint8_t>(octets.front()) & 0x80) octets.insert(octets.begin(), '\0');
    return octets;
}

std::string BerOidContent(std::string_view dottedOid) {
    const std::vector<uint64_t> arcs = OidArcs(dottedOid);
    if (arcs.empty()) return {};
    // The first two arcs share one number: 1.3 gives 1 * 40 + 3 = 43, octet 2B. A single arc
    // counts as if followed by 0.
    std::string content = SubIdentifier(arcs[0] * 40 + (arcs.size() > 1 ? arcs[1] : 0));
    for (size_t i = 2; i < arcs.size(); ++i)
        content += SubIdentifier(arcs[i]);
    return content;
}

std::string BerIpContent(std::string_view dottedAddress) {
    in_addr address{};
    // inet_pton needs a terminated string, which a view does not promise, hence the copy.
    if (inet_pton(AF_INET, std::string(dottedAddress).c_str(), &address) != 1)
        throw std::invalid_argument("not an IPv4 address: " + std::string(dottedAddress));
    // inet_pton stores the address in network order, so its memory can go into the message as it
    // stands.
    return std::string(reinterpret_cast<const char*>(&address), 4);
}

RawBinding OctetsBinding(std::string oid, std::string octets) {
    return {std::move(oid), 0x04, std::move(octets)};
}
RawBinding IntegerBinding(std::string oid, int64_t value) {
    return {std::move(oid), 0x02, BerIntegerContent(value)};
}
RawBinding OidBinding(std::string oid, std::string_view valueOid) {
    return {std::move(oid), 0x06, BerOidContent(valueOid)};
}
RawBinding IpBinding(std::string oid, std::string_view address) {
    return {std::move(oid), 0x40, BerIpContent(address)};
}
// The tag is taken unchecked; the content has the same form for any of the unsigned types.
RawBinding UnsignedBinding(std::string oid, uint8_t tag, uint64_t value) {
    return {std::move(oid), tag, BerUnsignedContent(value)};
}
RawBinding NullBinding(std::string oid) {
    return {std::move(oid), 0x05, {}};
}
RawBinding ExceptionBinding(std::string oid, uint8_t tag) {
    return {std::move(oid), tag, {}};
}

std::string BuildMessage(const MessageFields& fields, const std::vector<RawBinding>& bindings) {
    std::string list;
    // Without bindings the list is still written, as 30 00, because ParseMessage requires one.
    for (const RawBinding& b : bindings)
        list += BerItem(0x30, BerItem(0x06, BerOidContent(b.oid)) + BerItem(b.tag, b.content));
    const std::string pdu = BerItem(0x02, BerIntegerContent(fields.requestId)) +
                            BerItem(0x02, BerIntegerContent(fields.errorStatus)) +
                            BerItem(0x02, BerIntegerContent(fields.errorIndex)) +
                            BerItem(0x30, list);
    return BerItem(0x30, BerItem(0x02, BerIntegerContent(fields.version)) +
                             BerItem(0x04, fields.community) + BerItem(fields.pduTag, pdu));
}

std::string BuildGetResponse(const std::vector<RawBinding>& bindings, int64_t errorStatus,
                             int64_t errorIndex, int64_t requestId, std::string community) {
    // Version and PDU tag keep the defaults of MessageFields; a test that needs others fills the
    // fields and calls BuildMessage itself.
    MessageFields fields;
    fields.community = std::move(community);
    fields.requestId = requestId;
    fields.errorStatus = errorStatus;
    fields.errorIndex = errorIndex;
    return BuildMessage(fields, bindings);
}

std::string BuildRequest(std::string_view oid, uint8_t pduTag, std::string community,
                         int64_t requestId) {
    MessageFields fields;
    fields.community = std::move(community);
    fields.pduTag = pduTag;
    fields.requestId = requestId;
    return BuildMessage(fields, {OctetsBinding(std::string(oid), {})});
}

namespace {

// The tag, length octets and declared content of the item at position; the
// content need not lie within the data.
struct HeaderItem {
    // Offsets into the message rather than views, since the declared content may run past the
    // data. The methods must be given the same data the item was read from.
    size_t start = 0;
    size_t contentStart = 0;
    size_t length = 0;
    uint8_t Tag(std::string_view data) const { return static_cast<uint8_t>(data[start]); }
    std::string_view LengthOctets(std::string_view data) const {
        return data.substr(start + 1, contentStart - start - 1);
    }
    // Whether the content, as declared, lies within the data.
    bool Whole(std::string_view data) const { return length <= data.size() - contentStart; }
    // May lie past the data; Whole must hold before this is used to cut the message.
    size_t End() const { return contentStart + length; }
};

std::optional<HeaderItem> ReadHeaderItem(std::string_view data, size_t position) {
    if (position > data.size() || data.size() - position < 2) return std::nullopt;
    // length first holds the raw length octet. In the long form it is then rebuilt from the octets
    // that follow, and contentStart moves past them: 30 82 01 00 at 0 ends with length 256 and
    // contentStart 4.
    HeaderItem item{position, position + 2, static_cast<uint8_t>(data[position + 1])};
    if (item.length < 0x80) return item;
    const size_t count = item.length & 0x7F;
    if (count == 0 || count > 4 || count > data.size() - item.contentStart) return std::nullopt;
    item.length = 0;
    for (size_t i = 0; i < count; ++i)
        item.length = item.length * 256 + static_cast<uint8_t>(data[item.contentStart++]);
    return item;
}

// Length octets for value in the form of original.
std::string LengthLike(std::string_view original, size_t value) {
    // The short form is kept only while the value fits it; from 128 on, a short original turns
    // long.
    if (original.size() == 1 && value < 0x80) return BerLength(value);
    std::string octets = BerLength(value);
    if (octets.size() == 1) octets = std::string(1, '\x81') + octets; // long form kept
    while (octets.size() < original.size())
        octets.insert(1, 1, '\0');
    // The padding made the field longer, so its count is set again. With original 82 00 30 and
    // value 40, BerLength gives 28, which becomes 81 28, then 81 00 28, and finally 82 00 28.
    octets[0] = static_cast<char>(0x80 | (octets.size() - 1));
    return octets;
}

} // namespace

std::optional<std::string> WithRequestId(std::string_view message, int64_t requestId) {
    // The outer item and the PDU are not tested with Whole, as a cut message declares more than it
    // holds. Version, community and request-id must be whole, because their ends locate what
    // follows.
    const auto outer = ReadHeaderItem(message, 0);
    if (!outer || outer->Tag(message) != 0x30) return std::nullopt;
    const auto version = ReadHeaderItem(message, outer->contentStart);
    if (!version || version->Tag(message) != 0x02 || !version->Whole(message)) return std::nullopt;
    const auto community = ReadHeaderItem(message, version->End());
    if (!community || community->Tag(message) != 0x04 || !community->Whole(message))
        return std::nullopt;
    const auto pdu = ReadHeaderItem(message, community->End());
    if (!pdu || pdu->Tag(message) < 0xA0 || pdu->Tag(message) > GetBulkRequestTag)
        return std::nullopt;
    const auto id = ReadHeaderItem(message, pdu->contentStart);
    if (!id || id->Tag(message) != 0x02 || !id->Whole(message)) return std::nullopt;

    const std::string newId = BerItem(0x02, BerIntegerContent(requestId));
    // Counts whole items, tag and length included: replacing 02 01 00 with 02 04 7F FF FF FF gives
    // 3.
    const int64_t growth =
        static_cast<int64_t>(newId.size()) - static_cast<int64_t>(id->End() - id->start);
    const int64_t pduLength = static_cast<int64_t>(pdu->length) + growth;
    // A PDU that declares less than its own request-id takes up could go below zero here and wrap
    // in the cast to size_t.
    if (pduLength < 0) return std::nullopt;
    const std::string pduLengthOctets =
        LengthLike(pdu->LengthOctets(message), static_cast<size_t>(pduLength));
    // The outer length also covers the PDU's length field, which may itself change width. A PDU
    // length of 126 growing by 3 turns 7E into 81 81, so the outer content grows by 4.
    const int64_t outerLength = static_cast<int64_t>(outer->length) + growth +
                                static_cast<int64_t>(pduLengthOctets.size()) -
                                static_cast<int64_t>(pdu->LengthOctets(message).size());
    if (outerLength < 0) return std::nullopt;
    // Version and community are copied as they stand, and so is everything after the old
    // request-id, wherever the message ends.
    return std::string(1, '\x30') +
           LengthLike(outer->LengthOctets(message), static_cast<size_t>(outerLength)) +
           std::string(message.substr(version->start, pdu->start - version->start)) +
           static_cast<char>(pdu->Tag(message)) + pduLengthOctets + newId +
           std::string(message.substr(id->End()));
}

std::optional<ParsedMessage> ParseMessage(std::string_view octets) {
    Reader outer(octets);
    const auto message = outer.Item(0x30);
    // AtEnd refuses octets after the outer sequence; the same test is made at each inner level.
    if (!message || !outer.AtEnd()) return std::nullopt;
    Reader reader(*message);
    ParsedMessage parsed;
    // The reads must run in this order, since each moves the reader on. They are checked together
    // afterwards, which works because a read after a failed one still stays within bounds.
    const auto version = reader.Integer();
    const auto community = reader.Item(0x04);
    const auto pdu = reader.AnyItem();
    // The PDU tag must lie between A0 and GetBulkRequestTag, while the version may be any integer.
    if (!version || !community || !pdu || !reader.AtEnd() || pdu->first < 0xA0 ||
        pdu->first > GetBulkRequestTag)
        return std::nullopt;
    parsed.fields.version = *version;
    parsed.fields.community = std::string(*community);
    parsed.fields.pduTag = pdu->first;
    Reader fields(pdu->second);
    const auto requestId = fields.Integer();
    const auto errorStatus = fields.Integer();
    const auto errorIndex = fields.Integer();
    const auto list = fields.Item(0x30);
    if (!requestId || !errorStatus || !errorIndex || !list || !fields.AtEnd()) return std::nullopt;
    parsed.fields.requestId = *requestId;
    parsed.fields.errorStatus = *errorStatus;
    parsed.fields.errorIndex = *errorIndex;
    auto bindings = ReadBindings(*list);
    if (!bindings) return std::nullopt;
    parsed.bindings = std::move(*bindings);
    return parsed;
}

} // namespace testsupport
