// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Exceptions.h"
#include "core/TextInteger.h"
#include "snmp/BerItem.h"
#include "snmp/SnmpClient.h"

#include <cstring>
#include <string_view>

namespace {

bool Readable(const TBerItemHeader& item) {
    return item.Kind == TBerItemKind::Primitive || item.Kind == TBerItemKind::Constructed;
}

// An item whose text is not used; reading it may still raise, as for any item.
void SkipItem(size_t& position, std::string_view data) {
    (void)BerItemText(ReadBerItemHeader(position, data), data);
}

// A header field: the item's text read by the text-to-integer rule. An
// INTEGER's text reads back as its value, which is taken as it is.
int32_t ReadItemAsInteger(size_t& position, std::string_view data) {
    const TBerItemHeader header = ReadBerItemHeader(position, data);
    if (header.Kind == TBerItemKind::Primitive && header.Tag == TagInteger)
        return BerIntegerValue(header.Content(data));
    return TextToInteger(BerItemText(header, data));
}

// The INTEGER item of a header field or value.
char* WriteIntegerItem(char* out, int32_t value) {
    char* const lengthAt = OpenBerItem(out, TagInteger);
    out = WriteBerSigned(out, value);
    CloseBerItem(lengthAt, out);
    return out;
}

// The value item of one binding.
char* WriteValueItem(char* out, const std::string& value, int32_t valueType) {
    char* const lengthAt = OpenBerItem(out, valueType);
    switch (valueType) {
    case TagInteger:
        out = WriteBerSigned(out, TextToInteger(value));
        break;
    case TagNull:
        break; // whatever the text says
    case TagOid:
        out = WriteOidBer(out, value);
        break;
    case TagIpAddress:
        out = WriteIpBer(out, value);
        break;
    case TagCounter:
    case TagGauge:
    case TagTimeTicks:
        out = WriteBerUnsigned(out, TextToInteger(value));
        break;
    default:
        std::memcpy(out, value.data(), value.size());
        out += value.size();
        break;
    }
    CloseBerItem(lengthAt, out);
    return out;
}

// Room enough for the whole message, whatever its texts hold.
size_t PacketBound(const TSnmpMessage& message) {
    size_t bound = 4 * BerHeaderBound + 4 * (2 + BerIntegerBound) + message.CommunityName.size();
    for (size_t i = 0; i < message.BindingOIDs.size(); ++i)
        bound += 3 * BerHeaderBound + OidBerBound(message.BindingOIDs[i].size()) +
                 OidBerBound(message.BindingValues[i].first.size());
    return bound;
}

} // namespace

TSnmpMessage::TSnmpMessage(TSnmpClient* owner) : OwnerClient(owner) {
    if (owner) {
        CommunityName = owner->Community();
        PeerPort = owner->Port;
    }
}

void TSnmpMessage::ResetMessage() {
    SnmpVersion = SnmpVersion1;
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

void TSnmpMessage::AddBinding(std::string oid, std::string value, int32_t valueType) {
    PadBindingValues();
    BindingOIDs.push_back(std::move(oid));
    BindingValues.emplace_back(std::move(value), valueType);
}

void TSnmpMessage::PadBindingValues() {
    while (BindingValues.size() < BindingOIDs.size())
        BindingValues.emplace_back(std::string(), 0);
}

void TSnmpMessage::MakeGetBulk(int32_t nonRepeaters, int32_t maxRepetitions) {
    PduTag = GetBulkRequestPdu;
    ErrorCode = nonRepeaters;
    ErrorPosition = maxRepetitions;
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
    return EffectiveValueType(BindingValues[static_cast<size_t>(index)].second);
}

int32_t TSnmpMessage::EffectiveValueType(int32_t storedType) {
    return storedType == 0 ? TagOctetString : storedType;
}

std::string TSnmpMessage::BuildPacket() {
    PadBindingValues();
    // Written front to back into room for the largest message these fields can
    // make, each item's length set once its content is there.
    std::string packet(PacketBound(*this), '\0');
    char* out = packet.data();
    char* const messageLength = OpenBerItem(out, TagSequence);
    out = WriteIntegerItem(out, SnmpVersion);
    out = WriteValueItem(out, CommunityName, TagOctetString);
    char* const pduLength = OpenBerItem(out, PduTag);
    out = WriteIntegerItem(out, RequestNumber);
    out = WriteIntegerItem(out, ErrorCode);
    out = WriteIntegerItem(out, ErrorPosition);
    char* const listLength = OpenBerItem(out, TagSequence);
    for (size_t i = 0; i < BindingOIDs.size(); ++i) {
        char* const bindingLength = OpenBerItem(out, TagSequence);
        out = WriteValueItem(out, BindingOIDs[i], TagOid);
        const auto& [value, storedType] = BindingValues[i];
        out = WriteValueItem(out, value, EffectiveValueType(storedType));
        CloseBerItem(bindingLength, out);
    }
    CloseBerItem(listLength, out);
    CloseBerItem(pduLength, out);
    CloseBerItem(messageLength, out);
    packet.resize(static_cast<size_t>(out - packet.data()));
    return packet;
}

void TSnmpMessage::ParsePacket(const std::string& packet) {
    const std::string_view data = packet;
    // The outer tag is not looked at; the outer length bounds the binding loop.
    size_t position = 1;
    const size_t outerLength = ReadBerLength(position, data);
    const size_t outerEnd = position + outerLength;

    SnmpVersion = ReadItemAsInteger(position, data);
    ChangeCommunity(BerItemText(ReadBerItemHeader(position, data), data));
    PduTag = ReadItemAsInteger(position, data);
    RequestNumber = ReadItemAsInteger(position, data);
    ErrorCode = ReadItemAsInteger(position, data);
    ErrorPosition = ReadItemAsInteger(position, data);
    SkipItem(position, data); // the binding list header, entered

    // A datagram cut short ends the list at the first binding whose OID or
    // value cannot be read in full; the bindings before it stay. A value that
    // raises leaves no half binding behind.
    while (position < outerEnd) {
        SkipItem(position, data); // the binding header, entered
        const TBerItemHeader oid = ReadBerItemHeader(position, data);
        if (!Readable(oid)) break;
        std::string oidText = BerItemText(oid, data);
        const TBerItemHeader value = ReadBerItemHeader(position, data);
        if (!Readable(value)) break;
        AddBinding(std::move(oidText), BerItemText(value, data), value.Tag);
    }
}
