// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TableRead.h"

#include "core/BerTypes.h"
#include "core/TextInteger.h"
#include "mib/ObjectCatalog.h"
#include "mib/OidList.h"
#include "mib/ValueFormat.h"
#include "snmp/ErrorStatus.h"
#include "snmp/SnmpClient.h"

#include <algorithm>

namespace {

bool BeginsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The descriptor of a "Module|descriptor" value.
std::string_view Descriptor(std::string_view value) {
    const size_t bar = value.find('|');
    return bar == std::string_view::npos ? value : value.substr(bar + 1);
}

std::string Parent(const std::string& oid) {
    const size_t dot = oid.rfind('.');
    return dot == std::string::npos ? std::string() : oid.substr(0, dot);
}

std::string CountText(size_t count, const char* one, const char* many) {
    return FormatThousands(count, ",") + (count == 1 ? one : many);
}

void ReplaceFirst(std::string& text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

} // namespace

TTableTarget FindTable(const std::string& oid, const TOIDList& oidList) {
    std::string table;
    const std::string_view name = Descriptor(oidList.Value(oid));
    if (EndsWith(name, "Table")) {
        table = oid;
    } else if (EndsWith(name, "Entry") && EndsWith(oid, ".1")) {
        table = Parent(oid);
    } else {
        const std::string parent = Parent(oid);
        const std::string_view parentName = Descriptor(oidList.Value(parent));
        if (!name.empty() && EndsWith(parentName, "Entry") && EndsWith(parent, ".1"))
            table = Parent(parent);
    }
    TTableTarget target;
    if (table.empty()) {
        // The listed prefix's name with the arcs after it, as a row names it.
        const TListedParent parent = FindListedParent(oid, oidList);
        const std::string named = parent.Value.empty() || parent.Dot == std::string::npos
                                      ? std::string(parent.Value)
                                      : std::string(parent.Value) + oid.substr(parent.Dot);
        const std::string shown = !name.empty() ? std::string(name)
                                  : !named.empty() ? std::string(Descriptor(named))
                                                   : oid;
        target.NotATable = shown + " is not a table";
        return target;
    }
    TTableRequest request;
    request.TableOid = table;
    request.Name = std::string(Descriptor(oidList.Value(table)));
    if (request.Name.empty()) request.Name = table;
    const std::string columnPrefix = table + ".1.";
    for (size_t i = 0; i < oidList.Count(); ++i) {
        const TOIDListRow& row = oidList.Row(i);
        if (!BeginsWith(row.Key, columnPrefix)) continue;
        const auto arc = ParseArcs(std::string_view(row.Key).substr(columnPrefix.size()));
        if (arc && arc->size() == 1)
            request.Columns.push_back({arc->front(), std::string(Descriptor(row.Value)), {}});
    }
    std::sort(request.Columns.begin(), request.Columns.end(),
              [](const TTableColumn& a, const TTableColumn& b) { return a.Arc < b.Arc; });
    target.Table = std::move(request);
    return target;
}

std::string TableStatusText(const TTableProgress& p) {
    if (p.End == TQueryEnd::NothingUnder) return "No entries";
    TQueryProgress walk;
    walk.Command = TQueryCommand::Walk;
    walk.Host = p.Host;
    walk.Oid = p.Name;
    walk.Objects = p.Rows;
    walk.Elapsed = p.Elapsed;
    walk.End = p.End;
    walk.TimeoutMs = p.TimeoutMs;
    walk.ErrorStatus = p.ErrorStatus;
    walk.ErrorIndex = p.ErrorIndex;
    walk.ErrorOid = p.ErrorOid;
    walk.NotForwardOid = p.NotForwardOid;
    walk.BulkLoweredTo = p.BulkLoweredTo;
    // The driver's wording, so both windows speak alike; a table counts rows.
    std::string text = StatusText(walk);
    ReplaceFirst(text, CountText(p.Rows, " object", " objects"), CountText(p.Rows, " row", " rows"));
    if (p.End == TQueryEnd::Running) ReplaceFirst(text, "Walking ", "Reading ");
    if (p.End == TQueryEnd::Failed) ReplaceFirst(text, "Walk failed", "Reading " + p.Name + " failed");
    return text;
}

TTableObserver::~TTableObserver() = default;
void TTableObserver::RowsAdded(std::span<const TTableRow>) {}
void TTableObserver::Progress(const TTableProgress&) {}
void TTableObserver::Finished(const TTableProgress&) {}

struct TTableReader::TColumnRead {
    size_t Column = 0;  // in the grid
    std::string Prefix; // "entry.N."
    std::string Asked;  // the OID the next request goes on from
    std::vector<uint32_t> Last; // the suffix of the last cell it returned
    bool Done = false;
};

TTableReader::TTableReader(TSnmpClient& client, const TObjectCatalog& catalog,
                           TTableObserver& observer)
    : FClient(client), FCatalog(catalog), FObserver(observer),
      FLink(
          client,
          [this](std::chrono::steady_clock::duration elapsed) {
              FProgress.Elapsed = elapsed;
              FObserver.Progress(FProgress);
          },
          [this] { BuildTakenRows(); }),
      FTaken(std::make_unique<TSnmpMessage>(&client)) {}

TTableReader::~TTableReader() = default;

void TTableReader::Open(const std::string& community, const std::string& host,
                        TSnmpVersion version) {
    FLink.Open(community, host, version);
}

void TTableReader::Open(const TUsmCredentials& credentials, const std::string& host) {
    FLink.Open(credentials, host);
}

bool TTableReader::Run(const TTableRequest& table, TTableGrid& grid) {
    FProgress = {};
    FProgress.Name = table.Name;
    FProgress.Host = FClient.Host;
    FProgress.TimeoutMs = FClient.ReceiveTimeout;
    FLink.Begin();
    FAnswered = false;
    FPending.clear();
    // Nothing of an earlier run is built into this one.
    FRowsToBuild = false;
    FGrid = &grid;
    try {
        const std::string entry = table.TableOid + ".1";
        std::vector<TTableColumn> columns = table.Columns;
        if (columns.empty()) columns = AskColumns(entry);
        for (TTableColumn& column : columns)
            column.Entry = entry;
        grid = TTableGrid(table.Index, columns);
        FCellText = std::make_unique<TTableCellText>(FCatalog, columns.size());
        std::vector<TColumnRead> reads;
        for (size_t i = 0; i < columns.size(); ++i) {
            const std::string column = entry + "." + std::to_string(columns[i].Arc);
            reads.push_back({i, column + ".", column, {}, false});
        }
        FColumns = &reads;
        if (FProgress.End == TQueryEnd::Running && !reads.empty()) ReadColumns(reads);
        BuildTakenRows();
        // What is still pending is final once the read has ended, however
        // it ended: the cells came from the agent.
        HandOnFinalRows(reads, grid, true);
    } catch (...) {
        Finish(TQueryEnd::Failed);
        throw;
    }
    TQueryEnd end = FProgress.End;
    if (end == TQueryEnd::Running) end = TQueryEnd::Listed;
    if (end == TQueryEnd::Listed && grid.Rows().empty()) end = TQueryEnd::NothingUnder;
    Finish(end);
    return FAnswered;
}

// Without a catalog the agent shows the columns: each GetNext from the arc
// after the last column found lands in the next column that has a row.
std::vector<TTableColumn> TTableReader::AskColumns(const std::string& entry) {
    std::vector<TTableColumn> columns;
    std::string asked = entry;
    for (;;) {
        Ask({asked}, 0);
        if (!Exchange()) {
            // Version 1 agents answer noSuchName past their last object.
            if (FProgress.End == TQueryEnd::ErrorStatus &&
                FProgress.ErrorStatus == ErrorStatusNoSuchName)
                FProgress.End = TQueryEnd::Running;
            break;
        }
        const TSnmpMessage& reply = *FClient.ReplyMessage;
        if (reply.BindingCount() == 0 || IsExceptionTag(reply.BindingType(0))) break;
        const std::string& next = reply.BindingOID(0);
        if (!BeginsWith(next, entry + ".")) break;
        const auto arcs = ParseArcs(std::string_view(next).substr(entry.size() + 1));
        if (!arcs || arcs->size() < 2) break;
        const uint32_t arc = arcs->front();
        if (!columns.empty() && arc <= columns.back().Arc) break; // not going forward
        columns.push_back({arc, {}, {}});
        if (arc == UINT32_MAX) break;
        asked = entry + "." + std::to_string(arc + 1);
    }
    return columns;
}

void TTableReader::ReadColumns(std::vector<TColumnRead>& columns) {
    const bool bulk = FLink.IsBulk();
    TBulkSize size(FLink.Options().BulkSize);
    for (;;) {
        std::vector<size_t> active;
        std::vector<std::string> oids;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].Done) continue;
            active.push_back(i);
            oids.push_back(columns[i].Asked);
        }
        if (active.empty()) return;
        Ask(oids, bulk ? size.Count() : 0);
        if (Exchange(bulk ? &size : nullptr)) {
            const int bindings = FClient.ReplyMessage->BindingCount();
            if (!TakeReply(columns, active)) return;
            // The count is of repetitions: each gives one binding a column.
            const bool goesOn = std::any_of(columns.begin(), columns.end(),
                                            [](const TColumnRead& c) { return !c.Done; });
            if (bulk)
                size.Answered(bindings / static_cast<int>(active.size()), FLink.RoomToGrow(*FTaken),
                              true, goesOn);
            continue;
        }
        if (FProgress.End != TQueryEnd::ErrorStatus) return;
        const int32_t status = FProgress.ErrorStatus;
        const int32_t at = FProgress.ErrorIndex - 1;
        if (bulk && status == ErrorStatusTooBig && size.HalveForTooBig()) {
            FProgress.BulkLoweredTo = size.LoweredTo();
        } else if (!bulk && status == ErrorStatusNoSuchName && at >= 0 &&
                   static_cast<size_t>(at) < active.size()) {
            // A version 1 agent past its last object: that column has ended.
            columns[active[static_cast<size_t>(at)]].Done = true;
        } else {
            return;
        }
        FProgress.End = TQueryEnd::Running;
    }
}

