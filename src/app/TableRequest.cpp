// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TableRequest.h"

#include "mib/LoadedObjectSource.h"
#include "mib/ObjectCatalog.h"
#include "mib/OidList.h"

#include <algorithm>

namespace {

// The catalog's own built-in list; a catalog without one gets a list of
// its own, built once.
const TOIDList& BuiltInListOf(const TObjectCatalog& catalog) {
    for (const auto& source : catalog.Sources())
        if (const auto* builtIn = dynamic_cast<const TBuiltInObjects*>(source.get()))
            return builtIn->List();
    static const TOIDList list = BuildOIDList();
    return list;
}

const TLoadedModules* LoadedModulesOf(const TObjectCatalog& catalog) {
    for (const auto& source : catalog.Sources())
        if (const auto* loaded = dynamic_cast<const TLoadedObjectSource*>(source.get()))
            return &loaded->Modules();
    return nullptr;
}

// "IF-MIB::ifEntry" and "ifEntry" name the same object.
std::string_view Label(std::string_view name) {
    const size_t colons = name.rfind("::");
    return colons == std::string_view::npos ? name : name.substr(colons + 2);
}

const TMibObject* ObjectAt(const TLoadedModules& modules, const std::vector<uint32_t>& arcs) {
    const TLoadedModules::TMatch match = modules.Find(arcs);
    return match.Object && match.Depth == arcs.size() ? match.Object : nullptr;
}

const TMibObject* ObjectNamed(const TLoadedModules& modules, std::string_view name) {
    const std::optional<std::string> oid = modules.Resolve(name);
    if (!oid) return nullptr;
    const auto arcs = ParseOidArcs(*oid);
    return arcs ? ObjectAt(modules, *arcs) : nullptr;
}

bool IsIntegerSyntax(TMibSyntax syntax) {
    switch (syntax) {
    case TMibSyntax::Integer:
    case TMibSyntax::Integer32:
    case TMibSyntax::Unsigned32:
    case TMibSyntax::UInteger:
    case TMibSyntax::Gauge:
    case TMibSyntax::Counter:
    case TMibSyntax::TimeTicks: return true;
    default: return false;
    }
}

// How an index object sits in the suffix, by its syntax and convention;
// nullopt for a syntax an index cannot have.
std::optional<TIndexPart> IndexPartOf(const TMibObject& object, bool implied) {
    TIndexPart part;
    part.Name = std::string(object.Label);
    if (object.Convention == "InetAddressType" && IsIntegerSyntax(object.Syntax)) {
        part.Kind = TIndexKind::InetAddressType;
    } else if (object.Convention == "InetAddress" && object.Syntax == TMibSyntax::OctetString) {
        part.Kind = implied ? TIndexKind::ImpliedInetAddress : TIndexKind::InetAddress;
    } else if (IsIntegerSyntax(object.Syntax)) {
        part.Kind = TIndexKind::Integer;
    } else if (object.Syntax == TMibSyntax::IpAddress || object.Syntax == TMibSyntax::NetAddress) {
        part.Kind = TIndexKind::IpAddress;
    } else if (object.Syntax == TMibSyntax::OctetString) {
        part.Hint = std::string(object.Hint);
        // A string of one fixed size carries no length arc.
        const bool fixed = object.Ranges.size() == 1 &&
                           object.Ranges.front().Low == object.Ranges.front().High &&
                           object.Ranges.front().Low >= 0;
        if (implied) {
            part.Kind = TIndexKind::ImpliedString;
        } else if (fixed) {
            part.Kind = TIndexKind::FixedString;
            part.FixedLength = static_cast<size_t>(object.Ranges.front().Low);
        } else {
            part.Kind = TIndexKind::VariableString;
        }
    } else if (object.Syntax == TMibSyntax::ObjectId) {
        part.Kind = implied ? TIndexKind::ImpliedObjectId : TIndexKind::ObjectId;
    } else {
        return std::nullopt;
    }
    return part;
}

// The entry's INDEX as parts; an AUGMENTS entry has its base's. Empty when
// the module gives none, or names an object it does not define: the index
// is then shown as the dotted suffix.
std::vector<TIndexPart> IndexOf(const TLoadedModules& modules, const TMibObject& entry) {
    const TMibObject* indexed = &entry;
    if (indexed->Indexes.empty() && !indexed->Augments.empty())
        indexed = ObjectNamed(modules, indexed->Augments);
    std::vector<TIndexPart> parts;
    if (!indexed) return parts;
    for (const TMibIndex& index : indexed->Indexes) {
        const TMibObject* object = ObjectNamed(modules, index.Name);
        std::optional<TIndexPart> part = object ? IndexPartOf(*object, index.Implied) : std::nullopt;
        if (!part) return {};
        parts.push_back(std::move(*part));
    }
    return parts;
}

// The table a loaded module defines at oid (a table, its entry or one of
// its columns), with its columns, INDEX and the tables that AUGMENT it;
// nullopt when no loaded table is there.
std::optional<TTableRequest> LoadedTable(const std::string& oid, const TLoadedModules& modules) {
    const auto arcs = ParseOidArcs(oid);
    if (!arcs) return std::nullopt;
    const TMibObject* object = ObjectAt(modules, *arcs);
    if (!object) return std::nullopt;
    std::vector<uint32_t> tableArcs = *arcs;
    if (object->Kind == TMibNodeKind::Row)
        tableArcs.pop_back();
    else if (object->Kind == TMibNodeKind::Column && tableArcs.size() >= 2)
        tableArcs.resize(tableArcs.size() - 2);
    else if (object->Kind != TMibNodeKind::Table)
        return std::nullopt;
    const TMibObject* table = ObjectAt(modules, tableArcs);
    std::vector<uint32_t> entryArcs = tableArcs;
    entryArcs.push_back(1);
    const TMibObject* entry = ObjectAt(modules, entryArcs);
    if (!table || table->Kind != TMibNodeKind::Table || !entry || entry->Kind != TMibNodeKind::Row)
        return std::nullopt;

    TTableRequest request;
    request.TableOid = FormatOidArcs(tableArcs, tableArcs.size());
    request.Name = std::string(table->Label);
    // Objects are in OID order: the entry's columns follow it.
    const std::vector<TMibObject>& objects = modules.Catalog().Objects;
    for (auto at = objects.begin() + (entry - objects.data()) + 1; at != objects.end(); ++at) {
        if (at->Arcs.size() <= entryArcs.size() ||
            !std::equal(entryArcs.begin(), entryArcs.end(), at->Arcs.begin()))
            break;
        if (at->Arcs.size() == entryArcs.size() + 1 && at->Kind == TMibNodeKind::Column)
            request.Columns.push_back({at->Arcs.back(), std::string(at->Label), {}});
    }
    request.Index = IndexOf(modules, *entry);
    for (const TMibObject& other : objects)
        if (other.Kind == TMibNodeKind::Row && !other.Augments.empty() &&
            Label(other.Augments) == entry->Label && other.Arcs.size() >= 2)
            request.AugmentedBy.push_back(FormatOidArcs(other.Arcs, other.Arcs.size() - 1));
    return request;
}

} // namespace

