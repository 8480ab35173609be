// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of a table's cells as the main list's row for each cell's OID
// shows its type and value. A read asks for the columns side by side, so
// each column keeps its own name and value rule: a cell is named by its
// column where no definition can lie between the two.

#include "app/TableGrid.h"
#include "mib/ObjectCatalog.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TTableCellText {
public:
    TTableCellText(const TObjectCatalog& catalog, size_t columns);

    // The cell of grid column column for the binding oid = column OID +
    // suffixArcs more arcs. A value the decoder gives up on raises, as it
    // does in the main list.
    TTableCell Cell(size_t column, const std::string& oid, size_t suffixArcs,
                    std::string_view value, int32_t type);

private:
    struct TColumn {
        explicit TColumn(const TObjectCatalog& catalog) : Renderer(catalog) {}
        // The name of its cells with a one-arc suffix, from the first of them.
        std::optional<TRowName> Name;
        TObjectCatalog::TValueRenderer Renderer;
    };
    const TObjectCatalog& FCatalog;
    std::vector<TColumn> FColumns;
    std::string FText;
};