// The bindings of a reply go to the columns round robin, as they were asked;
// a column ends at its first binding outside it. The reply is taken to build
// its rows from once the next request is out. False when the read must end.
bool TTableReader::TakeReply(std::vector<TColumnRead>& columns, const std::vector<size_t>& active) {
    FAnswered = true;
    TSnmpMessage& reply = *FClient.ReplyMessage;
    const size_t width = active.size();
    const size_t count = static_cast<size_t>(reply.BindingCount());
    if (count == 0) {
        FProgress.End = TQueryEnd::Listed;
        return false;
    }
    // Which column and suffix each kept binding is for; the kept bindings are
    // moved to the front so that the rows are built for them alone.
    FTakenCells.clear();
    FTakenCells.reserve(count);
    FTakenArcs.clear();
    // Each column's last kept binding so far in this reply.
    constexpr size_t None = SIZE_MAX;
    std::vector<size_t> lastKept(width, None);
    for (size_t j = 0; j < count; ++j) {
        const size_t at = j % width;
        TColumnRead& column = columns[active[at]];
        if (column.Done) continue;
        const std::string& next = reply.BindingOIDs[j];
        const size_t first = FTakenArcs.size();
        const bool inColumn = reply.BindingType(static_cast<int>(j)) != TagEndOfMibView &&
                              BeginsWith(next, column.Prefix) &&
                              AppendArcs(std::string_view(next).substr(column.Prefix.size()), FTakenArcs);
        const TTakenCell cell{column.Column, first, FTakenArcs.size() - first};
        // Within the column only the suffixes tell the order; the column's
        // own OID, asked first, comes before all of them.
        const bool forward = inColumn && cell.Arcs > 0 &&
                             std::ranges::lexicographical_compare(
                                 lastKept[at] == None ? std::span<const uint32_t>(column.Last)
                                                      : SuffixOf(FTakenCells[lastKept[at]]),
                                 SuffixOf(cell));
        if (!forward) {
            if (inColumn && cell.Arcs > 0) FProgress.NotForwardOid = next;
            FTakenArcs.resize(first);
            column.Done = true;
            continue;
        }
        const size_t slot = FTakenCells.size();
        if (slot != j) {
            reply.BindingOIDs[slot] = std::move(reply.BindingOIDs[j]);
            reply.BindingValues[slot] = std::move(reply.BindingValues[j]);
        }
        FTakenCells.push_back(cell);
        lastKept[at] = slot;
    }
    // The next request goes on from each column's last cell.
    for (size_t at = 0; at < width; ++at) {
        if (lastKept[at] == None) continue;
        TColumnRead& column = columns[active[at]];
        column.Asked = reply.BindingOIDs[lastKept[at]];
        const std::span<const uint32_t> last = SuffixOf(FTakenCells[lastKept[at]]);
        column.Last.assign(last.begin(), last.end());
    }
    reply.BindingOIDs.resize(FTakenCells.size());
    reply.BindingValues.resize(FTakenCells.size());
    std::swap(FClient.ReplyMessage, FTaken);
    FRowsToBuild = true;
    return true;
}

