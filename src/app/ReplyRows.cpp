// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ReplyRows.h"

#include "core/BerTypes.h"
#include "core/TextInteger.h"
#include "mib/DisplayText.h"
#include "mib/GetPrtTC.h"
#include "mib/NetworkTC.h"
#include "mib/ValueFormat.h"
#include "snmp/SnmpClient.h"

#include <algorithm>
#include <iterator>

namespace {

using TNumberDecoder = std::string (*)(int32_t);
using TOctetRenderer = std::string (*)(std::string_view);

enum class TNameTest { StartsWith, Contains };

// One way of showing a value, chosen by the object's name. Exactly one of
// Decode (the value text read as a number first) and Render is set.
struct TDispatchRule {
    TNameTest Test;
    std::string_view Key;
    bool OctetStringOnly;
    TNumberDecoder Decode;
    TOctetRenderer Render;

    bool Matches(std::string_view name, bool octetString) const {
        if (OctetStringOnly && !octetString) return false;
        return Test == TNameTest::StartsWith ? name.starts_with(Key)
                                             : name.find(Key) != std::string_view::npos;
    }
};

// A date of another length than DateAndTime allows is still shown, as octets,
// so that one odd value does not end a Walk.
std::string FormatDateOrHexOctets(std::string_view octets) {
    if (octets.size() == 8 || octets.size() == 11) return FormatDateAndTime(octets);
    return FormatHexOctets(octets);
}

constexpr TDispatchRule StartsWith(std::string_view key, TNumberDecoder decode) {
    return {TNameTest::StartsWith, key, false, decode, nullptr};
}

constexpr TDispatchRule StartsWith(std::string_view key, TOctetRenderer render) {
    return {TNameTest::StartsWith, key, false, nullptr, render};
}

constexpr TDispatchRule ContainsInOctetString(std::string_view key, TOctetRenderer render) {
    return {TNameTest::Contains, key, true, nullptr, render};
}

// First match wins; the order matters where keys overlap.
constexpr TDispatchRule DispatchRules[] = {
    StartsWith("ifType", GetIfTypeTC),
    StartsWith("ipRouteProto", GetIpRouteProtoTC),
    StartsWith("ipForwarding", GetIpForwardingTC),
    StartsWith("ipRouteType", GetIpRouteTypeTC),
    StartsWith("tcpRtoAlgorithm", GetTcpRtoAlgorithmTC),
    StartsWith("snmpEnableAuthenTraps", GetSnmpEnableAuthenTrapsTC),
    StartsWith("hrPartitionID", FormatHexOctets),
    ContainsInOctetString("PhysAddress", FormatHexOctets),
    ContainsInOctetString("Date", FormatDateOrHexOctets),
    ContainsInOctetString("comType", FormatHexOctets),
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

const TDispatchRule* FindDispatchRule(std::string_view name, bool octetString) {
    const auto found = std::ranges::find_if(
        DispatchRules, [&](const TDispatchRule& rule) { return rule.Matches(name, octetString); });
    return found == std::end(DispatchRules) ? nullptr : found;
}

// The texts of a row, up to two pieces each: module and descriptor come from
// the OID list, the arcs after the listed prefix from the OID. The whole text
// "value of the prefix" + "arcs" is split at its first "|" into caption and
// name; with no listed prefix both are empty.
struct TRowName {
    TResultRows::TTextParts Caption, Name;
    bool FromDescriptor = false; // Name is a descriptor of the list, then arcs
};

TRowName NameObject(std::string_view oid, const TOIDList& list) {
    const TListedParent parent = FindListedParent(oid, list);
    if (parent.Value.empty()) return {};
    const std::string_view value = parent.Value, arcs = oid.substr(parent.Dot);
    if (const size_t bar = value.find('|'); bar != std::string_view::npos)
        return {{value.substr(0, bar)}, {value.substr(bar + 1), arcs}, true};
    if (const size_t bar = arcs.find('|'); bar != std::string_view::npos)
        return {{value, arcs.substr(0, bar)}, {arcs.substr(bar + 1)}};
    return {};
}

bool PlainArcs(std::string_view arcs) {
    return std::ranges::all_of(arcs, [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// The rule of the last column seen. A Walk lists a table column by column, so
// most rows name the same listed object as the row before, followed by plain
// arcs; as no key holds a digit or a dot, plain arcs never change which rule
// matches, and the object's rule is found once. Objects are told apart by the
// address of their descriptor in the OID list, which does not change during a
// call.
class TColumnRule {
public:
    const TDispatchRule* Find(const TRowName& name, bool octetString) {
        const std::string_view descriptor = name.Name.First;
        if (!name.FromDescriptor || !PlainArcs(name.Name.Second))
            return FindDispatchRule(std::string(descriptor).append(name.Name.Second), octetString);
        if (descriptor.data() != FDescriptor.data() || octetString != FOctetString) {
            FDescriptor = descriptor;
            FOctetString = octetString;
            FRule = FindDispatchRule(descriptor, octetString);
        }
        return FRule;
    }

private:
    std::string_view FDescriptor;
    bool FOctetString = false;
    const TDispatchRule* FRule = nullptr;
};

// The value less its NUL octets; an octet string (or an Opaque, which carries
// one) that then does not read as text is shown as hexadecimal octets, its
// NULs included.
std::string_view DefaultText(std::string_view value, int32_t type, std::string& text) {
    std::string_view shown = value;
    if (value.find('\0') != std::string_view::npos) {
        text.clear();
        std::ranges::remove_copy(value, std::back_inserter(text), '\0');
        shown = text;
    }
    if ((type != TagOctetString && type != TagOpaque) || IsReadableText(shown)) return shown;
    return text = FormatHexOctets(value);
}

// The value as the dispatch shows it, in text.
std::string_view ValueText(const TRowName& name, std::string_view value, int32_t type,
                           const TOIDList& list, TColumnRule& columnRule, std::string& text) {
    if (IsExceptionTag(type)) return {}; // no value to decode, whatever the object's rule
    if (type == TagOid) return text = LookupOID(value, list, true);
    const TDispatchRule* rule = columnRule.Find(name, type == TagOctetString);
    if (rule == nullptr) return DefaultText(value, type, text);
    if (rule->Decode != nullptr) return text = rule->Decode(TextToIntegerOrRaise(value));
    return text = rule->Render(value);
}

} // namespace

void AddReplyRows(const TSnmpMessage& reply, const TOIDList& oidList, TResultRows& rows) {
    const int count = reply.BindingCount();
    rows.Reserve(rows.size() + static_cast<size_t>(std::max(count, 0)));
    TColumnRule columnRule;
    std::string valueText;
    for (int i = 0; i < count; ++i) {
        const std::string& oid = reply.BindingOID(i);
        const int32_t type = reply.BindingType(i);
        const TRowName name = NameObject(oid, oidList);
        const std::string typeName = GetValueTypeName(type);
        TResultRows::TTextParts texts[] = {name.Caption, name.Name, {oid}, {typeName}, {}};
        try {
            texts[4].First =
                ValueText(name, reply.BindingValue(i), type, oidList, columnRule, valueText);
        } catch (...) {
            // The row stays as far as it got: without its value.
            rows.AddRow(texts, 4);
            throw;
        }
        rows.AddRow(texts, 5);
    }
}
