// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FindBar.h"

#include "app/RowFinder.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>

// Links a text field to a row search over the result list. Typing or Enter picks a start row and
// hands the text to the finder, which answers later through its signals: a hit moves the list's
// selection, a miss shows the notice. The event filter on the field takes Esc for closing, unless
// the Stop action is enabled. The bar starts hidden and is shown by Open.
TFindBar::TFindBar(QTreeView* list, const TResultListModel& model, const QAction* stop,
                   QWidget* parent)
    : QWidget(parent), FList(list), FStop(stop), FField(new QLineEdit(this)),
      FNotFound(new QLabel(this)), FFinder(new TRowFinder(model, this)) {
    setObjectName("FindBar1");
    FField->setObjectName("FindField");
    FField->installEventFilter(this);
    FNotFound->setObjectName("FindNotFound");
    auto* label = new QLabel("Find:", this);
    label->setBuddy(FField);
    auto* close = new QToolButton(this);
    close->setObjectName("FindClose");
    close->setText("Close");
    close->setAutoRaise(true);
    close->setToolTip("Close the find bar (Esc)");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(label);
    layout->addWidget(FField, 1);
    layout->addWidget(FNotFound);
    layout->addWidget(close);

    // textEdited comes from the user's typing only, not from setText. The search starts on the
    // current row itself, so a row that still matches the longer text stays selected.
    connect(FField, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QModelIndex current = FList->currentIndex();
        FindFrom(current.isValid() ? current.row() : 0, text);
    });
    connect(FField, &QLineEdit::returnPressed, this, [this] {
        const QModelIndex current = FList->currentIndex();
        // One past the current row, or Enter would find the same row again: with row 4 current,
        // typing searches from 4 and Enter from 5.
        FindFrom(current.isValid() ? current.row() + 1 : 0, FField->text());
    });
    connect(FFinder, &TRowFinder::Found, this, &TFindBar::SelectFound);
    connect(FFinder, &TRowFinder::NotFound, this, [this] { ShowFound(false); });
    connect(close, &QToolButton::clicked, this, &TFindBar::Close);
    hide();
}

void TFindBar::Open() {
    // The clear button's icon is looked up in the icon themes: not on the
    // way to the window's first paint, where the bar is hidden.
    FField->setClearButtonEnabled(true);
    show();
    FField->setFocus(Qt::ShortcutFocusReason);
    FField->selectAll();
}

void TFindBar::Close() {
    // A search can last over several turns of the event loop; left running, it could still move
    // the selection after the bar has closed.
    FFinder->Cancel();
    hide();
    FList->setFocus(Qt::OtherFocusReason);
}

void TFindBar::FindFrom(int from, const QString& text) {
    FFinder->Start(from, text.toLocal8Bit().toStdString());
}

void TFindBar::SelectFound(int row, int column) {
    ShowFound(true);
    // A negative row clears the notice but leaves the selection alone.
    if (row < 0) return;
    const QAbstractItemModel* model = FList->model();
    FList->selectionModel()->setCurrentIndex(
        model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The current index is set in column 0, but the list scrolls to the column that holds the
    // text, which may be out of view.
    FList->scrollTo(model->index(row, column));
}

void TFindBar::ShowFound(bool found) {
    FNotFound->setText(found ? QString() : QStringLiteral("Not found"));
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
    // Esc belongs to the bar while its field has the focus, before any
    // shortcut of the window sees it; but a running command is stopped first,
    // and the bar stays on the search.
    if (FStop->isEnabled()) return QWidget::eventFilter(watched, event);
    if (watched == FField && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Accepting the override makes Qt deliver Esc as an ordinary key press to the field
        // instead of firing a shortcut; the bar closes on that press, handled below.
        event->accept();
        return true;
    }
    if (watched == FField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
