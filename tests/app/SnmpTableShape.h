// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// snmptable's view of a table beside the Table View's grid: its output with
// -Ci -Cf '|' taken apart, and the grid's shape compared with it.

#include "app/TableGrid.h"
#include "support/Process.h"
#include "support/SnmpdProcess.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct TToolTable {
    std::vector<std::string> headers; // without "index"
    std::vector<std::vector<std::string>> rows; // index first
    std::string output;
};

// snmptable -Ci -Cf '|' of table on 127.0.0.1 with "tarnel", after options
// (the version, -M and -m).
inline TToolTable RunSnmpTable(const std::vector<std::string>& options, const std::string& table) {
    std::vector<std::string> argv = {FindProgram("snmptable"), "-c", "tarnel", "-Ci", "-Cf", "|",
                                     "-r", "0", "-t", "2"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("127.0.0.1");
    argv.push_back(table);
    TToolTable result;
    result.output = RunProgram(argv, NetSnmpEnvironment()).out;
    std::istringstream lines(result.output);
    std::string line;
    bool header = false;
    while (std::getline(lines, line)) {
        if (line.find('|') == std::string::npos) continue; // the title, "End of MIB"
        std::vector<std::string> fields;
        std::string field;
        std::istringstream split(line);
        while (std::getline(split, field, '|')) fields.push_back(field);
        if (!header) {
            header = true;
            result.headers.assign(fields.begin() + 1, fields.end());
        } else {
            fields.resize(result.headers.size() + 1);
            result.rows.push_back(fields);
        }
    }
    return result;
}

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
    std::vector<size_t> toolFilled;
    for (size_t c = 0; c < tool.headers.size(); ++c)
        if (std::any_of(tool.rows.begin(), tool.rows.end(), [&](const auto& r) { return r[c + 1] != "?"; }))
            toolFilled.push_back(c);
    std::vector<std::string> toolColumns, columns;
    for (size_t c : toolFilled) toolColumns.push_back(tool.headers[c]);
    for (size_t c : grid.FilledColumns()) columns.push_back(grid.Columns()[c].Header());
    EXPECT_EQ(columns, toolColumns) << tool.output;
    ASSERT_EQ(grid.Rows().size(), tool.rows.size()) << tool.output;
    for (size_t r = 0; r < tool.rows.size(); ++r) {
        const TTableRow& row = grid.Rows()[r];
        EXPECT_EQ(DottedArcs(row.Suffix), tool.rows[r][0]);
        std::string empties, toolEmpties;
        for (size_t k = 0; k < toolFilled.size(); ++k) {
            empties += row.Cells[grid.FilledColumns()[k]] ? '+' : '?';
            toolEmpties += tool.rows[r][toolFilled[k] + 1] == "?" ? '?' : '+';
        }
        EXPECT_EQ(empties, toolEmpties) << "row " << tool.rows[r][0];
    }
}

} // namespace testsupport
