#include "core/Exceptions.h"
#include "core/TextInteger.h"
#include "snmp/Asn1Util.h"
#include "snmp/BerItem.h"
#include "snmp/SnmpClient.h"

#include <cstring>
#include <string_view>

namespace {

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
    // The usual header field: an INTEGER, or the PDU entered, with a short
    // length whose content fits.
    if (position <= data.size() && data.size() - position >= 2) {
        const int32_t tag = static_cast<unsigned char>(data[position]);
        const size_t length = static_cast<unsigned char>(data[position + 1]);
        if (length < 0x80 && length <= data.size() - position - 2) {
            if (tag == TagInteger) {
                const int32_t value =
                    BerIntegerValue(std::string_view(data.data() + position + 2, length));
                position += 2 + length;
                return value;
            }
            if (tag & 0x20) {
                position += 2;
                return tag;
            }
        }
    }
    const TBerItemHeader item = ReadBerItemHeader(position, data);
    if (item.Kind == TBerItemKind::Primitive)
        return item.Tag == TagInteger ? BerIntegerValue(item.Content(data))
                                      : ItemTextAsInteger(item, data);
    return item.Kind == TBerItemKind::Constructed ? item.Tag : 0;
}

bool Readable(const TBerItemHeader& item) {
    return item.Kind == TBerItemKind::Primitive || item.Kind == TBerItemKind::Constructed;
}

unsigned OctetAt(std::string_view data, size_t position) {
    return static_cast<unsigned char>(data[position]);
}

// The general reading of ReadItemText, out of the parser's way; position is
// taken and returned by value so that the caller's stays in a register.
[[gnu::noinline]] size_t ReadAnyItemText(std::string& text, int32_t& tag, size_t position,
                                         std::string_view data, bool& readable) {
    const TBerItemHeader item = ReadBerItemHeader(position, data);
    readable = Readable(item);
    if (readable) {
        tag = item.Tag;
        AssignBerItemText(text, item, data);
    }
    return position;
}

// Reads the item at position into text and its tag into tag; false when it
// cannot be read (missing, or running past the data), which ends the list.
// A primitive item with a short-form length whose content fits, the shape of
// nearly every item of a reply, is read without the general header.
inline bool ReadItemText(std::string& text, int32_t& tag, size_t& position, std::string_view data) {
    const size_t left = data.size() - position;
    if (left >= 2) {
        const unsigned first = OctetAt(data, position);
        const size_t length = OctetAt(data, position + 1);
        if (length < 0x80 && length <= left - 2 && !(first & 0x20)) {
            tag = static_cast<int32_t>(first);
            const std::string_view content(data.data() + position + 2, length);
            AssignPrimitiveText(text, tag, content);
            position += 2 + length;
            return true;
        }
    }
    bool readable;
    position = ReadAnyItemText(text, tag, position, data, readable);
    return readable;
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
        out = WriteValueItem(out, value, TSnmpMessage::StoredTypeRead(storedType));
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
    RecycleBindings();
}

void TSnmpMessage::RecycleBindings() {
    // The emptied lists keep their capacity and their texts become the
    // spares, in their order; when there are no spares left, the usual case,
    // lists and spares just change places.
    if (FSpareOIDs.empty()) {
        BindingOIDs.swap(FSpareOIDs);
    } else {
        for (std::string& oid : BindingOIDs)
            FSpareOIDs.push_back(std::move(oid));
        BindingOIDs.clear();
    }
    if (FSpareValues.empty()) {
        BindingValues.swap(FSpareValues);
    } else {
        for (auto& value : BindingValues)
            FSpareValues.push_back(std::move(value));
        BindingValues.clear();
    }
}

namespace {

// The first count spares become the list, which is empty; the rest stay
// spares.
template <typename Item>
void TakeFirst(std::vector<Item>& list, std::vector<Item>& spares, size_t count) {
    list.swap(spares);
    for (size_t i = count; i < list.size(); ++i)
        spares.push_back(std::move(list[i]));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(count), list.end());
}

} // namespace

void TSnmpMessage::TakeSpares(size_t count) {
    TakeFirst(BindingOIDs, FSpareOIDs, count);
    TakeFirst(BindingValues, FSpareValues, count);
}

void TSnmpMessage::ChangeCommunity(const std::string& community) {
    if (community == CommunityName) return;
    std::string text = community; // the reset below may rewrite what community refers to
    ResetMessage();
    CommunityName = std::move(text);
}

void TSnmpMessage::AddBinding(const std::string& oid, const std::string& value, int32_t valueType) {
    PadBindingValues();
    if (FSpareOIDs.empty()) {
        BindingOIDs.push_back(oid);
    } else {
        FSpareOIDs.back() = oid;
        BindingOIDs.push_back(std::move(FSpareOIDs.back()));
        FSpareOIDs.pop_back();
    }
    if (FSpareValues.empty()) {
        BindingValues.emplace_back(value, valueType);
    } else {
        FSpareValues.back() = {value, valueType};
        BindingValues.push_back(std::move(FSpareValues.back()));
        FSpareValues.pop_back();
    }
}

void TSnmpMessage::PadBindingValues() {
    while (BindingValues.size() < BindingOIDs.size())
        BindingValues.emplace_back(std::string(), 0);
}

void TSnmpMessage::RaiseIndexError(int index) {
    throw EListError::IndexOutOfBounds(index);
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
    if (BindingOIDs.empty() && BindingValues.empty())
        ParseBindingsInPlace(position, outerEnd, data);
    else
        ParseBindingsAppended(position, outerEnd, data);
}

namespace {

[[gnu::noinline]] size_t SkipItemAt(size_t position, std::string_view data) {
    SkipItem(position, data);
    return position;
}

// The binding header. A constructed one with a short length is entered
// whether its content fits or not, so that takes two octets.
inline void EnterBinding(size_t& position, std::string_view data) {
    if (data.size() - position >= 2 && (OctetAt(data, position) & 0x20) &&
        OctetAt(data, position + 1) < 0x80)
        position += 2;
    else
        position = SkipItemAt(position, data);
}

} // namespace

// The usual case, a reply parsed into a message just reset: the texts are
// written straight into the spares, and those become the lists at the end.
// Whatever ends the parse, the bindings read in full are kept.
void TSnmpMessage::ParseBindingsInPlace(size_t& position, size_t end, std::string_view data) {
    size_t count = 0;
    size_t at = position;
    try {
        while (at < end) {
            EnterBinding(at, data);
            if (count == FSpareOIDs.size()) FSpareOIDs.emplace_back();
            int32_t oidType;
            if (!ReadItemText(FSpareOIDs[count], oidType, at, data)) break;
            if (count == FSpareValues.size()) FSpareValues.emplace_back();
            auto& [value, valueType] = FSpareValues[count];
            if (!ReadItemText(value, valueType, at, data)) break;
            ++count;
        }
    } catch (...) {
        TakeSpares(count);
        throw;
    }
    position = at;
    TakeSpares(count);
}

// Bindings added to those the message already holds.
void TSnmpMessage::ParseBindingsAppended(size_t& position, size_t end, std::string_view data) {
    std::string oid, value;
    int32_t oidType, valueType;
    size_t at = position;
    while (at < end) {
        EnterBinding(at, data);
        if (!ReadItemText(oid, oidType, at, data)) break;
        // The value's text first: an unfinished OID value raises, and then no
        // half binding may stay behind.
        if (!ReadItemText(value, valueType, at, data)) break;
        PadBindingValues();
        BindingOIDs.push_back(std::move(oid));
        BindingValues.emplace_back(std::move(value), valueType);
    }
    position = at;
}
