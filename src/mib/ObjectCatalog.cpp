// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/ObjectCatalog.h"

#include "core/BerTypes.h"
#include "core/TextInteger.h"
#include "mib/DisplayText.h"
#include "mib/EnumText.h"
#include "mib/NetworkEnums.h"
#include "mib/PrinterEnums.h"
#include "mib/ValueFormat.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <span>

using TOctetRenderer = std::string (*)(std::string_view);

enum class TNameTest { StartsWith, Contains };

// One way of showing a value, chosen by the object's name. Exactly one of
// Texts (the value read as a number first, then named by the table) and
// Render is set.
struct TDispatchRule {
    TNameTest Test;
    std::string_view Key;
    bool OctetStringOnly;
    std::span<const TEnumText> Texts;
    TOctetRenderer Render;

    bool Matches(std::string_view name, bool octetString) const {
        if (OctetStringOnly && !octetString) return false;
        return Test == TNameTest::StartsWith ? name.starts_with(Key)
                                             : name.find(Key) != std::string_view::npos;
    }
};

namespace {

// A date of another length than DateAndTime allows is still shown, as octets,
// so that one odd value does not end a Walk.
std::string FormatDateOrHexOctets(std::string_view octets) {
    if (octets.size() == 8 || octets.size() == 11) return FormatDateAndTime(octets);
    return FormatHexOctets(octets);
}

constexpr TDispatchRule StartsWith(std::string_view key, std::span<const TEnumText> texts) {
    return {TNameTest::StartsWith, key, false, texts, nullptr};
}

constexpr TDispatchRule StartsWith(std::string_view key, TOctetRenderer render) {
    return {TNameTest::StartsWith, key, false, {}, render};
}

constexpr TDispatchRule ContainsInOctetString(std::string_view key, TOctetRenderer render) {
    return {TNameTest::Contains, key, true, {}, render};
}

// First match wins; the order matters where keys overlap.
constexpr TDispatchRule DispatchRules[] = {
    StartsWith("ifType", IfTypeTexts),
    StartsWith("ipRouteProto", IpRouteProtoTexts),
    StartsWith("ipForwarding", IpForwardingTexts),
    StartsWith("ipRouteType", IpRouteTypeTexts),
    StartsWith("tcpRtoAlgorithm", TcpRtoAlgorithmTexts),
    StartsWith("snmpEnableAuthenTraps", SnmpEnableAuthenTrapsTexts),
    StartsWith("hrPartitionID", FormatHexOctets),
    ContainsInOctetString("PhysAddress", FormatHexOctets),
    ContainsInOctetString("Date", FormatDateOrHexOctets),
    ContainsInOctetString("comType", FormatHexOctets),
    StartsWith("igmpInterfaceVersion", IgmpInterfaceVersionTexts),
    StartsWith("prtGeneralReset", PrtGeneralResetTexts),
    StartsWith("prtCoverStatus", PrtCoverStatusTexts),
    StartsWith("prtInputType", PrtInputTypeTexts),
    StartsWith("prtInputDimUnit", PrtMediaUnitTexts),
    StartsWith("prtInputCapacityUnit", PrtCapacityUnitTexts),
    StartsWith("prtInputSecurity", PresentOnOffTexts),
    StartsWith("prtOutputType", PrtOutputTypeTexts),
    StartsWith("prtOutputCapacityUnit", PrtCapacityUnitTexts),
    StartsWith("prtOutputSecurity", PresentOnOffTexts),
    StartsWith("prtOutputDimUnit", PrtMediaUnitTexts),
    StartsWith("prtOutputStackingOrder", PrtOutputStackingOrderTexts),
    StartsWith("prtOutputPageDeliveryOrientation", PrtOutputPageDeliveryOrientationTexts),
    StartsWith("prtMarkerAddressabilityUnit", PrtMarkerAddressabilityUnitTexts),
    StartsWith("prtMarkerSuppliesClass", PrtMarkerSuppliesClassTexts),
    StartsWith("prtMarkerSuppliesType", PrtMarkerSuppliesTypeTexts),
    StartsWith("prtMarkerSuppliesSupplyUnit", PrtMarkerSuppliesSupplyUnitTexts),
    StartsWith("prtMarkerColorantRole", PrtMarkerColorantRoleTexts),
    StartsWith("prtMediaPathMaxSpeedPrintUnit", PrtMediaPathMaxSpeedPrintUnitTexts),
    StartsWith("prtMediaPathMediaSizeUnit", PrtMediaUnitTexts),
    StartsWith("prtMediaPathType", PrtMediaPathTypeTexts),
    StartsWith("prtChannelType", PrtChannelTypeTexts),
    StartsWith("prtChannelState", PrtChannelStateTexts),
    StartsWith("prtInterpreterLangFamily", PrtInterpreterLangFamilyTexts),
    StartsWith("prtInterpreterDefaultOrientation", PrtPrintOrientationTexts),
    StartsWith("prtInterpreterTwoWay", PrtInterpreterTwoWayTexts),
    StartsWith("prtConsoleColor", PrtConsoleColorTexts),
    StartsWith("prtAlertSeverityLevel", PrtAlertSeverityLevelTexts),
    StartsWith("prtAlertTrainingLevel", PrtAlertTrainingLevelTexts),
    StartsWith("prtAlertGroup", PrtAlertGroupTexts),
    StartsWith("prtAlertCode", PrtAlertCodeTexts),
    StartsWith("svSecurityMode", SvSecurityModeTexts),
    StartsWith("svSvcInstalledState", SvSvcInstalledStateTexts),
    StartsWith("svSvcOperatingState", SvSvcOperatingStateTexts),
    StartsWith("svSvcCanBeUninstalled", SvSvcCanBeUninstalledTexts),
    StartsWith("svSvcCanBePaused", SvSvcCanBePausedTexts),
    StartsWith("svSesClientType", SvSesClientTypeTexts),
    StartsWith("useStatus", UseStatusTexts),
};

const TDispatchRule* FindDispatchRule(std::string_view name, bool octetString) {
    const auto found = std::ranges::find_if(
        DispatchRules, [&](const TDispatchRule& rule) { return rule.Matches(name, octetString); });
    return found == std::end(DispatchRules) ? nullptr : found;
}

bool PlainArcs(std::string_view arcs) {
    return std::ranges::all_of(arcs, [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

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

} // namespace

TBuiltInObjects::TBuiltInObjects(TOIDList list) : FList(std::move(list)), FNames(FList) {}

TListedParent TBuiltInObjects::ParentOf(std::string_view oid) const {
    return FindListedParent(oid, FList);
}

std::string_view TBuiltInObjects::DefinitionAt(std::string_view oid) const {
    return FList.Value(oid);
}

std::optional<std::string> TBuiltInObjects::OIDOf(std::string_view name) const {
    return FNames.OIDOf(name);
}

TObjectCatalog::TObjectCatalog(std::vector<std::shared_ptr<const TObjectSource>> sources)
    : FSources(std::move(sources)) {}

TObjectCatalog::TObjectCatalog(TOIDList builtIn)
    : FSources{std::make_shared<const TBuiltInObjects>(std::move(builtIn))} {}

std::shared_ptr<const TObjectCatalog> TObjectCatalog::BuiltIn() {
    static const std::shared_ptr<const TObjectCatalog> catalog =
        std::make_shared<const TObjectCatalog>(BuildOIDList());
    return catalog;
}

TListedParent TObjectCatalog::ParentOf(std::string_view oid, const TObjectSource*& from) const {
    TListedParent parent;
    from = nullptr;
    for (const auto& source : FSources) {
        const TListedParent found = source->ParentOf(oid);
        // Deeper is a longer prefix; an equal one keeps the earlier source's.
        if (!found.Value.empty() && (parent.Value.empty() || found.Dot > parent.Dot)) {
            parent = found;
            from = source.get();
        }
    }
    return parent;
}

TRowName TObjectCatalog::NameUnder(std::string_view oid, const TListedParent& parent,
                                   const TObjectSource* from) {
    if (parent.Value.empty()) return {};
    const std::string_view value = parent.Value, arcs = oid.substr(parent.Dot);
    if (const size_t bar = value.find('|'); bar != std::string_view::npos)
        return {{value.substr(0, bar)}, {value.substr(bar + 1), arcs}, true, from};
    if (const size_t bar = arcs.find('|'); bar != std::string_view::npos)
        return {{value, arcs.substr(0, bar)}, {arcs.substr(bar + 1)}};
    return {};
}

TRowName TObjectCatalog::NameOf(std::string_view oid) const {
    const TObjectSource* from = nullptr;
    const TListedParent parent = ParentOf(oid, from);
    return NameUnder(oid, parent, from);
}

TRowName TObjectCatalog::TRowNamer::NameOf(std::string_view oid) {
    const size_t lastDot = oid.rfind('.');
    if (lastDot == std::string_view::npos) return FCatalog.NameOf(oid);
    const std::string_view parentArcs = oid.substr(0, lastDot);
    if (!FNamed || parentArcs != FParentArcs) {
        FParent = FCatalog.ParentOf(oid, FFrom);
        FParentArcs.assign(parentArcs);
        FNamed = true;
    }
    return NameUnder(oid, FParent, FFrom);
}

std::string TObjectCatalog::DescriptorOrOID(std::string_view oid) const {
    return DescriptorOrOIDOf(oid, false);
}

std::string TObjectCatalog::BuiltInDescriptorOrOID(std::string_view oid) const {
    return DescriptorOrOIDOf(oid, true);
}

std::string TObjectCatalog::DescriptorOrOIDOf(std::string_view oid, bool builtInOnly) const {
    std::string_view text;
    for (const auto& source : FSources) {
        if (builtInOnly && source->RendersValues()) continue;
        if (text = source->DefinitionAt(oid); !text.empty()) break;
    }
    if (text.empty()) text = oid;
    const size_t bar = text.find('|');
    return std::string(bar == std::string_view::npos ? text : text.substr(bar + 1));
}

std::optional<std::string> TObjectCatalog::OIDOf(std::string_view name) const {
    for (const auto& source : FSources)
        if (std::optional<std::string> oid = source->OIDOf(name)) return oid;
    return std::nullopt;
}

// As no key holds a digit or a dot, plain arcs after a descriptor never change
// which rule matches, so a column's rule is found once. Objects are told apart
// by the address of their descriptor, which does not change while the catalog
// lives.
const TDispatchRule* TObjectCatalog::TValueRenderer::RuleOf(const TRowName& name,
                                                            bool octetString) {
    const std::string_view descriptor = name.Name.First;
    if (!name.FromDescriptor || !PlainArcs(name.Name.Second)) {
        // A run of rows no source names (an agent's own subtree) all have the
        // empty name: the rules are tried once for the run.
        FJoinedScratch.assign(descriptor).append(name.Name.Second);
        if (!FJoinedKnown || FJoinedScratch != FJoined || octetString != FJoinedOctetString) {
            std::swap(FJoined, FJoinedScratch);
            FJoinedOctetString = octetString;
            FJoinedRule = FindDispatchRule(FJoined, octetString);
            FJoinedKnown = true;
        }
        return FJoinedRule;
    }
    if (descriptor.data() != FDescriptor.data() || octetString != FOctetString) {
        FDescriptor = descriptor;
        FOctetString = octetString;
        FRule = FindDispatchRule(descriptor, octetString);
    }
    return FRule;
}

std::string_view TObjectCatalog::TValueRenderer::Render(const TRowName& name,
                                                        std::string_view value, int32_t type,
                                                        std::string& text) {
    if (IsExceptionTag(type)) return {}; // no value to decode, whatever the object's rule
    // A row a source that renders values names may name its value by any
    // source; the built-in list's rows name theirs as they always did.
    const bool loaded = name.Source && name.Source->RendersValues() && name.FromDescriptor;
    if (type == TagOid) return text = loaded ? FCatalog.DescriptorOrOID(value) : FCatalog.BuiltInDescriptorOrOID(value);
    // An object a loaded module names is shown by its definition alone: the
    // built-in decoders go by names, which mean other things there.
    if (loaded) {
        if (PlainArcs(name.Name.Second))
            if (std::optional<std::string> own = name.Source->ValueText(name.Name.First, value, type))
                return text = std::move(*own);
        return DefaultText(value, type, text);
    }
    const TDispatchRule* rule = RuleOf(name, type == TagOctetString);
    if (rule == nullptr) return DefaultText(value, type, text);
    if (rule->Render == nullptr)
        return text = EnumTextOrNumber(rule->Texts, TextToIntegerOrRaise(value));
    return text = rule->Render(value);
}
