// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a table for the Table View, without a window: every column of the
// entry at once, with multi-binding GetBulk in versions 2c and 3 (the bulk
// size learnt as a bulk Walk learns it: TBulkSize) and GetNext in version 1.
// Each column ends where the agent leaves it; rows are handed on in index
// order as soon as every column still running has gone past them. As in a
// Walk, the next request goes out before the rows of a reply are built.
//
//   TTableTarget target = FindTable(oid, oidList);   // the caller's catalog
//   if (!target.Table) show(target.NotATable);        // "ifDescr.1 is not a table"
//   TTableReader reader(client, oidList, observer);
//   reader.Open(community, host, TSnmpVersion::V2c);
//   reader.SetOptions(options);                       // the Query Options
//   TTableGrid grid;
//   reader.Run(*target.Table, grid);                  // on a worker thread
//   // reader.RequestStop() from any thread ends it at once

#include "app/QueryLink.h"
#include "app/TableCellText.h"
#include "app/TableGrid.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TOIDList;
class TObjectCatalog;
class TSnmpClient;

// What the caller knows of the table, from the built-in list or a loaded
// module.
struct TTableRequest {
    std::string Name;     // for the status texts: "ifTable"
    std::string TableOid; // dotted: "1.3.6.1.2.1.2.2"; its entry is TableOid.1
    // The column objects the catalog knows, in arc order; when empty, the
    // reader asks the agent which columns the entry has.
    std::vector<TTableColumn> Columns;
    // The entry's INDEX; empty shows the dotted suffix.
    std::vector<TIndexPart> Index;
    // The tables whose entries AUGMENT this one, dotted, as the loaded
    // modules tell them: what the window offers to show beside it.
    std::vector<std::string> AugmentedBy;
};

struct TTableTarget {
    std::optional<TTableRequest> Table;
    std::string NotATable; // when Table is empty: "ifDescr.1 is not a table"
};

// The table a dotted OID names by the built-in list: a table (its name ends
// in "Table"), its entry ("Entry", the table's arc 1), or a column of the
// entry; the known columns are the list's objects right under the entry.
TTableTarget FindTable(const std::string& oid, const TOIDList& oidList);

struct TTableProgress {
    std::string Name;
    std::string Host;
    size_t Rows = 0;
    std::chrono::steady_clock::duration Elapsed{};
    TQueryEnd End = TQueryEnd::Running; // NothingUnder: the table has no rows
    int32_t TimeoutMs = 0;
    int32_t ErrorStatus = 0;
    int32_t ErrorIndex = 0;
    std::string ErrorOid;
    std::string NotForwardOid; // a column the agent did not take forward
    int32_t BulkLoweredTo = 0; // as in a Walk: the count since tooBig or a timeout lowered it
};

// The status bar's text, in the driver's words counted in rows:
// "Reading ifTable on 127.0.0.1: 12 rows, 0.3 s", "12 rows in 0.3 s",
// "No entries", "Stopped after 12 rows", "No answer from 127.0.0.1 within 5 s".
std::string TableStatusText(const TTableProgress& progress);

// Every hook is called on the thread that runs the read.
class TTableObserver {
public:
    virtual ~TTableObserver();
    // These rows were appended to the grid, in index order; they are final.
    virtual void RowsAdded(std::span<const TTableRow> rows);
    // At least every TQueryDriver::ProgressInterval while the read runs.
    virtual void Progress(const TTableProgress& progress);
    // Once, when the read ends, also when a failure ends it.
    virtual void Finished(const TTableProgress& progress);
};

class TTableReader {
public:
    TTableReader(TSnmpClient& client, const TObjectCatalog& catalog, TTableObserver& observer);
    ~TTableReader(); // closes the client's socket (the link does)
    TTableReader(const TTableReader&) = delete;
    TTableReader& operator=(const TTableReader&) = delete;

    void Open(const std::string& community, const std::string& host,
              TSnmpVersion version = TSnmpVersion::V1);
    // Version 3, as the query driver opens it: the credentials are copied
    // for the reader, their passphrases wiped when it goes.
    void Open(const TUsmCredentials& credentials, const std::string& host);
    // The wait, the retries and the bulk size; without it the client's wait,
    // no retries and the automatic bulk size hold.
    void SetOptions(const TQueryOptions& options) { FLink.SetOptions(options); }

    // Reads the table into grid (replaced); true when the agent answered at
    // least once. A failure (a value that cannot be decoded) ends the read and
    // goes on to the caller with the rows so far in grid.
    bool Run(const TTableRequest& table, TTableGrid& grid);

    // Safe from the hooks and from any thread: the wait in progress ends.
    void RequestStop() { FLink.RequestStop(); }
    const TTableProgress& Progress() const { return FProgress; }

private:
    struct TColumnRead;
    std::vector<TTableColumn> AskColumns(const std::string& entry);
    void ReadColumns(std::vector<TColumnRead>& columns);
    bool TakeReply(std::vector<TColumnRead>& columns, const std::vector<size_t>& active);
    // The cells of the reply taken last go to their rows, and the rows every
    // column has passed are handed on: while the agent works on the next
    // request, or once the read is over.
    void BuildTakenRows();
    void HandOnFinalRows(const std::vector<TColumnRead>& columns, TTableGrid& grid, bool all);
    bool Exchange(TBulkSize* bulk = nullptr);
    void Finish(TQueryEnd end);
    void Ask(const std::vector<std::string>& oids, int32_t repetitions);

    TSnmpClient& FClient;
    const TObjectCatalog& FCatalog;
    TTableObserver& FObserver;
    TQueryLink FLink;
    bool FAnswered = false;
    TTableProgress FProgress;
    // The reply taken last, the grid column and suffix of each binding kept
    // in it, and what its rows go to (set by Run).
    std::unique_ptr<TSnmpMessage> FTaken;
    struct TTakenCell {
        size_t Column = 0;
        size_t First = 0, Arcs = 0; // its suffix in FTakenArcs
    };
    std::vector<TTakenCell> FTakenCells;
    std::vector<uint32_t> FTakenArcs; // every kept binding's suffix, one after another
    std::span<const uint32_t> SuffixOf(const TTakenCell& cell) const {
        return std::span<const uint32_t>(FTakenArcs).subspan(cell.First, cell.Arcs);
    }
    bool FRowsToBuild = false;
    const std::vector<TColumnRead>* FColumns = nullptr;
    TTableGrid* FGrid = nullptr;
    std::unique_ptr<TTableCellText> FCellText; // for the grid's columns, set by Run
    // Rows some column has returned that a column still running may yet add
    // cells to, by suffix.
    struct TArcsLess {
        using is_transparent = void; // found by a suffix in FTakenArcs
        bool operator()(std::span<const uint32_t> a, std::span<const uint32_t> b) const {
            return std::ranges::lexicographical_compare(a, b);
        }
    };
    std::map<std::vector<uint32_t>, TTableRow, TArcsLess> FPending;
};
