// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// snmptable's view of a table beside the Table View's grid: its output with
// -Ci -Cf '|' taken apart, and both reduced to their shapes (the columns that
// hold a value in some row, the rows by their dotted suffix, which cells are
// empty) so that they compare line by line. No gtest here: the benchmarks
// check the same shape before they time.

#include "app/TableGrid.h"
#include "support/Process.h"

#include <algorithm>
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

// The first line names the filled columns; then per row its dotted suffix
// and a '+' or '?' per filled column.
inline std::vector<std::string> ToolShape(const TToolTable& tool) {
    std::vector<size_t> filled;
    for (size_t c = 0; c < tool.headers.size(); ++c)
        if (std::any_of(tool.rows.begin(), tool.rows.end(), [&](const auto& r) { return r[c + 1] != "?"; }))
            filled.push_back(c);
    std::vector<std::string> lines(1);
    for (size_t c : filled) lines[0] += tool.headers[c] + "|";
    for (const auto& row : tool.rows) {
        std::string line = row[0] + "|";
        for (size_t c : filled) line += row[c + 1] == "?" ? '?' : '+';
        lines.push_back(line);
    }
    return lines;
}

inline std::vector<std::string> GridShape(const TTableGrid& grid) {
    const auto filled = grid.FilledColumns();
    std::vector<std::string> lines(1);
    for (size_t c : filled) lines[0] += grid.Columns()[c].Header() + "|";
    for (const TTableRow& row : grid.Rows()) {
        std::string line = DottedArcs(row.Suffix) + "|";
        for (size_t c : filled) line += row.Cells[c] ? '+' : '?';
        lines.push_back(line);
    }
    return lines;
}

} // namespace testsupport
