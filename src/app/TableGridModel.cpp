// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TableGridModel.h"

#include "app/OidOrder.h"

#include <algorithm>
#include <map>
#include <numeric>

// Presents a table grid to Qt views and keeps three numberings apart: the view's row, the row as
// listed in FGrid, and the grid column behind a shown column. A lookup turns view coordinates into
// grid ones through FShownOrder and FShown. A read goes BeginRead, then AppendRows for finished
// rows, then SetGrid, which compares the whole grid with FBefore to fill FChanged. AppendRows and
// SetGrid both end in Rebuild, which picks between inserting rows and resetting the model.
const QColor TTableGridModel::MissingColor(0xe4, 0xe4, 0xe4);
const QColor TTableGridModel::ChangedColor(0xff, 0xe0, 0x80);

namespace {

QString Local(const std::string& text) {
    // The size is passed along so that a NUL octet within the text does not end it.
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TTableGridModel::TTableGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int TTableGridModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(FGrid.Rows().size());
}

int TTableGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FGrid.IndexHeaders().size() + FShown.size());
}

// An empty FShownOrder stands for the listed order itself. With {2, 0, 1}, shown row 0 is listed
// row 2. The row is not checked here, so it must be below rowCount().
size_t TTableGridModel::ListedRow(int shownRow) const {
    const auto row = static_cast<size_t>(shownRow);
    return FShownOrder.empty() ? row : FShownOrder[row];
}

// With two index columns and FShown {0, 3}, column 3 gives FShown[1], grid column 3. A column at
// or past columnCount() would read beyond FShown, so callers keep below it.
const std::optional<TTableCell>* TTableGridModel::CellAt(int shownRow, int column) const {
    const auto indexColumns = static_cast<int>(FGrid.IndexHeaders().size());
    if (column < indexColumns) return nullptr;
    const TTableRow& row = FGrid.Rows()[ListedRow(shownRow)];
    const size_t gridColumn = FShown[static_cast<size_t>(column - indexColumns)];
    return gridColumn < row.Cells.size() ? &row.Cells[gridColumn] : nullptr;
}

const TTableColumn* TTableGridModel::ColumnOf(int column) const {
    const auto indexColumns = static_cast<int>(FGrid.IndexHeaders().size());
    if (column < indexColumns) return nullptr;
    const auto shown = static_cast<size_t>(column - indexColumns);
    return shown < FShown.size() ? &FGrid.Columns()[FShown[shown]] : nullptr;
}

std::string TTableGridModel::CellText(int shownRow, int column) const {
    const auto indexColumns = static_cast<int>(FGrid.IndexHeaders().size());
    if (column < indexColumns) {
        const TTableRow& row = FGrid.Rows()[ListedRow(shownRow)];
        const auto part = static_cast<size_t>(column);
        // A row whose index could not be decoded holds one text, so its further index columns come
        // out empty.
        return part < row.Index.size() ? row.Index[part] : std::string();
    }
    const std::optional<TTableCell>* cell = CellAt(shownRow, column);
    return cell && *cell ? (*cell)->Value : std::string();
}

bool TTableGridModel::CellMissing(int shownRow, int column) const {
    if (column < static_cast<int>(FGrid.IndexHeaders().size())) return false;
    const std::optional<TTableCell>* cell = CellAt(shownRow, column);
    // Either level may be absent: no slot for the column in this row, or a slot the agent left
    // unfilled.
    return !cell || !*cell;
}

bool TTableGridModel::CellChanged(int shownRow, int column) const {
    const auto indexColumns = static_cast<int>(FGrid.IndexHeaders().size());
    if (column < indexColumns) return false;
    // Marks are kept by listed row and grid column, so they stay with their cells when a sort
    // changes the shown order.
    return FChanged.count(
               {ListedRow(shownRow), FShown[static_cast<size_t>(column - indexColumns)]}) > 0;
}

QVariant TTableGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return Local(CellText(index.row(), index.column()));
    case Qt::BackgroundRole:
        // Asked before the missing test because a value that vanished since the last read is both:
        // it gets the changed colour, while its tooltip still says that nothing was returned.
        if (CellChanged(index.row(), index.column())) return ChangedColor;
        if (CellMissing(index.row(), index.column())) return MissingColor;
        return {};
    case Qt::ToolTipRole:
        return CellMissing(index.row(), index.column()) ? QStringLiteral("No value returned")
                                                        : QVariant();
    case MissingRole:
        return CellMissing(index.row(), index.column());
    case ChangedRole:
        return CellChanged(index.row(), index.column());
    default:
        return {};
    }
}

std::vector<std::string> TTableGridModel::Captions() const {
    std::vector<std::string> captions = FGrid.IndexHeaders();
    for (size_t column : FShown)
        captions.push_back(FGrid.Columns()[column].Header());
    return captions;
}

QVariant TTableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const std::vector<std::string> captions = Captions();
    if (section < 0 || static_cast<size_t>(section) >= captions.size()) return {};
    return Local(captions[static_cast<size_t>(section)]);
}

void TTableGridModel::sort(int column, Qt::SortOrder order) {
    // Stored without a check: ApplySort takes a column outside the grid, such as -1, as no sort
    // and leaves the listed order.
    FSortColumn = column;
    FSortOrder = order;
    emit layoutAboutToBeChanged();
    ApplySort();
    emit layoutChanged();
}

