// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The result list behind ListView1: rows of octet strings exactly as the row
// builder made them. The view shows them decoded from the locale's encoding;
// export and copy read the octets themselves, so nothing is lost on the way
// from the agent to a file.
//
// The rows keep the order the command listed them in; a sort by a column only
// changes the order they are shown in, and the command's order comes back
// when the sort is taken off.

#include "core/ResultRow.h"

#include <QAbstractTableModel>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TResultListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TResultListModel(std::vector<std::string> captions, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Rows with equal texts keep their listed order; the OID column compares
    // arc by arc as numbers, the Value column its numbers as numbers, the
    // others octet by octet.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Back to the order the rows were listed in.
    void Unsort();
    // The column the rows are shown sorted by, -1 when none.
    int SortColumn() const { return FSortColumn; }
    Qt::SortOrder SortOrder() const { return FSortOrder; }

    // Removes every row and gives their memory back.
    void Clear();
    // Removes every row and hands them over, in the order listed.
    TResultRows TakeRows();
    // Appends the rows in one insertion, so the view lays itself out once.
    void AppendRows(TResultRows&& rows);

    // In the order listed.
    const TResultRows& Rows() const { return FRows; }
    // In the order shown: Rows() itself when unsorted, otherwise a copy made
    // in scratch.
    const TResultRows& ShownRows(TResultRows& scratch) const;
    // The place in Rows() of the row shown at shownRow.
    size_t ListedRow(int shownRow) const;
    const std::vector<std::string>& Captions() const { return FCaptions; }
    // The octets of one cell as shown: column 0 is the caption, the others
    // the sub-items; a sub-item the row does not have is empty.
    std::string_view CellText(int row, int column) const;

    // A cell shows at most this many octets of its text, an ellipsis after a
    // cut: laying out a value of tens of thousands of characters on every
    // paint would hold the window. Copy and export take the whole value.
    static constexpr size_t ShownCellOctets = 4096;
    // The tool tip of a cut cell (Qt::ToolTipRole), cut too, so that it
    // wraps to a box the screen can hold.
    static constexpr size_t ToolTipOctets = 2048;

private:
    // Changes FShownOrder in change(), the view and its persistent indexes
    // kept on their rows.
    void Reorder(const std::function<void()>& change);
    // The order of the sort shown, on places in Rows().
    struct TShownBefore {
        const TResultRows* Rows;
        size_t Column;
        bool Ascending;
        bool operator()(uint32_t a, uint32_t b) const;
    };
    TShownBefore ShownBefore() const;
    // Merges the rows shown from first on into the sorted rows before them.
    void MergeShownTail(size_t first);
    QString CellToolTip(const QModelIndex& index) const;

    std::vector<std::string> FCaptions;
    TResultRows FRows;
    // Shown row i is FRows[FShownOrder[i]]; empty when unsorted.
    std::vector<uint32_t> FShownOrder;
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
