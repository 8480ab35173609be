// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the cells of the result list: the OID column cut in the middle, so
// that the instance arcs that differ from row to row stay in view, and any
// cut cell shows its whole text as a tool tip.

#include <QStyledItemDelegate>

class TResultCellDelegate : public QStyledItemDelegate {
public:
    TResultCellDelegate(int middleElidedColumn, QObject* parent);

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // True when the cell's text does not fit the room the cell gives it.
    bool IsCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    int FMiddleElidedColumn;
};