TTableTarget TableTargetFor(const std::string& oid, const TObjectCatalog& catalog) {
    // A loaded module tells the columns, the INDEX and AUGMENTS; the
    // built-in list knows tables, entries and columns by name only.
    const TLoadedModules* modules = LoadedModulesOf(catalog);
    if (modules)
        if (std::optional<TTableRequest> table = LoadedTable(oid, *modules)) {
            TTableTarget target;
            target.Table = std::move(table);
            return target;
        }
    TTableTarget target = FindTable(oid, BuiltInListOf(catalog));
    if (!target.Table && modules) {
        // Named as the main list names the OID, by the loaded modules too.
        // An object defined at the OID itself goes by its descriptor.
        std::string shown = catalog.DescriptorOrOID(oid);
        if (shown == oid) {
            const TRowName name = catalog.NameOf(oid);
            if (!name.Name.First.empty()) shown = std::string(name.Name.First) + std::string(name.Name.Second);
        }
        if (shown != oid) target.NotATable = shown + " is not a table";
    }
    return target;
}

TTableRequest BesideRequestFor(const std::string& oid, const TObjectCatalog& catalog) {
    TTableTarget target = TableTargetFor(oid, catalog);
    if (target.Table) return std::move(*target.Table);
    TTableRequest request;
    request.TableOid = oid;
    request.Name = catalog.DescriptorOrOID(oid);
    return request;
}
