// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/SnmpV3Message.h"

#include "core/BerTypes.h"
#include "core/Exceptions.h"
#include "snmp/Asn1Util.h"
#include "snmp/BerItem.h"

namespace {

// Encodes SNMP version 3 messages to octets and reads them back, leaving the cryptography to
// others: the digest, the privacy parameters and an encrypted scoped PDU pass through as plain
// octets. Building goes from the inside out, because each BER item states its length ahead of its
// content. Parsing descends through nested readers, each confined to its parent's range, and gives
// up with an empty result at the first group of fields that does not fit. Both directions also
// give the offset of the digest's content within the whole datagram.
std::string IntegerItem(int32_t value) {
    return EncodeBerItem(EncodeBerSigned(value), TagInteger);
}

std::string OctetsItem(std::string_view octets) {
    return EncodeBerItem(std::string(octets), TagOctetString);
}

// A reader confined to one item's content: nothing it reads may pass End.
class TBoundedReader {
public:
    // The data is cut at its end but not at its start, so positions at every nesting depth count
    // from the same first octet.
    TBoundedReader(std::string_view data, size_t start, size_t end)
        : FData(data.substr(0, end)), FPosition(start) {}

    bool AtEnd() const { return FPosition == FData.size(); }
    size_t Position() const { return FPosition; }

