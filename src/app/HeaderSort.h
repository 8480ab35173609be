// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a click on a column header does, the same in every list of the
// program: a first click sorts by the column, a second reverses, a third
// gives back the order the rows arrived in. Model is any of the program's
// models with SortColumn(), SortOrder(), sort() and Unsort().

#include <QHeaderView>

template <typename Model> void CycleSortByColumn(QHeaderView& header, Model& model, int column) {
    const bool same = model.SortColumn() == column;
    if (same && model.SortOrder() == Qt::DescendingOrder) {
        model.Unsort();
        header.setSortIndicatorShown(false);
        return;
    }
    const Qt::SortOrder order = same ? Qt::DescendingOrder : Qt::AscendingOrder;
    model.sort(column, order);
    header.setSortIndicator(column, order);
    header.setSortIndicatorShown(true);
}
