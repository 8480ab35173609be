#include "app/ReplyRows.h"

#include "core/TextInteger.h"
#include "mib/DisplayText.h"
#include "mib/GetPrtTC.h"
#include "mib/NetworkTC.h"
#include "mib/ValueFormat.h"
#include "snmp/SnmpClient.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>

namespace {

constexpr int32_t OctetStringType = 4;
constexpr int32_t ObjectIdentifierType = 6;

using TNumberDecoder = std::string (*)(int32_t);
using TOctetRenderer = std::string (*)(std::string_view);

enum class TNameTest { StartsWith, Contains };

// One way of showing a value, chosen by the object's name. Exactly one of
// Decode (the value text read as a number first) and Render is set.
struct TDispatchRow {
    TNameTest Test;
    std::string_view Key;
    bool OctetStringOnly;
    TNumberDecoder Decode;
    TOctetRenderer Render;
    uint64_t KeyHead;
    uint64_t KeyHeadMask;
};

// The first eight octets of a text as one number, 0 past the text's end: a
// name is tested against a key's start in one comparison before any other.
constexpr uint64_t Head(std::string_view text) {
    uint64_t word = 0;
    for (size_t i = 0; i < 8 && i < text.size(); ++i)
        word |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    return word;
}

constexpr uint64_t HeadMask(size_t length) {
    return length >= 8 ? ~0ull : (1ull << (8 * length)) - 1;
}

// A date of another length than DateAndTime allows is still shown, as octets,
// so that one odd value does not end a Walk.
std::string FormatDateOrHexOctets(std::string_view octets) {
    if (octets.size() == 8 || octets.size() == 11) return FormatDateAndTime(octets);
    return FormatHexOctets(octets);
}

constexpr TDispatchRow StartsWith(std::string_view key, TNumberDecoder decode) {
    return {TNameTest::StartsWith, key, false, decode, nullptr, Head(key), HeadMask(key.size())};
}

constexpr TDispatchRow StartsWith(std::string_view key, TOctetRenderer render) {
    return {TNameTest::StartsWith, key, false, nullptr, render, Head(key), HeadMask(key.size())};
}

constexpr TDispatchRow ContainsForOctets(std::string_view key, TOctetRenderer render) {
    return {TNameTest::Contains, key, true, nullptr, render, 0, 0};
}

// First match wins; the order matters where keys overlap.
constexpr TDispatchRow DispatchTable[] = {
    StartsWith("ifType", GetIfTypeTC),
    StartsWith("ipRouteProto", GetIpRouteProtoTC),
    StartsWith("ipForwarding", GetIpForwardingTC),
    StartsWith("ipRouteType", GetIpRouteTypeTC),
    StartsWith("tcpRtoAlgorithm", GetTcpRtoAlgorithmTC),
    StartsWith("snmpEnableAuthenTraps", GetSnmpEnableAuthenTrapsTC),
    StartsWith("hrPartitionID", FormatHexOctets),
    ContainsForOctets("PhysAddress", FormatHexOctets),
    ContainsForOctets("Date", FormatDateOrHexOctets),
    ContainsForOctets("comType", FormatHexOctets),
    StartsWith("igmpInterfaceVersion", GetIgmpInterfaceVersionTC),
    StartsWith("prtGeneralReset", GetPrtGeneralResetTC),
    StartsWith("prtCoverStatus", GetPrtCoverStatusTC),
    StartsWith("prtInputType", GetPrtInputTypeTC),
    StartsWith("prtInputDimUnit", GetPrtMediaUnitTC),
    StartsWith("prtInputCapacityUnit", GetPrtCapacityUnitTC),
    StartsWith("prtInputSecurity", GetPresentOnOffTC),
    StartsWith("prtOutputType", GetPrtOutputTypeTC),
    StartsWith("prtOutputCapacityUnit", GetPrtCapacityUnitTC),
    StartsWith("prtOutputSecurity", GetPresentOnOffTC),
    StartsWith("prtOutputDimUnit", GetPrtMediaUnitTC),
    StartsWith("prtOutputStackingOrder", GetPrtOutputStackingOrderTC),
    StartsWith("prtOutputPageDeliveryOrientation", GetPrtOutputPageDeliveryOrientationTC),
    StartsWith("prtMarkerAddressabilityUnit", GetPrtMarkerAddressabilityUnitTC),
    StartsWith("prtMarkerSuppliesClass", GetPrtMarkerSuppliesClassTC),
    StartsWith("prtMarkerSuppliesType", GetPrtMarkerSuppliesTypeTC),
    StartsWith("prtMarkerSuppliesSupplyUnit", GetPrtMarkerSuppliesSupplyUnitTC),
    StartsWith("prtMarkerColorantRole", GetPrtMarkerColorantRoleTC),
    StartsWith("prtMediaPathMaxSpeedPrintUnit", GetPrtMediaPathMaxSpeedPrintUnitTC),
    StartsWith("prtMediaPathMediaSizeUnit", GetPrtMediaUnitTC),
    StartsWith("prtMediaPathType", GetPrtMediaPathTypeTC),
    StartsWith("prtChannelType", GetPrtChannelTypeTC),
    StartsWith("prtChannelState", GetPrtChannelStateTC),
    StartsWith("prtInterpreterLangFamily", GetPrtInterpreterLangFamilyTC),
    StartsWith("prtInterpreterDefaultOrientation", GetPrtPrintOrientationTC),
    StartsWith("prtInterpreterTwoWay", GetPrtInterpreterTwoWayTC),
    StartsWith("prtConsoleColor", GetPrtConsoleColorTC),
    StartsWith("prtAlertSeverityLevel", GetPrtAlertSeverityLevelTC),
    StartsWith("prtAlertTrainingLevel", GetPrtAlertTrainingLevelTC),
    StartsWith("prtAlertGroup", GetPrtAlertGroupTC),
    StartsWith("prtAlertCode", GetPrtAlertCodeTC),
    StartsWith("svSecurityMode", GetSvSecurityModeTC),
    StartsWith("svSvcInstalledState", GetSvSvcInstalledStateTC),
    StartsWith("svSvcOperatingState", GetSvSvcOperatingStateTC),
    StartsWith("svSvcCanBeUninstalled", GetSvSvcCanBeUninstalledTC),
    StartsWith("svSvcCanBePaused", GetSvSvcCanBePausedTC),
    StartsWith("svSesClientType", GetSvSesClientTypeTC),
    StartsWith("useStatus", GetUseStatusTC),
};
static_assert(std::size(DispatchTable) == 48);

// Rows as bits of a set, bit i for row i of the table, lowest row first.
using TRowSet = uint64_t;
static_assert(std::size(DispatchTable) <= 64);

// For every first octet of a name, the rows that could match it: the rows
// whose key starts with that octet and the rows that test for a key anywhere.
constexpr std::array<TRowSet, 256> RowsByFirstOctet = [] {
    std::array<TRowSet, 256> sets{};
    for (size_t i = 0; i < std::size(DispatchTable); ++i) {
        const TDispatchRow& row = DispatchTable[i];
        if (row.Test == TNameTest::Contains)
            for (TRowSet& set : sets)
                set |= TRowSet{1} << i;
        else
            sets[static_cast<unsigned char>(row.Key[0])] |= TRowSet{1} << i;
    }
    return sets;
}();

constexpr TRowSet OctetStringOnlyRows = [] {
    TRowSet set = 0;
    for (size_t i = 0; i < std::size(DispatchTable); ++i)
        if (DispatchTable[i].OctetStringOnly) set |= TRowSet{1} << i;
    return set;
}();

bool Matches(const TDispatchRow& row, std::string_view name, uint64_t nameHead) {
    if (row.Test == TNameTest::Contains) return name.find(row.Key) != std::string_view::npos;
    return (nameHead & row.KeyHeadMask) == row.KeyHead && name.starts_with(row.Key);
}

// The first row of the table that matches, tried in table order among the
// few rows that the name's first octet leaves.
const TDispatchRow* FindDispatchRow(std::string_view name, bool octetString) {
    if (name.empty()) return nullptr;
    TRowSet candidates = RowsByFirstOctet[static_cast<unsigned char>(name[0])];
    if (!octetString) candidates &= ~OctetStringOnlyRows;
    const uint64_t nameHead = Head(name);
    for (; candidates != 0; candidates &= candidates - 1) {
        const TDispatchRow& row = DispatchTable[std::countr_zero(candidates)];
        if (Matches(row, name, nameHead)) return &row;
    }
    return nullptr;
}

// No key holds a dot or a digit. The arcs after a descriptor in a name begin
// with a dot, so a key that starts the name starts the descriptor already; and
// a key found anywhere in the name lies in the descriptor unless the arcs hold
// letters. A name therefore dispatches as its descriptor alone does, for any
// arcs on the rows that test the start and for plain arcs (digits and dots)
// on the rows that test for a key anywhere, which apply to octet strings only.
constexpr bool KeyOfLetters(std::string_view key) {
    for (char c : key)
        if (c == '.' || (c >= '0' && c <= '9')) return false;
    return true;
}
static_assert([] {
    for (const TDispatchRow& row : DispatchTable)
        if (!KeyOfLetters(row.Key)) return false;
    return true;
}());

bool PlainArcs(std::string_view arcs) {
    for (char c : arcs)
        if (c != '.' && (c < '0' || c > '9')) return false;
    return true;
}

// The dispatch of the last descriptor seen. A Walk lists a table column by
// column, so most rows repeat the row before's descriptor; it is known by the
// address of its text in the OID list, which does not change during a call.
class TDispatchMemo {
public:
    const TDispatchRow* Find(std::string_view name, std::string_view descriptor, bool octetString) {
        if (descriptor.data() == nullptr) return FindDispatchRow(name, octetString);
        if (descriptor.data() != FDescriptor.data() || descriptor.size() != FDescriptor.size() ||
            octetString != FOctetString) {
            FDescriptor = descriptor;
            FOctetString = octetString;
            FRow = FindDispatchRow(descriptor, octetString);
        }
        return FRow;
    }

private:
    std::string_view FDescriptor;
    bool FOctetString = false;
    const TDispatchRow* FRow = nullptr;
};

// Whether a text holds a NUL octet. Most values are short: up to sixteen
// octets are tested as two overlapping words, without a library call.
inline bool HoldsNul(std::string_view text) {
    const size_t size = text.size();
    if (size < 8) {
        for (char c : text)
            if (c == '\0') return true;
        return false;
    }
    if (size > 16) return text.find('\0') != std::string_view::npos;
    constexpr uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;
    uint64_t head, tail;
    std::memcpy(&head, text.data(), 8);
    std::memcpy(&tail, text.data() + size - 8, 8);
    return (((head - Ones) & ~head) | ((tail - Ones) & ~tail)) & Highs;
}

// The value text less its NUL octets, in scratch.
std::string_view WithoutNul(std::string_view text, std::string& scratch) {
    scratch.clear();
    std::copy_if(text.begin(), text.end(), std::back_inserter(scratch),
                 [](char c) { return c != '\0'; });
    return scratch;
}

// The value as text, less its NUL octets; an octet string that does not read
// as text then is shown as hexadecimal octets, its NULs included.
std::string_view DefaultText(std::string_view value, int32_t type, std::string& scratch) {
    const std::string_view text = HoldsNul(value) ? WithoutNul(value, scratch) : value;
    if (type != OctetStringType || IsReadableText(text)) return text;
    AssignHexOctets(scratch, value);
    return scratch;
}

// The longest proper prefix of the OID, in whole arcs, that the list holds
// gives module and descriptor; the arcs after it follow the descriptor. The
// text is split into caption and name at its first "|", which is always in
// the list's value when there is one. Caption and name are each at most two
// pieces: the parts of "value of the prefix" + "arcs after it" on either side
// of that "|". Returns true when the name is a descriptor from the list (a
// view into it, name.First) followed by the arcs (name.Second).
// Inlined into the builder's loop, so that the pieces stay in registers.
template <typename ValueReader>
[[gnu::always_inline]] inline bool NameObject(std::string_view oid, const ValueReader& readValue,
                                              TResultRows::TTextParts& caption,
                                              TResultRows::TTextParts& name) {
    for (size_t dot = oid.rfind('.'); dot != std::string_view::npos;
         dot = dot == 0 ? std::string_view::npos : oid.rfind('.', dot - 1)) {
        const TOIDListValue listed = readValue(std::string_view(oid.data(), dot));
        const std::string_view value = listed.Text();
        if (value.empty()) continue;
        const std::string_view arcs(oid.data() + dot, oid.size() - dot);
        if (const size_t bar = listed.Bar(); bar != std::string_view::npos) {
            caption.First = std::string_view(value.data(), bar);
            name.First = std::string_view(value.data() + bar + 1, value.size() - bar - 1);
            name.Second = arcs;
            return true;
        }
        if (size_t arcsBar = arcs.find('|'); arcsBar != std::string_view::npos) {
            caption.First = value;
            caption.Second = arcs.substr(0, arcsBar);
            name.First = arcs.substr(arcsBar + 1);
        }
        return false;
    }
    return false;
}

// An OID value is shown by its descriptor when the list holds exactly it.
template <typename ValueReader>
std::string_view NameOfValueOID(std::string_view oid, const ValueReader& readValue) {
    const TOIDListValue found = readValue(oid);
    const std::string_view listed = found.Text();
    const size_t bar = found.Bar();
    if (listed.empty()) {
        const size_t oidBar = oid.find('|');
        return oidBar == std::string_view::npos ? oid : oid.substr(oidBar + 1);
    }
    return bar == std::string_view::npos ? listed : listed.substr(bar + 1);
}

// The list each number row's decoder reads, found once: the builder takes a
// listed text from it without the decoder's copy.
const std::array<std::span<const TEnumText>, std::size(DispatchTable)> DecoderTexts = [] {
    std::array<std::span<const TEnumText>, std::size(DispatchTable)> found{};
    for (size_t i = 0; i < std::size(DispatchTable); ++i)
        for (auto registry : {NetworkDecoderTexts(), PrinterDecoderTexts()})
            for (const TDecoderTexts& entry : registry)
                if (entry.Decoder == DispatchTable[i].Decode) found[i] = entry.Texts;
    return found;
}();

// The number rule's reading of a value; plain digits, what agents send for
// an enumeration, are read here without the rule's blanks, signs and prefixes.
int32_t NumberOf(std::string_view value) {
    if (value.empty() || value.size() > 9) return TextToIntegerOrRaise(value);
    int32_t number = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return TextToIntegerOrRaise(value);
        number = number * 10 + (c - '0');
    }
    return number;
}