    // Reading a constructed header leaves the position at its content, so it is moved past the
    // content here; a primitive item is already behind it. On a mismatch the position has moved
    // too, so a caller cannot retry with another tag.
    std::optional<TBerItemHeader> Item(int32_t tag, TBerItemKind kind) {
        const TBerItemHeader item = ReadBerItemHeader(FPosition, FData);
        if (item.Kind != kind || item.Tag != tag) return std::nullopt;
        if (kind == TBerItemKind::Constructed) FPosition = item.ContentStart + item.ContentLength;
        return item;
    }
    // The child reads the content while this reader already stands behind it, so AtEnd here tells
    // at once whether anything follows the sequence.
    std::optional<TBoundedReader> Sequence(int32_t tag = TagSequence) {
        const auto item = Item(tag, TBerItemKind::Constructed);
        if (!item) return std::nullopt;
        return TBoundedReader(FData, item->ContentStart, item->ContentStart + item->ContentLength);
    }
    std::optional<std::string_view> Octets() {
        const auto item = Item(TagOctetString, TBerItemKind::Primitive);
        if (!item) return std::nullopt;
        return item->Content(FData);
    }
    // A non-negative INTEGER that fits 32 bits, in its shortest form or with
    // one leading zero octet.
    std::optional<int32_t> Natural() {
        const auto item = Item(TagInteger, TBerItemKind::Primitive);
        if (!item || item->ContentLength == 0 || item->ContentLength > 5) return std::nullopt;
        const std::string_view content = item->Content(FData);
        // A set top bit means a negative number in two's complement.
        if (static_cast<unsigned char>(content[0]) & 0x80) return std::nullopt;
        if (content.size() == 5 && content[0] != 0) return std::nullopt;
        int64_t value = 0;
        for (char octet : content)
            value = (value << 8) | static_cast<unsigned char>(octet);
        // Five octets can still be too large: 00 7F FF FF FF gives 2147483647 and passes, 00 80 00
        // 00 00 gives 2147483648 and is refused.
        if (value > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(value);
    }

private:
    std::string_view FData;
    size_t FPosition;
};

std::optional<TParsedV3Message> ParseBounded(std::string_view datagram) {
    TBoundedReader top(datagram, 0, datagram.size());
    auto message = top.Sequence();
    if (!message || !top.AtEnd()) return std::nullopt;
    const auto version = message->Natural();
    if (!version || *version != SnmpVersion3) return std::nullopt;

    TParsedV3Message parsed;
    TSnmpV3Message& out = parsed.Message;
    auto header = message->Sequence();
    if (!header) return std::nullopt;
    // The fields are read in wire order and tested together; what is read after a failed one is
    // discarded.
    const auto id = header->Natural();
    const auto maxSize = header->Natural();
    const auto flags = header->Octets();
    const auto model = header->Natural();
    if (!id || !maxSize || !flags || flags->size() != 1 || !model || !header->AtEnd())
        return std::nullopt;
    out.MessageId = *id;
    out.MaxSize = *maxSize;
    out.Flags = static_cast<uint8_t>((*flags)[0]);
    out.SecurityModel = *model;
    // Checked before the security parameters are read, since their layout below is that of this
    // model alone.
    if (out.SecurityModel != UsmSecurityModel) return std::nullopt;
    // Privacy without authentication is not a level (RFC 3412 7.2 step 5d).
    if ((out.Flags & FlagPriv) && !(out.Flags & FlagAuth)) return std::nullopt;

    const auto securityOctets = message->Octets();
    if (!securityOctets) return std::nullopt;
    // The USM sequence is wrapped in an OCTET STRING, so a second reader opens that string's
    // content. The view points into the datagram, which makes the pointer difference its offset.
    const size_t securityStart = static_cast<size_t>(securityOctets->data() - datagram.data());
    TBoundedReader security(datagram, securityStart, securityStart + securityOctets->size());
    auto usm = security.Sequence();
    if (!usm || !security.AtEnd()) return std::nullopt;
    const auto engineId = usm->Octets();
    const auto boots = usm->Natural();
    const auto time = usm->Natural();
    const auto user = usm->Octets();
    const auto auth = usm->Octets();
    const auto priv = usm->Octets();
    if (!engineId || !boots || !time || !user || !auth || !priv || !usm->AtEnd())
        return std::nullopt;
    // RFC 3414 2.4: an engine ID of 5 to 32 octets, or none at discovery.
    if (engineId->size() > 32 || (!engineId->empty() && engineId->size() < 5)) return std::nullopt;
    out.Usm = {std::string(*engineId), *boots, *time, std::string(*user), std::string(*auth),
               std::string(*priv)};
    // Taken from the view, not from the copy in out.Usm, whose address has no relation to the
    // datagram.
    parsed.AuthParametersOffset = static_cast<size_t>(auth->data() - datagram.data());

    if (out.Flags & FlagPriv) {
        const auto encrypted = message->Octets();
        if (!encrypted) return std::nullopt;
        // Ciphertext is kept without its OCTET STRING header, while a plain scoped PDU below keeps
        // its SEQUENCE header, the form ParseScopedPdu reads.
        out.ScopedPdu.assign(*encrypted);
    } else {
        const size_t start = message->Position();
        if (!message->Sequence()) return std::nullopt;
        out.ScopedPdu.assign(datagram.substr(start, message->Position() - start));
    }
    if (!message->AtEnd()) return std::nullopt;
    return parsed;
}

} // namespace

// ScopedPdu must be ciphertext when FlagPriv is set and a complete encoded SEQUENCE otherwise; the
// flags alone decide whether it is wrapped. AuthParameters must already have the digest's final
// length, as another length would change the lengths around it.
TBuiltV3Message BuildV3Message(const TSnmpV3Message& message) {
    const std::string header = EncodeBerItem(
        IntegerItem(message.MessageId) + IntegerItem(message.MaxSize) +
            OctetsItem(std::string(1, static_cast<char>(message.Flags))) +
            IntegerItem(message.SecurityModel),
        TagSequence);
    const TUsmParameters& usm = message.Usm;
    // The USM parameters up to the digest, to learn where the digest lands.
    const std::string usmHead = OctetsItem(usm.EngineId) + IntegerItem(usm.EngineBoots) +
                                IntegerItem(usm.EngineTime) + OctetsItem(usm.UserName);
    const std::string usmTail = OctetsItem(usm.AuthParameters) + OctetsItem(usm.PrivParameters);
    const std::string usmSequence = EncodeBerItem(usmHead + usmTail, TagSequence);
    const std::string security = OctetsItem(usmSequence);
    const std::string data = (message.Flags & FlagPriv) ? OctetsItem(message.ScopedPdu)
                                                        : message.ScopedPdu;
    const std::string body = IntegerItem(SnmpVersion3) + header + security + data;
    TBuiltV3Message built;
    built.Octets = EncodeBerItem(body, TagSequence);
    // The digest's content ends where its header and the privacy item begin.
    const size_t headerEnd = built.Octets.size() - body.size();
    const size_t usmEnd = headerEnd + IntegerItem(SnmpVersion3).size() + header.size() +
                          security.size();
    // With a 12-octet digest and 8 octets of privacy parameters, the privacy item takes 10 octets,
    // so the digest starts 22 octets before usmEnd.
    built.AuthParametersOffset = usmEnd - OctetsItem(usm.PrivParameters).size() -
                                 usm.AuthParameters.size();
    return built;
}

std::string BuildScopedPdu(const TScopedPdu& scoped) {
    return EncodeBerItem(OctetsItem(scoped.ContextEngineId) + OctetsItem(scoped.ContextName) +
                             scoped.Pdu,
                         TagSequence);
}

std::optional<TParsedV3Message> ParseV3Message(std::string_view datagram) {
    try {
        return ParseBounded(datagram);
    } catch (const ERangeError&) {
        return std::nullopt; // length octets past the datagram
    }
}

// Octets after the SEQUENCE are accepted, because decrypted text may end in block cipher padding.
std::optional<TScopedPdu> ParseScopedPdu(std::string_view octets) {
    try {
        TBoundedReader top(octets, 0, octets.size());
        auto scoped = top.Sequence();
        if (!scoped) return std::nullopt;
        const auto engineId = scoped->Octets();
        const auto name = scoped->Octets();
        if (!engineId || !name) return std::nullopt;
        const size_t start = scoped->Position();
        size_t position = start;
        // Ends where the SEQUENCE ends, so that the PDU cannot reach into what follows it.
        const std::string_view bounded = octets.substr(0, top.Position());
        const TBerItemHeader pdu = ReadBerItemHeader(position, bounded);
        // The top three bits must say context-specific and constructed: 0xA2 passes, while a
        // SEQUENCE's 0x30 gives 0x20 and is refused.
        if (pdu.Kind != TBerItemKind::Constructed || (pdu.Tag & 0xE0) != 0xA0) return std::nullopt;
        const size_t end = pdu.ContentStart + pdu.ContentLength;
        // The PDU has to be the last item and fill the SEQUENCE exactly.
        if (end != top.Position()) return std::nullopt;
        return TScopedPdu{std::string(*engineId), std::string(*name),
                          std::string(octets.substr(start, end - start))};
    } catch (const ERangeError&) {
        return std::nullopt;
    }
}

// Reading the constructed outer header steps into the PDU, so the next item read is its first
// field. Any constructed tag is accepted, and the sign is not checked as Natural does.
std::optional<int32_t> PduRequestId(std::string_view pdu) {
    try {
        size_t position = 0;
        const TBerItemHeader outer = ReadBerItemHeader(position, pdu);
        if (outer.Kind != TBerItemKind::Constructed) return std::nullopt;
        const TBerItemHeader id = ReadBerItemHeader(position, pdu);
        if (id.Kind != TBerItemKind::Primitive || id.Tag != TagInteger) return std::nullopt;
        return BerIntegerValue(id.Content(pdu));
    } catch (const ERangeError&) {
        return std::nullopt;
    }
}