void TTableReader::BuildTakenRows() {
    if (!FRowsToBuild) return;
    FRowsToBuild = false;
    TTableGrid& grid = *FGrid;
    const TSnmpMessage& reply = *FTaken;
    // A value the decoder gives up on raises there, the cells before it stand.
    for (size_t k = 0; k < FTakenCells.size(); ++k) {
        const int binding = static_cast<int>(k);
        const TTakenCell& taken = FTakenCells[k];
        const std::span<const uint32_t> suffix = SuffixOf(taken);
        TTableCell cell = FCellText->Cell(taken.Column, reply.BindingOID(binding),
                                          reply.BindingValue(binding), reply.BindingType(binding));
        auto found = FPending.find(suffix);
        if (found == FPending.end()) {
            std::vector<uint32_t> key(suffix.begin(), suffix.end());
            found = FPending.emplace(key, grid.NewRow(key)).first;
        }
        found->second.Cells[taken.Column] = std::move(cell);
    }
    // Freed here, while the agent works, not when the next request goes out.
    FTaken->ResetMessage();
    HandOnFinalRows(*FColumns, grid, false);
}

// A row is final once every column still running has returned it or gone
// past it: the agent returns each column in index order.
void TTableReader::HandOnFinalRows(const std::vector<TColumnRead>& columns, TTableGrid& grid,
                                   bool all) {
    const std::vector<uint32_t>* frontier = nullptr;
    if (!all) {
        for (const TColumnRead& column : columns) {
            if (column.Done) continue;
            if (!frontier || column.Last < *frontier) frontier = &column.Last;
        }
    }
    const size_t before = grid.Rows().size();
    auto end = frontier ? FPending.upper_bound(*frontier) : FPending.end();
    for (auto it = FPending.begin(); it != end; ++it) grid.Append(std::move(it->second));
    FPending.erase(FPending.begin(), end);
    if (grid.Rows().size() == before) return;
    FProgress.Rows = grid.Rows().size();
    FObserver.RowsAdded(std::span<const TTableRow>(grid.Rows()).subspan(before));
}

