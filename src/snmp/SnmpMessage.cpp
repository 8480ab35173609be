#include "core/Exceptions.h"
#include "core/TextInteger.h"
#include "snmp/Asn1Util.h"
#include "snmp/BerItem.h"
#include "snmp/SnmpClient.h"

#include <string_view>

namespace {

constexpr int32_t TagInteger = 0x02;
constexpr int32_t TagOctetString = 0x04;
constexpr int32_t TagNull = 0x05;
constexpr int32_t TagOid = 0x06;
constexpr int32_t TagIpAddress = 0x40;
constexpr int32_t TagCounter = 0x41;
constexpr int32_t TagGauge = 0x42;
constexpr int32_t TagTimeTicks = 0x43;
constexpr int32_t TagSequence = 0x30;

int32_t StoredTypeRead(int32_t valueType) {
    return valueType == 0 ? TagOctetString : valueType;
}

// Reads one item for its text, and drops the text: the only effect left is the
// range error an unfinished OBJECT IDENTIFIER raises.
void SkipItem(size_t& position, std::string_view data) {
    TBerItemHeader item = ReadBerItemHeader(position, data);
    if (item.Kind == TBerItemKind::Primitive && item.Tag == TagOid)
        CheckOidOctets(data.substr(item.ContentStart, item.ContentLength));
}

std::string ItemText(const TBerItemHeader& item, std::string_view data) {
    std::string text;
    AppendBerItemText(text, item, data);
    return text;
}

// One item's text read by the text-to-integer rule; an INTEGER goes straight
// to its value, which is what its decimal text reads back as.
int32_t ReadItemAsInteger(size_t& position, std::string_view data) {
    TBerItemHeader item = ReadBerItemHeader(position, data);
    if (item.Kind == TBerItemKind::Primitive && item.Tag == TagInteger)
        return BerIntegerValue(data.substr(item.ContentStart, item.ContentLength));
    return TextToInteger(ItemText(item, data));
}

bool Readable(const TBerItemHeader& item) {
    return item.Kind == TBerItemKind::Primitive || item.Kind == TBerItemKind::Constructed;
}

// The INTEGER item of a header field; its content never exceeds four octets,
// so the length is one octet patched in afterwards.
void AppendIntegerItem(std::string& out, int32_t value) {
    const size_t start = out.size();
    out.push_back(static_cast<char>(TagInteger));
    out.push_back('\0');
    AppendBerSigned(out, value);
    out[start + 1] = static_cast<char>(out.size() - start - 2);
}

// Appends the value item of one binding to out.
void AppendValueItem(std::string& out, const std::string& value, int32_t valueType,
                     std::string& scratch) {
    scratch.clear();
    switch (valueType) {
    case TagInteger:
        AppendBerSigned(scratch, TextToInteger(value));
        break;
    case TagNull:
        break; // 05 00 whatever the text says
    case TagOid:
        AppendOidBer(scratch, value);
        break;
    case TagIpAddress:
        AppendIpBer(scratch, value);
        break;
    case TagCounter:
    case TagGauge:
    case TagTimeTicks:
        AppendBerUnsigned(scratch, TextToInteger(value));
        break;
    default:
        // The text's octets as they are: no copy into the scratch buffer.
        AppendBerItemHeader(out, valueType, value.size());
        out.append(value);
        return;
    }
    AppendBerItemHeader(out, valueType, scratch.size());
    out.append(scratch);
}

size_t LengthOctets(size_t length) {
    size_t count = 1;
    if (length >= 0x80)
        for (size_t rest = length; rest; rest >>= 8)
            ++count;
    return count;
}

size_t ItemSize(size_t contentLength) {
    return 1 + LengthOctets(contentLength) + contentLength;
}

} // namespace

TSnmpMessage::TSnmpMessage(TSnmpClient* owner) : OwnerClient(owner) {
    if (owner) {
        CommunityName = owner->Community();
        PeerPort = owner->Port;
    }
}

void TSnmpMessage::ResetMessage() {
    SnmpVersion = 0;
    if (OwnerClient) {
        CommunityName = OwnerClient->Community();
        PeerPort =
            OwnerClient->TrapMessage.get() == this ? OwnerClient->TrapPort : OwnerClient->Port;
        PeerHost = OwnerClient->Host;
    } else {
        CommunityName.clear();
        PeerPort = 0;
        PeerHost.clear();
    }
    PduTag = 0;
    RequestNumber = 0;
    ErrorCode = 0;
    ErrorPosition = 0;
    BindingOIDs.clear();
    BindingValues.clear();
}

