// SPDX-License-Identifier: GPL-3.0-or-later
// The Table View's read as a process of its own, for bench_table to time from
// the outside exactly as it times snmptable: the program started, the table
// found in the built-in list, the read run by the Table View window's command
// (a worker thread, news handed to the event loop), and every row printed as
// snmptable -Ci -Cf '|' prints it: the index, then the cells, "?" for none.
//
//   table-view HOST COMMUNITY OID [VERSION]     VERSION 1 (the default) or 2c

#include "app/TableCommand.h"
#include "app/TableRequest.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

namespace {

void PrintGrid(const TTableGrid& grid) {
    std::string out;
    const std::vector<size_t> filled = grid.FilledColumns();
    for (const TTableRow& row : grid.Rows()) {
        for (const std::string& part : row.Index)
            out += part + "|";
        for (size_t column : filled) {
            const std::optional<TTableCell>& cell = row.Cells[column];
            out += cell ? cell->Value : std::string("?");
            out += "|";
        }
        out += "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view versionText = argc == 5 ? argv[4] : "1";
    if ((argc != 4 && argc != 5) || (versionText != "1" && versionText != "2c")) {
        std::fprintf(stderr, "usage: table-view HOST COMMUNITY OID [1|2c]\n");
        return 2;
    }
    int status = 0;
    {
        QCoreApplication application(argc, argv);
        const auto catalog = TObjectCatalog::BuiltIn();
        TTableTarget target;
        try {
            // A name as the OID box takes it.
            target = TableTargetFor(RequestedOID(TQueryCommand::Get, argv[3], *catalog), *catalog);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "table-view: %s\n", failure.what());
            return 1;
        }
        if (!target.Table) {
            std::fprintf(stderr, "table-view: %s\n", target.NotATable.c_str());
            return 1;
        }
        TTableCommandRequest request;
        request.Table = std::move(*target.Table);
        request.Community = argv[2];
        request.Host = argv[1];
        request.Version = versionText == "2c" ? TSnmpVersion::V2c : TSnmpVersion::V1;
        TTableCommand read(std::move(request), catalog);
        QObject::connect(&read, &TTableCommand::Ended, &application,
                         [&status](const TTableOutcome& outcome) {
                             if (outcome.Failure || outcome.Progress.End != TQueryEnd::Listed)
                                 status = 1;
                             PrintGrid(outcome.Grid);
                             QCoreApplication::quit();
                         });
        read.Start();
        QCoreApplication::exec();
    }
    // The read's worker is joined; the shared catalog is left to the system,
    // which takes the memory back faster than its destructors would.
    std::_Exit(std::fflush(stdout) == 0 ? status : 1);
}
