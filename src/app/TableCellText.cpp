// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TableCellText.h"

#include "mib/ValueFormat.h"

TTableCellText::TTableCellText(const TObjectCatalog& catalog, size_t columns) : FCatalog(catalog) {
    FColumns.reserve(columns);
    for (size_t i = 0; i < columns; ++i) FColumns.emplace_back(catalog);
}

TTableCell TTableCellText::Cell(size_t column, const std::string& oid, size_t suffixArcs,
                                std::string_view value, int32_t type) {
    TColumn& at = FColumns.at(column);
    // With a one-arc suffix every proper prefix of the cell's OID is the
    // column's OID or above it, so all its cells share the deepest definition
    // that names them. The arcs after that definition are digits, which the
    // rendering does not look at, and the name keeps no view of this OID.
    // Longer suffixes could hold a definition of their own and are named
    // one by one.
    TRowName own;
    const TRowName* name = &own;
    if (suffixArcs == 1) {
        if (!at.Name) {
            at.Name = FCatalog.NameOf(oid);
            at.Name->Caption = {};
            at.Name->Name.Second = {};
        }
        name = &*at.Name;
    } else {
        own = FCatalog.NameOf(oid);
    }
    return {GetValueTypeName(type), std::string(at.Renderer.Render(*name, value, type, FText))};
}
