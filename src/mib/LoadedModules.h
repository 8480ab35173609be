// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The objects of the loaded MIB modules, from a catalog file: the deepest
// definition of an OID, names to OIDs, and the details of an object as
// net-snmp's tools describe it. Plain C++; the window holds one and asks it
// beside the built-in list.

#include "mib/MibCatalogFile.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An OID as arcs, from dotted decimal text (a leading "." allowed); nullopt
// for anything else, an empty arc or an arc past 4294967295 included.
std::optional<std::vector<uint32_t>> ParseOidArcs(std::string_view dotted);
std::string FormatOidArcs(const std::vector<uint32_t>& arcs, size_t count);

class TLoadedModules {
public:
    TLoadedModules() = default;
    explicit TLoadedModules(TMibCatalog catalog);

    const TMibCatalog& Catalog() const { return FCatalog; }
    bool Empty() const { return FCatalog.Objects.empty(); }

    // The loaded object that is the longest prefix of arcs (the OID itself
    // included) and how many arcs it covers; nullptr and 0 when none is. The
    // caller compares Depth with the built-in list's: the deeper one names
    // the OID, the built-in list at equal depth.
    struct TMatch {
        const TMibObject* Object = nullptr;
        size_t Depth = 0;
    };
    TMatch Find(const std::vector<uint32_t>& arcs) const;

    const std::string& ModuleOf(const TMibObject& object) const { return FCatalog.Modules[object.Module]; }

    // The row's MIB and Name texts for an OID matched as above: the module,
    // and the label followed by the arcs past the match (".0", ".1.2").
    std::string NameWithInstance(const TMatch& match, const std::vector<uint32_t>& arcs) const;

    // "MODULE::name", "name" or either followed by ".instance" (dotted
    // decimal) as the OID's dotted text; nullopt when no loaded object has
    // that name. A name two modules define means the first one loaded.
    std::optional<std::string> Resolve(std::string_view text) const;

    // Every loaded name that begins with the prefix, in catalog order, for the
    // OID box's popup list; at most limit of them.
    std::vector<std::string> NamesStartingWith(std::string_view prefix, size_t limit) const;

    // The object's parent in the tree, nullptr for a root.
    const TMibObject* Parent(const TMibObject& object) const;

private:
    const TMibObject* ByArcs(const std::vector<uint32_t>& arcs, size_t count) const;
    const std::vector<uint32_t>& ByLabel() const;

    // Objects are in OID order, so an OID is found by binary search. Names
    // are found in the objects' numbers sorted by label (and, for one label,
    // in catalog order), made at the first look-up by name: a start that
    // only names rows never needs them. Copies share them.
    struct TLabelIndex {
        std::once_flag Made;
        std::vector<uint32_t> Sorted;
    };
    TMibCatalog FCatalog;
    std::shared_ptr<TLabelIndex> FLabels = std::make_shared<TLabelIndex>();
};

// The object as `snmptranslate -Td` shows it: MODULE::name, its clause lines
// (textual convention, SYNTAX with ranges and enumerations, DISPLAY-HINT,
// UNITS, MAX-ACCESS, STATUS, DESCRIPTION, INDEX, AUGMENTS, DEFVAL), and the
// line of its OID by its ancestors' names.
std::string DescribeLoadedObject(const TLoadedModules& modules, const TMibObject& object);
