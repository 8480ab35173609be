// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loaded MIB modules as a source of the object catalog, behind the
// built-in list: rows take their MIB and Name from a loaded module where its
// definition is deeper than the list's, and its values are rendered by that
// definition (enumerations, units, DISPLAY-HINTs).

#include "mib/LoadedModules.h"
#include "mib/ObjectCatalog.h"

#include <memory>

class TLoadedObjectSource final : public TObjectSource {
public:
    explicit TLoadedObjectSource(std::shared_ptr<const TLoadedModules> modules);

    TListedParent ParentOf(std::string_view oid) const override;
    std::string_view DefinitionAt(std::string_view oid) const override;
    std::optional<std::string> OIDOf(std::string_view name) const override;
    bool RendersValues() const override { return true; }
    std::optional<std::string> ValueText(std::string_view descriptor, std::string_view value,
                                         int32_t type) const override;

    const TLoadedModules& Modules() const { return *FModules; }

private:
    std::string_view DefinitionOf(size_t index) const;

    std::shared_ptr<const TLoadedModules> FModules;
    // Every object's "Module|label", one after another, so a descriptor
    // handed out leads back to its object by where it lies.
    std::string FTexts;
    std::vector<size_t> FStarts;
};

// The built-in list with the loaded modules behind it.
std::shared_ptr<const TObjectCatalog> CatalogWithModules(std::shared_ptr<const TLoadedModules> modules);