void TSnmpMessage::ChangeCommunity(const std::string& community) {
    if (community == CommunityName) return;
    std::string text = community; // the reset below may rewrite what community refers to
    ResetMessage();
    CommunityName = std::move(text);
}

void TSnmpMessage::AddBinding(const std::string& oid, const std::string& value, int32_t valueType) {
    PadBindingValues();
    BindingOIDs.push_back(oid);
    BindingValues.emplace_back(value, valueType);
}

void TSnmpMessage::PadBindingValues() {
    while (BindingValues.size() < BindingOIDs.size())
        BindingValues.emplace_back(std::string(), 0);
}

int TSnmpMessage::BindingCount() const {
    return static_cast<int>(BindingValues.size());
}

const std::string& TSnmpMessage::BindingOID(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= BindingOIDs.size())
        throw EListError::IndexOutOfBounds(index);
    return BindingOIDs[static_cast<size_t>(index)];
}

const std::string& TSnmpMessage::BindingValue(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= BindingValues.size())
        throw EListError::IndexOutOfBounds(index);
    return BindingValues[static_cast<size_t>(index)].first;
}

int32_t TSnmpMessage::BindingType(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= BindingValues.size())
        throw EListError::IndexOutOfBounds(index);
    return StoredTypeRead(BindingValues[static_cast<size_t>(index)].second);
}

std::string TSnmpMessage::BuildPacket() {
    PadBindingValues();

    // The binding list's content first: its length decides every header above it.
    std::string bindings;
    bindings.reserve(BindingOIDs.size() * 40);
    std::string oidOctets, valueItem, scratch;
    for (size_t i = 0; i < BindingOIDs.size(); ++i) {
        oidOctets.clear();
        valueItem.clear();
        AppendOidBer(oidOctets, BindingOIDs[i]);
        const auto& [value, storedType] = BindingValues[i];
        AppendValueItem(valueItem, value, StoredTypeRead(storedType), scratch);
        AppendBerItemHeader(bindings, TagSequence, ItemSize(oidOctets.size()) + valueItem.size());
        AppendBerItemHeader(bindings, TagOid, oidOctets.size());
        bindings.append(oidOctets);
        bindings.append(valueItem);
    }

    std::string pduFields;
    AppendIntegerItem(pduFields, RequestNumber);
    AppendIntegerItem(pduFields, ErrorCode);
    AppendIntegerItem(pduFields, ErrorPosition);
    const size_t pduContent = pduFields.size() + ItemSize(bindings.size());

    std::string version;
    AppendIntegerItem(version, SnmpVersion);
    const size_t messageContent =
        version.size() + ItemSize(CommunityName.size()) + ItemSize(pduContent);

    std::string packet;
    packet.reserve(ItemSize(messageContent));
    AppendBerItemHeader(packet, TagSequence, messageContent);
    packet.append(version);
    AppendBerItemHeader(packet, TagOctetString, CommunityName.size());
    packet.append(CommunityName);
    AppendBerItemHeader(packet, PduTag, pduContent);
    packet.append(pduFields);
    AppendBerItemHeader(packet, TagSequence, bindings.size());
    packet.append(bindings);
    return packet;
}

void TSnmpMessage::ParsePacket(const std::string& packet) {
    const std::string_view data = packet;
    // The outer tag is not looked at; the outer length bounds the binding loop.
    size_t position = 1;
    size_t outerLength = static_cast<uint32_t>(DecodeBerLength(position, packet));
    const size_t outerEnd = position + outerLength;

    SnmpVersion = ReadItemAsInteger(position, data);
    {
        TBerItemHeader item = ReadBerItemHeader(position, data);
        ChangeCommunity(ItemText(item, data));
    }
    PduTag = ReadItemAsInteger(position, data);
    RequestNumber = ReadItemAsInteger(position, data);
    ErrorCode = ReadItemAsInteger(position, data);
    ErrorPosition = ReadItemAsInteger(position, data);
    SkipItem(position, data); // the binding list header

    // A datagram cut short ends the list at the first binding whose OID or
    // value cannot be read in full; the bindings before it stay.
    while (position < outerEnd) {
        SkipItem(position, data); // the binding header
        TBerItemHeader oidItem = ReadBerItemHeader(position, data);
        if (!Readable(oidItem)) break;
        std::string oid = ItemText(oidItem, data);
        TBerItemHeader valueItem = ReadBerItemHeader(position, data);
        if (!Readable(valueItem)) break;
        // The value's text first: an unfinished OID value raises, and then no
        // half binding may stay behind.
        std::string value = ItemText(valueItem, data);
        PadBindingValues();
        BindingOIDs.push_back(std::move(oid));
        BindingValues.emplace_back(std::move(value), valueItem.Tag);
    }
}
