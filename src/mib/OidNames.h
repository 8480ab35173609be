// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names of the OID list read the other way round: from a descriptor, or a
// module and a descriptor, to the OID. The OID box takes "sysDescr.0",
// "ifTable" or "RFC1213-MIB::ifDescr" as well as dotted numbers.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class TOIDList;

// What turns a name into its OID: the index of one list, or a whole catalog.
class TObjectNames {
public:
    virtual ~TObjectNames();
    // The OID of a descriptor, letter case as defined; "Module::descriptor"
    // also requires the module to match. Empty when not defined.
    virtual std::optional<std::string> OIDOf(std::string_view name) const = 0;
};

class TOIDNameIndex final : public TObjectNames {
public:
    // Indexes every row of the list; a descriptor listed twice keeps its
    // first row, as a lookup of the OID would find it first.
    explicit TOIDNameIndex(const TOIDList& list);

    std::optional<std::string> OIDOf(std::string_view name) const override;

private:
    struct TEntry {
        std::string Module;
        std::string OID;
    };
    std::unordered_map<std::string, TEntry> FByDescriptor;
};

// True when the text holds only digits and dots, with a digit among them:
// such a text is an OID, not a name.
bool IsOIDText(std::string_view text);

// The OID that a typed text asks for: an OID text written plainly (without
// the leading dot of the absolute form, arcs without leading zeros);
// otherwise a listed name, optionally followed by numeric arcs (".0",
// ".3.1"), turned into the name's OID followed by those arcs. Empty when the
// text is neither, or when an arc is empty or past 4294967295.
std::optional<std::string> ResolveObjectName(std::string_view text, const TObjectNames& names);
