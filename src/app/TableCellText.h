// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of a table's cells as the main list's row for each cell's OID
// shows its type and value. A read asks for the columns side by side, so
// each column keeps its own namer and value rule: the cells of a column with
// a one-arc index share their parent, and its definition is found once.

#include "app/TableGrid.h"
#include "mib/ObjectCatalog.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TTableCellText {
public:
    TTableCellText(const TObjectCatalog& catalog, size_t columns);

    // The cell of grid column column for the binding oid. A value the
    // decoder gives up on raises, as it does in the main list.
    TTableCell Cell(size_t column, const std::string& oid, std::string_view value, int32_t type);

private:
    struct TColumn {
        explicit TColumn(const TObjectCatalog& catalog) : Namer(catalog), Renderer(catalog) {}
        TObjectCatalog::TRowNamer Namer;
        TObjectCatalog::TValueRenderer Renderer;
    };
    std::vector<TColumn> FColumns;
    std::string FText;
};