void TTableGridModel::Unsort() {
    emit layoutAboutToBeChanged();
    FSortColumn = -1;
    FShownOrder.clear();
    emit layoutChanged();
}

void TTableGridModel::ApplySort() {
    FShownOrder.clear();
    // columnCount() depends on FShown, so FShown must already fit FGrid when this runs.
    if (FSortColumn < 0 || FSortColumn >= columnCount()) return;
    const auto rows = static_cast<uint32_t>(FGrid.Rows().size());
    std::vector<uint32_t> order(rows);
    std::iota(order.begin(), order.end(), 0u);
    // Texts are read with the listed order in place, so that the shown
    // order of the moment does not enter into it.
    std::vector<std::string> texts(rows);
    for (uint32_t row = 0; row < rows; ++row)
        texts[row] = CellText(static_cast<int>(row), FSortColumn);
    const bool indexColumn = FSortColumn < static_cast<int>(FGrid.IndexHeaders().size());
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        if (indexColumn && !FGrid.Rows()[a].IndexDecoded)
            return CompareOIDs(texts[a], texts[b]) < 0;
        return CompareValueTexts(texts[a], texts[b]) < 0;
    });
    // Reversing also turns round the rows that compare equal. Values 5, 7, 5 give rows 0, 2, 1
    // ascending and 1, 2, 0 descending.
    if (FSortOrder == Qt::DescendingOrder) std::reverse(order.begin(), order.end());
    FShownOrder = std::move(order);
}

// Only sets a flag; the first AppendRows or SetGrid after it replaces the rows.
void TTableGridModel::BeginRead() {
    FReading = true;
}

void TTableGridModel::AppendRows(std::vector<TTableRow> rows,
                                 const std::vector<TTableColumn>& columns,
                                 const std::vector<TIndexPart>& index) {
    // The first rows of a read replace what the read before left.
    TTableGrid grid;
    // Columns and index parts count only for the first batch of a read; later batches extend a
    // copy of FGrid, because Rebuild needs the old grid in place to compare against.
    if (FReading) {
        FReading = false;
        grid = TTableGrid(index, columns);
    } else {
        grid = FGrid;
    }
    for (TTableRow& row : rows)
        grid.Append(std::move(row));
    // The marks name rows by position in the grid being replaced. FBefore stays untouched, so a
    // partial grid is never what SetGrid compares with.
    FChanged.clear();
    Rebuild(std::move(grid));
}

void TTableGridModel::SetGrid(TTableGrid grid) {
    FReading = false;
    FChanged.clear();
    if (FHaveBefore) {
        // Rows are matched by suffix and columns by header, since positions shift when the agent
        // adds or drops a row.
        std::map<std::vector<uint32_t>, size_t> before;
        for (size_t row = 0; row < FBefore.Rows().size(); ++row)
            before.emplace(FBefore.Rows()[row].Suffix, row);
        std::map<std::string, size_t> beforeColumns;
        for (size_t column = 0; column < FBefore.Columns().size(); ++column)
            beforeColumns.emplace(FBefore.Columns()[column].Header(), column);
        for (size_t row = 0; row < grid.Rows().size(); ++row) {
            const TTableRow& now = grid.Rows()[row];
            const auto old = before.find(now.Suffix);
            for (size_t column = 0; column < now.Cells.size(); ++column) {
                const auto oldColumn = beforeColumns.find(grid.Columns()[column].Header());
                // Stays empty for a row or column the last read did not have, so a new row's
                // filled cells count as changed and its missing ones do not.
                std::optional<TTableCell> was;
                if (old != before.end() && oldColumn != beforeColumns.end() &&
                    oldColumn->second < FBefore.Rows()[old->second].Cells.size())
                    was = FBefore.Rows()[old->second].Cells[oldColumn->second];
                // Type and value text both take part, so the same text under another type is a
                // change.
                if (was != now.Cells[column]) FChanged.insert({row, column});
            }
        }
    }
    // Copied before the grid is moved into Rebuild.
    FBefore = grid;
    FHaveBefore = true;
    Rebuild(std::move(grid));
}

void TTableGridModel::Rebuild(TTableGrid grid) {
    // An active sort rules out the insert path, as new rows could belong between the old ones
    // rather than at the end.
    const bool sameShape = grid.IndexHeaders() == FGrid.IndexHeaders() &&
                           grid.FilledColumns() == FShown &&
                           grid.Rows().size() >= FGrid.Rows().size() && FSortColumn < 0 &&
                           grid.Columns().size() == FGrid.Columns().size();
    if (sameShape && !FGrid.Rows().empty()) {
        // Rows only added: the view keeps its place and selection.
        const auto first = static_cast<int>(FGrid.Rows().size());
        const auto last = static_cast<int>(grid.Rows().size()) - 1;
        // Going from 10 rows to 13 announces 10 to 12. With 10 rows again, last is 9, below first,
        // and no insert is announced.
        if (last >= first) beginInsertRows({}, first, last);
        // The swap falls between the begin and end calls, where Qt expects the row count to
        // change.
        FGrid = std::move(grid);
        if (last >= first) endInsertRows();
        // The insert covers only the added rows; changed cells may lie in the rows already shown,
        // so the whole grid is announced.
        if (!FChanged.empty() && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    FGrid = std::move(grid);
    // Set before ApplySort, which checks the sort column against the new column count and reads
    // its texts through FShown.
    FShown = FGrid.FilledColumns();
    ApplySort();
    endResetModel();
}
