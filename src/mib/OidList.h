// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in directory of known objects: rows of an OID key (dotted decimal,
// no instance) and a value "Module|descriptor", kept in the order they were
// entered. Keys are unique and compared without regard to letter case.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TOIDListRow {
    std::string Key;
    std::string Value;
};

class TOIDList {
public:
    // Replaces the value of the row with this key in place, or appends a row.
    void SetValue(std::string_view key, std::string_view value);
    // Room for this many keys, so that filling the list does not grow it
    // step by step.
    void Reserve(size_t count);

    // The value under key, empty when no row has it. The view lives as long as
    // the list is unchanged.
    std::string_view Value(std::string_view key) const;

    size_t Count() const { return FRows.size(); }
    const TOIDListRow& Row(size_t index) const { return FRows.at(index); }

private:
    // Looks up a view without copying it into a string.
    struct TKeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    // The row of each key, indexed in upper case so that letter case does not
    // matter.
    size_t RowOf(std::string_view key) const;

    std::vector<TOIDListRow> FRows;
    std::unordered_map<std::string, size_t, TKeyHash, std::equal_to<>> FRowOfKey;
};

// The 754 known objects, in their fixed order.
TOIDList BuildOIDList();

// The listed object that names an OID: the longest proper prefix of the OID,
// in whole arcs, that the list holds.
struct TListedParent {
    std::string_view Value; // the prefix's "Module|descriptor"; empty when none is listed
    size_t Dot = std::string_view::npos; // where the arcs after the prefix start in the OID
};
TListedParent FindListedParent(std::string_view oid, const TOIDList& list);

// The descriptor of OID when it is listed, otherwise OID itself.
std::string DescriptorOrOID(std::string_view oid, const TOIDList& list);
