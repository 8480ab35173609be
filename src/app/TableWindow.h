// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Table View window: one table of one agent as a grid, titled
// "ifTable on 127.0.0.1". Each read runs on a worker thread of its own
// (TTableCommand); rows appear as they arrive and the status bar tells the
// progress and the outcome. Refresh (F5) reads again, Auto Refresh every so
// many seconds, and the cells a refresh changed are coloured until the next.
// Copy puts the selected cells on the clipboard as CSV and as an HTML table;
// Export writes the grid in the main list's forms.

#include "app/SaveDialog.h"
#include "app/TableCommand.h"
#include "io/WatchList.h"

#include <QMainWindow>
#include <exception>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTableView;
class QTimer;
class TDesktop;
class TTableGridModel;

class TTableWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int AutoRefreshMin = 1;
    static constexpr int AutoRefreshMax = 3600;

    // The read starts when the window is first shown. desktop shows its
    // dialogs and outlives it (the main window's, whose child it is).
    TTableWindow(TTableCommandRequest request, std::shared_ptr<const TObjectCatalog> catalog,
                 TDesktop& desktop, QWidget* parent = nullptr);
    ~TTableWindow() override;

    TTableGridModel& Model() const { return *FModel; }
    bool Reading() const { return FRead != nullptr; }

    void Refresh();
    void Stop();
    void SetAutoRefresh(bool on, int seconds);
    // The selected cells, each selected row with the selected columns: CSV
    // with the header line (text/plain) and an HTML table (text/html).
    void CopySelectedCells() const;
    void ExportGrid();
    // The selected cells that can be watched (counters, gauges, integers,
    // time ticks), named as the main list names them: "ifInOctets.2".
    std::vector<TWatchObject> SelectedWatchObjects() const;
    // Where "Watch" in the shortcut menu sends them; without it the menu
    // has no Watch.
    void SetWatch(std::function<void(const std::vector<TWatchObject>&)> watch) {
        FWatch = std::move(watch);
    }

signals:
    // At the close, for the settings file: where the window stood.
    void Closing(const QString& title, const QRect& frame);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ReadEnded(const TTableOutcome& outcome);
    void ShowStatus(const TTableProgress& progress);
    void SortByColumn(int column);
    void SetReading(bool reading);
    void ShowFailure(std::exception_ptr failure);
    void ShowMenu(const QPoint& at);

    TTableCommandRequest FRequest;
    std::shared_ptr<const TObjectCatalog> FCatalog;
    TDesktop& FDesktop;
    TSaveDialog FSaveDialog;
    TTableGridModel* FModel = nullptr;
    QTableView* FView = nullptr;
    TTableCommand* FRead = nullptr;
    QAction* FRefresh = nullptr;
    QAction* FStop = nullptr;
    QCheckBox* FAuto = nullptr;
    QSpinBox* FInterval = nullptr;
    QCheckBox* FBeside = nullptr;
    QLineEdit* FBesideTable = nullptr;
    QTimer* FTimer = nullptr;
    QMenu* FMenu = nullptr;
    QAction* FWatchAction = nullptr;
    std::function<void(const std::vector<TWatchObject>&)> FWatch;
    bool FShown = false;
};
