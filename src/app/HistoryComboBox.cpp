// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HistoryComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace {

// Widens the dropped-down list once the box has placed it.
class THistoryPopupSizer : public QObject {
public:
    explicit THistoryPopupSizer(QComboBox* combo) : QObject(combo), FCombo(combo) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) Widen(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    void Widen(QWidget* popup) const {
        const int width = HistoryPopupWidth(FCombo);
        if (popup->width() >= width) return;
        QRect placed = popup->geometry();
        placed.setWidth(width);
        // Kept on the screen: moved left rather than cut at its edge.
        if (const QScreen* screen = FCombo->screen()) {
            const QRect room = screen->availableGeometry();
            if (placed.right() > room.right()) placed.moveRight(room.right());
            if (placed.left() < room.left()) placed.moveLeft(room.left());
        }
        popup->setGeometry(placed);
    }

    QComboBox* FCombo;
};

} // namespace

void MakeHistoryBox(QComboBox* combo) {
    combo->setEditable(true);
    combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    combo->view()->parentWidget()->installEventFilter(new THistoryPopupSizer(combo));
}

int HistoryPopupWidth(const QComboBox* combo) {
    const QAbstractItemView* list = combo->view();
    const int frame = 2 * list->frameWidth();
    const int scrollBar = combo->count() > combo->maxVisibleItems()
                              ? combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                              : 0;
    const int wanted = list->sizeHintForColumn(0) + frame + scrollBar;
    const QScreen* screen = combo->screen();
    const int limit = screen ? screen->availableGeometry().width() : wanted;
    return std::min(std::max(wanted, combo->width()), limit);
}

void RemoveShownHistoryItem(QComboBox* combo, int index) {
    const bool shown = combo->view()->isVisible();
    combo->removeItem(index);
    if (!shown) return;
    combo->hidePopup();
    if (combo->count() == 0) return;
    // The open list keeps the height it was given when it dropped down:
    // dropped down again, it fits what is left, the neighbour highlighted.
    combo->showPopup();
    combo->view()->setCurrentIndex(combo->model()->index(std::min(index, combo->count() - 1), 0));
}
