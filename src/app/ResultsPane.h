// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The results pane: the list of rows with its model, sorting by a column, the
// find bar under it, and the row commands (copy, select all, export, the OID
// of the selected row).

#include "core/ResultRow.h"

#include <QWidget>
#include <optional>
#include <string>

class QAction;
class QHeaderView;
class QMenu;
class QTreeView;
class TDesktop;
class TFindBar;
class TResultListModel;
class TSaveDialog;

class TResultsPane : public QWidget {
    Q_OBJECT

public:
    // stop: the window's Stop, whose Esc the find bar leaves to it.
    TResultsPane(const QAction* stop, QWidget* parent);

    TResultListModel& Model() const { return *FModel; }
    QHeaderView* Columns() const;
    QWidget* List() const;

    void Clear();
    // Lists rows, keeping the newest in view unless the user scrolled away.
    void AppendRows(TResultRows&& rows);

    void SelectAll();
    // The selected rows in the order shown, as text on the clipboard.
    void CopySelectedRows() const;
    // Asks for a file and writes the rows shown to it; the status message
    // tells how it went. A failure raises after the message is set.
    void ExportRows(TSaveDialog& dialog, TDesktop& desktop);
    void OpenFind();
    // The OID of the selected row, if a row is selected.
    std::optional<std::string> SelectedOID() const;
    // The selected rows, by their places in the order shown, top first.
    std::vector<int> SelectedRows() const;
    // The shortcut menu of the list, by the mouse or Shift+F10.
    void SetShortcutMenu(QMenu* menu);

signals:
    void StatusMessage(const QString& text);

private:
    enum class TExportOutcome { Written, UnknownExtension, Failed };
    void ReportExport(const QString& fileName, size_t rowCount, TExportOutcome outcome);
    void ShowShortcutMenu(const QPoint& position);
    int SelectedRow() const;
    // A first click sorts by the column, a second reverses, a third gives
    // back the order the rows were listed in.
    void SortByColumn(int column);

    TResultListModel* FModel = nullptr;
    QTreeView* FResultsView = nullptr;
    TFindBar* FFindBar = nullptr;
    QMenu* FShortcutMenu = nullptr;
};
