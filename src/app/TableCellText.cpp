// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TableCellText.h"

#include "mib/ValueFormat.h"

TTableCellText::TTableCellText(const TObjectCatalog& catalog, size_t columns) {
    FColumns.reserve(columns);
    for (size_t i = 0; i < columns; ++i) FColumns.emplace_back(catalog);
}

TTableCell TTableCellText::Cell(size_t column, const std::string& oid, std::string_view value,
                                int32_t type) {
    // at() raises std::out_of_range for a column past the constructor's count.
    TColumn& at = FColumns.at(column);
    // The text becomes the cell's own string, because the next cell passes the same FText to
    // Render.
    return {GetValueTypeName(type),
            std::string(at.Renderer.Render(at.Namer.NameOf(oid), value, type, FText))};
}