// The texts of a value: a view of the list, of a decoder's table or of the
// value itself where it can be, otherwise a text made in scratch, which one
// call of the builder keeps reusing.
std::string_view DecodedText(const TDispatchRow& row, int32_t number, std::string& scratch) {
    const std::span<const TEnumText> texts =
        DecoderTexts[static_cast<size_t>(&row - DispatchTable)];
    if (texts.empty()) return scratch = row.Decode(number);
    const std::string_view listed = ListedEnumText(texts, number);
    if (!listed.empty()) return listed;
    return scratch = IntegerToText(number);
}

std::string_view RenderedText(const TDispatchRow& row, std::string_view value,
                              std::string& scratch) {
    if (row.Render != FormatHexOctets) return scratch = row.Render(value);
    AssignHexOctets(scratch, value);
    return scratch;
}

template <typename ValueReader>
std::string_view ValueText(std::string_view name, std::string_view descriptor,
                           std::string_view value, int32_t type, const ValueReader& readValue,
                           TDispatchMemo& memo, std::string& scratch) {
    if (type == ObjectIdentifierType) return NameOfValueOID(value, readValue);
    const TDispatchRow* row = memo.Find(name, descriptor, type == OctetStringType);
    if (row == nullptr) return DefaultText(value, type, scratch);
    if (row->Decode != nullptr) return DecodedText(*row, NumberOf(value), scratch);
    return RenderedText(*row, value, scratch);
}

