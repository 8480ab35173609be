// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Table View's grid beside snmptable's output, for the tests.

#include "app/TableGrid.h"
#include "support/SnmpdProcess.h"
#include "support/TableShape.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testsupport {

// The grid as text: per row the index texts, then "?" for an empty cell or
// the value, in the filled columns only.
inline std::vector<std::string> GridLines(const TTableGrid& grid) {
    std::vector<std::string> lines;
    const auto filled = grid.FilledColumns();
    std::string header;
    for (const auto& h : grid.IndexHeaders()) header += h + "|";
    for (size_t c : filled) header += grid.Columns()[c].Header() + "|";
    lines.push_back(header);
    for (const TTableRow& row : grid.Rows()) {
        std::string line;
        for (const auto& text : row.Index) line += text + "|";
        for (size_t c : filled) line += (row.Cells[c] ? row.Cells[c]->Value : "?") + "|";
        lines.push_back(line);
    }
    return lines;
}

// The grid's shape against snmptable's: the columns holding a value in some
// row, the rows in order by their dotted suffix, the same cells empty.
inline void ExpectSameShape(const TTableGrid& grid, const TToolTable& tool) {
    EXPECT_EQ(GridShape(grid), ToolShape(tool)) << tool.output;
}

} // namespace testsupport
