#include "core/Exceptions.h"
#include "core/TextInteger.h"
#include "snmp/Asn1Util.h"
#include "snmp/BerItem.h"
#include "snmp/SnmpClient.h"

#include <cstring>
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
    const TBerItemHeader item = ReadBerItemHeader(position, data);
    if (item.Kind == TBerItemKind::Primitive && item.Tag == TagOid)
        CheckOidOctets(item.Content(data));
}

// The text of an item of some other kind read by the text-to-integer rule:
// rare, so kept out of the parser's way.
[[gnu::noinline]] int32_t ItemTextAsInteger(const TBerItemHeader& item, std::string_view data) {
    return TextToInteger(BerItemText(item, data));
}

// One item's text read by the text-to-integer rule, taking the short way
// where the answer is known: an empty text reads 0, a constructed item's "$"
// and two hexadecimal digits read as its tag, an INTEGER as its value.
inline int32_t ReadItemAsInteger(size_t& position, std::string_view data) {
    const TBerItemHeader item = ReadBerItemHeader(position, data);
    if (item.Kind == TBerItemKind::Primitive)
        return item.Tag == TagInteger ? BerIntegerValue(item.Content(data))
                                      : ItemTextAsInteger(item, data);
    return item.Kind == TBerItemKind::Constructed ? item.Tag : 0;
}

bool Readable(const TBerItemHeader& item) {
    return item.Kind == TBerItemKind::Primitive || item.Kind == TBerItemKind::Constructed;
}

// The INTEGER item of a header field or value.
char* WriteIntegerItem(char* out, int32_t tag, int32_t value) {
    *out++ = static_cast<char>(tag);
    char* const lengthAt = out++;
    out = WriteBerSigned(out, value);
    *lengthAt = static_cast<char>(out - lengthAt - 1);
    return out;
}

// The value item of one binding.
char* WriteValueItem(char* out, const std::string& value, int32_t valueType) {
    switch (valueType) {
    case TagInteger:
        return WriteIntegerItem(out, TagInteger, TextToInteger(value));
    case TagNull:
        *out++ = static_cast<char>(TagNull); // whatever the text says
        *out++ = '\0';
        return out;
    case TagOid: {
        char* const lengthAt = OpenBerItem(out, TagOid);
        out = WriteOidBer(out, value);
        CloseBerItem(lengthAt, out);
        return out;
    }
    case TagIpAddress:
        *out++ = static_cast<char>(TagIpAddress);
        *out++ = 4;
        return WriteIpBer(out, value);
    case TagCounter:
    case TagGauge:
    case TagTimeTicks: {
        *out++ = static_cast<char>(valueType);
        char* const lengthAt = out++;
        out = WriteBerUnsigned(out, TextToInteger(value));
        *lengthAt = static_cast<char>(out - lengthAt - 1);
        return out;
    }
    default:
        *out++ = static_cast<char>(valueType & 0xFF);
        out = WriteBerLength(out, static_cast<uint32_t>(value.size()));
        std::memcpy(out, value.data(), value.size());
        return out + value.size();
    }
}

// Room enough for the whole message, whatever its texts hold.
size_t PacketBound(const TSnmpMessage& message) {
    size_t bound = 4 * BerHeaderBound + 4 * (2 + BerIntegerBound) + message.CommunityName.size();
    for (size_t i = 0; i < message.BindingOIDs.size(); ++i)
        bound += 3 * BerHeaderBound + OidBerBound(message.BindingOIDs[i].size()) +
                 OidBerBound(message.BindingValues[i].first.size());
    return bound;
}

char* WriteBindings(char* out, const TSnmpMessage& message) {
    for (size_t i = 0; i < message.BindingOIDs.size(); ++i) {
        char* const bindingLength = OpenBerItem(out, TagSequence);
        char* const oidLength = OpenBerItem(out, TagOid);
        out = WriteOidBer(out, message.BindingOIDs[i]);
        CloseBerItem(oidLength, out);
        const auto& [value, storedType] = message.BindingValues[i];
        out = WriteValueItem(out, value, StoredTypeRead(storedType));
        CloseBerItem(bindingLength, out);
    }
    return out;
}

// Item 2, the community: ChangeCommunity with its text.
void TakeCommunity(TSnmpMessage& message, size_t& position, std::string_view data) {
    const TBerItemHeader item = ReadBerItemHeader(position, data);
    // The usual reply repeats the community as an OCTET STRING: compare it in
    // place, and copy it only when it differs.
    if (item.Kind == TBerItemKind::Primitive && item.Tag == TagOctetString) {
        const std::string_view community = item.Content(data);
        if (community != message.CommunityName) message.ChangeCommunity(std::string(community));
        return;
    }
    message.ChangeCommunity(BerItemText(item, data));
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
    // Written front to back into room for the largest message these fields can
    // make, each item's length set once its content is there. The usual query
    // fits on the stack and is copied out once.
    const size_t bound = PacketBound(*this);
    char onStack[512];
    std::string packet;
    char* const begin = bound <= sizeof onStack ? onStack : (packet.resize(bound), packet.data());
    char* out = begin;
    char* const messageLength = OpenBerItem(out, TagSequence);
    out = WriteIntegerItem(out, TagInteger, SnmpVersion);
    *out++ = static_cast<char>(TagOctetString);
    out = WriteBerLength(out, static_cast<uint32_t>(CommunityName.size()));
    std::memcpy(out, CommunityName.data(), CommunityName.size());
    out += CommunityName.size();
    char* const pduLength = OpenBerItem(out, PduTag);
    out = WriteIntegerItem(out, TagInteger, RequestNumber);
    out = WriteIntegerItem(out, TagInteger, ErrorCode);
    out = WriteIntegerItem(out, TagInteger, ErrorPosition);
    char* const listLength = OpenBerItem(out, TagSequence);
    out = WriteBindings(out, *this);
    CloseBerItem(listLength, out);
    CloseBerItem(pduLength, out);
    CloseBerItem(messageLength, out);
    if (begin == onStack) return std::string(onStack, out);
    packet.resize(static_cast<size_t>(out - begin));
    return packet;
}

void TSnmpMessage::ParsePacket(const std::string& packet) {
    const std::string_view data = packet;
    // The outer tag is not looked at; the outer length bounds the binding loop.
    size_t position = 1;
    const size_t outerLength = ReadBerLength(position, data);
    const size_t outerEnd = position + outerLength;

    SnmpVersion = ReadItemAsInteger(position, data);
    TakeCommunity(*this, position, data);
    PduTag = ReadItemAsInteger(position, data);
    RequestNumber = ReadItemAsInteger(position, data);
    ErrorCode = ReadItemAsInteger(position, data);
    ErrorPosition = ReadItemAsInteger(position, data);
    SkipItem(position, data); // the binding list header

    // A datagram cut short ends the list at the first binding whose OID or
    // value cannot be read in full; the bindings before it stay.
    while (position < outerEnd) {
        SkipItem(position, data); // the binding header
        const TBerItemHeader oidItem = ReadBerItemHeader(position, data);
        if (!Readable(oidItem)) break;
        std::string oid = BerItemText(oidItem, data);
        const TBerItemHeader valueItem = ReadBerItemHeader(position, data);
        if (!Readable(valueItem)) break;
        // The value's text first: an unfinished OID value raises, and then no
        // half binding may stay behind.
        std::string value = BerItemText(valueItem, data);
        if (BindingValues.size() < BindingOIDs.size()) PadBindingValues();
        BindingOIDs.push_back(std::move(oid));
        BindingValues.emplace_back(std::move(value), valueItem.Tag);
    }
}