bool TTableReader::Exchange(TBulkSize* bulk) {
    const bool replied = FLink.Exchange(bulk);
    if (bulk && bulk->LoweredTo() != 0) FProgress.BulkLoweredTo = bulk->LoweredTo();
    if (replied) return true;
    const TMissingAnswer& missing = FLink.Missing();
    FProgress.End = missing.End;
    if (missing.End == TQueryEnd::ErrorStatus) {
        FAnswered = true;
        FProgress.ErrorStatus = missing.ErrorStatus;
        FProgress.ErrorIndex = missing.ErrorIndex;
        FProgress.ErrorOid = missing.ErrorOid;
    } else if (missing.End == TQueryEnd::PortClosed || missing.End == TQueryEnd::EmptyReply) {
        // The table's status speaks of silence for these, as it always did.
        FProgress.End = TQueryEnd::NoAnswer;
    }
    return false;
}

void TTableReader::Finish(TQueryEnd end) {
    FProgress.End = end;
    FProgress.Elapsed = FLink.Elapsed();
    FObserver.Finished(FProgress);
}

void TTableReader::Ask(const std::vector<std::string>& oids, int32_t repetitions) {
    TSnmpMessage& query = *FClient.QueryMessage;
    query.ResetMessage();
    query.SnmpVersion = VersionRow(FLink.Version()).WireNumber;
    for (const std::string& oid : oids) query.AddBinding(oid, std::string(), TagOctetString);
    query.PduTag = GetNextRequestPdu;
    if (repetitions > 0) query.MakeGetBulk(0, repetitions);
}