template <typename ValueReader>
void AddRows(const TSnmpMessage& reply, const ValueReader& readValue, TResultRows& rows) {
    const int count = reply.BindingCount();
    rows.Reserve(rows.size() + static_cast<size_t>(std::max(count, 0)));
    // Read in place; an OID missing for a value still raises as BindingOID does.
    const std::vector<std::string>& oids = reply.BindingOIDs;
    const auto named = static_cast<int>(std::min(oids.size(), static_cast<size_t>(count)));
    TDispatchMemo memo;
    std::string nameScratch, valueScratch;
    for (int i = 0; i < count; ++i) {
        const std::string& oid = i < named ? oids[static_cast<size_t>(i)] : reply.BindingOID(i);
        const auto& [value, storedType] = reply.BindingValues[static_cast<size_t>(i)];
        const int32_t type = TSnmpMessage::StoredTypeRead(storedType);
        TResultRows::TTextParts caption, name;
        const bool fromDescriptor = NameObject(oid, readValue, caption, name);
        std::string_view typeName = ListedValueTypeName(type);
        std::string unlistedTypeName;
        if (typeName.empty()) typeName = unlistedTypeName = GetValueTypeName(type);
        TResultRows::TTextParts texts[5] = {caption, name, {oid}, {typeName}, {}};
        // The dispatch reads the name whole only where the descriptor alone
        // may not decide (see KeyOfLetters); the memo knows descriptors.
        std::string_view nameText = texts[1].First, descriptor;
        if (fromDescriptor && (type != OctetStringType || PlainArcs(texts[1].Second)))
            descriptor = texts[1].First;
        else if (!texts[1].Second.empty())
            nameText = nameScratch.assign(texts[1].First).append(texts[1].Second);
        try {
            texts[4].First =
                ValueText(nameText, descriptor, value, type, readValue, memo, valueScratch);
        } catch (...) {
            // The row stays as far as it got: without its value.
            rows.AddRow(texts, 4);
            throw;
        }
        rows.AddRow(texts);
    }
}

} // namespace

void AddReplyRows(const TSnmpMessage& reply, const TOIDList& oidList, TResultRows& rows) {
    AddRows(
        reply, [&oidList](std::string_view key) { return oidList.FindValue(key); }, rows);
}

void AddReplyRowsByScan(const TSnmpMessage& reply, const TOIDList& oidList, TResultRows& rows) {
    AddRows(
        reply,
        [&oidList](std::string_view key) {
            const std::string_view value = oidList.ValueByScan(key);
            return TOIDListValue{value, value.find('|')};
        },
        rows);
}
