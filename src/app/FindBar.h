// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The find bar under the result list: typing moves to the first row from the
// current one that holds the text in any column, Enter to the next such row,
// Esc closes the bar and gives the focus back to the list. While a command
// runs, Esc stops it instead, as it does anywhere in the window.

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QTreeView;
class TResultListModel;
class TRowFinder;

class TFindBar : public QWidget {
    Q_OBJECT

public:
    // stop: the window's Stop, whose Esc comes first while it is enabled.
    TFindBar(QTreeView* list, const TResultListModel& model, const QAction* stop,
             QWidget* parent);

    // Shows the bar with its text selected, ready for typing.
    void Open();
    void Close();
    QLineEdit* Field() const { return FField; }

    // Makes the first row at or after from (wrapping round) that holds text,
    // ASCII letter case ignored, the current and only selected row, or says
    // that none does; a long list is searched over several turns of the event
    // loop, and the next search cancels this one.
    void FindFrom(int from, const QString& text);
    TRowFinder& Finder() const { return *FFinder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowFound(bool found);
    void SelectFound(int row, int column);

    QTreeView* FList;
    const QAction* FStop;
    QLineEdit* FField;
    QLabel* FNotFound;
    TRowFinder* FFinder;
};
