// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Table View's grid as a model: one row per index in the agent's order,
// the index columns first, then one column per column object that returned a
// value somewhere. A cell the agent did not return is empty, and its
// background says so; a cell that changed since the read before is drawn in a
// colour of its own until the next read. A sort changes only the order shown,
// as in the main list: numbers by value, OIDs and indexes arc by arc.

#include "app/TableGrid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <set>
#include <string>
#include <vector>

class TTableGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role { MissingRole = Qt::UserRole + 1, ChangedRole };
    static const QColor MissingColor;
    static const QColor ChangedColor;

    explicit TTableGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void Unsort();
    int SortColumn() const { return FSortColumn; }
    Qt::SortOrder SortOrder() const { return FSortOrder; }

    // A read begins: the rows stay until the new ones come, so that a
    // refresh can tell what changed.
    void BeginRead();
    // Rows of the read in progress, appended as they are final.
    void AppendRows(std::vector<TTableRow> rows, const std::vector<TTableColumn>& columns,
                    const std::vector<TIndexPart>& index);
    // The read's whole grid; cells that differ from the read before are
    // marked changed (none after the first read).
    void SetGrid(TTableGrid grid);

    const TTableGrid& Grid() const { return FGrid; }
    // The headers shown, in column order.
    std::vector<std::string> Captions() const;
    // The octets of a cell as shown; empty for a missing one.
    std::string CellText(int shownRow, int column) const;
    bool CellMissing(int shownRow, int column) const;
    bool CellChanged(int shownRow, int column) const;
    // What a shown cell holds: nullptr for an index column; the column
    // object of a shown column, nullptr for an index column; the row.
    const std::optional<TTableCell>* CellOf(int shownRow, int column) const {
        return CellAt(shownRow, column);
    }
    const TTableColumn* ColumnOf(int column) const;
    const TTableRow& RowOf(int shownRow) const { return FGrid.Rows()[ListedRow(shownRow)]; }

private:
    const std::optional<TTableCell>* CellAt(int shownRow, int column) const;
    size_t ListedRow(int shownRow) const;
    void ApplySort();
    void Rebuild(TTableGrid grid);

    TTableGrid FGrid;
    std::vector<size_t> FShown;        // the grid's columns shown: those with a value
    std::vector<uint32_t> FShownOrder; // shown row i is FGrid.Rows()[FShownOrder[i]]
    // Changed cells by listed row and grid column.
    std::set<std::pair<size_t, size_t>> FChanged;
    TTableGrid FBefore; // the last whole grid, for telling changes
    bool FHaveBefore = false;
    bool FReading = false;
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
