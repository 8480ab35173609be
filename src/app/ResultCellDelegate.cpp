// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ResultCellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

TResultCellDelegate::TResultCellDelegate(int middleElidedColumn, QObject* parent)
    : QStyledItemDelegate(parent), FMiddleElidedColumn(middleElidedColumn) {}

void TResultCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == FMiddleElidedColumn) option->textElideMode = Qt::ElideMiddle;
}

bool TResultCellDelegate::IsCut(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
    // The style keeps a margin on each side of the text inside that room.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &cell, cell.widget) + 1;
    return cell.fontMetrics.horizontalAdvance(cell.text) > textRect.width() - 2 * margin;
}

bool TResultCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Made markup on purpose, with the text escaped: a text from an agent is
    // shown as it stands, never read as markup; a long one wraps.
    if (IsCut(option, index))
        QToolTip::showText(event->globalPos(),
                           "<p style='white-space:pre-wrap'>" +
                               index.data(Qt::ToolTipRole).toString().toHtmlEscaped() +
                               "</p>",
                           view, option.rect);
    else
        QToolTip::hideText();
    return true;
}
