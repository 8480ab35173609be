// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The object catalog: for an OID, the module and the name with instance that a
// row shows, and the rendering of its value. Its objects come from sources:
// the built-in list first, loaded MIB modules behind it. The deepest
// definition that names an OID wins; at equal depth the earlier source (the
// built-in list) wins. A catalog does not change once built, so commands on
// other threads may share it.

#include "core/ResultRow.h"
#include "mib/OidList.h"
#include "mib/OidNames.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What one source knows of the objects it defines; every view it hands out
// lives as long as the source.
class TObjectSource : public TObjectNames {
public:
    // The deepest object the source defines that is a proper prefix of oid,
    // in whole arcs.
    virtual TListedParent ParentOf(std::string_view oid) const = 0;
    // The "Module|descriptor" of the object defined at exactly oid; empty
    // when the source defines none there.
    virtual std::string_view DefinitionAt(std::string_view oid) const = 0;
    // True for a source that renders the values of the objects it names by
    // their own definitions (loaded modules), not by the built-in decoders.
    virtual bool RendersValues() const { return false; }
    // The value text of the object whose descriptor ParentOf handed out;
    // nullopt when its definition says nothing that applies, and the value
    // reads as plain text.
    virtual std::optional<std::string> ValueText(std::string_view /*descriptor*/,
                                                 std::string_view /*value*/,
                                                 int32_t /*type*/) const {
        return std::nullopt;
    }
};

// The built-in list with its name index, built once.
class TBuiltInObjects final : public TObjectSource {
public:
    explicit TBuiltInObjects(TOIDList list);
    TListedParent ParentOf(std::string_view oid) const override;
    std::string_view DefinitionAt(std::string_view oid) const override;
    std::optional<std::string> OIDOf(std::string_view name) const override;
    const TOIDList& List() const { return FList; }

private:
    TOIDList FList;
    TOIDNameIndex FNames;
};

// The texts of a row, up to two pieces each: module and descriptor come from
// the definition, the arcs after the defined prefix from the OID. The whole
// text "definition of the prefix" + "arcs" is split at its first "|" into
// caption and name; with no defined prefix both are empty.
struct TRowName {
    TResultRows::TTextParts Caption, Name;
    bool FromDescriptor = false; // Name is a descriptor of a source, then arcs
    const TObjectSource* Source = nullptr; // the source of the definition
};

struct TDispatchRule;

class TObjectCatalog final : public TObjectNames {
public:
    // Sources in their order at equal depth, the built-in list first.
    explicit TObjectCatalog(std::vector<std::shared_ptr<const TObjectSource>> sources);
    // A catalog of one list alone.
    explicit TObjectCatalog(TOIDList builtIn);

    // The catalog of the built-in list, built on first use and shared.
    static std::shared_ptr<const TObjectCatalog> BuiltIn();

    TRowName NameOf(std::string_view oid) const;
    // The descriptor of an OID value when an object is defined there,
    // otherwise the OID itself.
    std::string DescriptorOrOID(std::string_view oid) const;
    // The same from the sources shown by the built-in decoders alone.
    std::string BuiltInDescriptorOrOID(std::string_view oid) const;
    std::optional<std::string> OIDOf(std::string_view name) const override;
    // The sources in their order, for what needs more of a definition than a
    // name (a table's INDEX from a loaded module).
    const std::vector<std::shared_ptr<const TObjectSource>>& Sources() const { return FSources; }

    // Names the rows of a reply one after another. Every source finds an
    // OID's definition among its proper prefixes, so an OID under the same
    // arcs as the one before it (all but its last arc: a column's rows in a
    // Walk) has the same definition, and the sources are asked once for a
    // run of them. It lives no longer than its catalog.
    class TRowNamer {
    public:
        explicit TRowNamer(const TObjectCatalog& catalog) : FCatalog(catalog) {}
        TRowName NameOf(std::string_view oid);

    private:
        const TObjectCatalog& FCatalog;
        std::string FParentArcs; // the last OID named, less its last arc
        TListedParent FParent;
        const TObjectSource* FFrom = nullptr;
        bool FNamed = false;
    };

    // Renders the values of a reply's rows one after another. A Walk lists a
    // table column by column, so the renderer keeps the rule of the last
    // column seen; it lives no longer than its catalog.
    class TValueRenderer {
    public:
        explicit TValueRenderer(const TObjectCatalog& catalog) : FCatalog(catalog) {}
        // The value text of a row named name; text holds it when it is not
        // the value itself. A number rule raises the integer conversion's
        // error for a value that is no number.
        std::string_view Render(const TRowName& name, std::string_view value, int32_t type,
                                std::string& text);

    private:
        const TDispatchRule* RuleOf(const TRowName& name, bool octetString);

        const TObjectCatalog& FCatalog;
        std::string_view FDescriptor;
        bool FOctetString = false;
        const TDispatchRule* FRule = nullptr;
        // The same for a name that is no descriptor with plain arcs.
        std::string FJoined, FJoinedScratch;
        bool FJoinedOctetString = false, FJoinedKnown = false;
        const TDispatchRule* FJoinedRule = nullptr;
    };

private:
    // The deepest definition of a proper prefix of oid in any source, and
    // the row name it gives oid.
    TListedParent ParentOf(std::string_view oid, const TObjectSource*& from) const;
    static TRowName NameUnder(std::string_view oid, const TListedParent& parent,
                              const TObjectSource* from);
    std::string DescriptorOrOIDOf(std::string_view oid, bool builtInOnly) const;

    std::vector<std::shared_ptr<const TObjectSource>> FSources;
};
