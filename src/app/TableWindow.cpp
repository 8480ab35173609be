// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TableWindow.h"

#include "app/HeaderSort.h"
#include "about/Maker.h"
#include "app/FailureText.h"
#include "app/TableGridModel.h"
#include "app/TableRequest.h"
#include "app/WatchObjects.h"
#include "core/Exceptions.h"
#include "io/Delimited.h"
#include "io/ExportWriters.h"
#include "platform/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <set>

namespace {

// Shows one table in a grid and keeps it up to date by running one TTableCommand at a time. FRead
// ties it together: null means idle, Refresh sets it, and ReadEnded clears it after the command's
// Ended signal. Rows are appended to the model as they arrive, and the outcome's grid replaces
// them at the end. The first show, the button, the timer and the "Beside it" box all read through
// Refresh, while copy, export and Watch work from what the model holds.
QString Local(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// The grid in the export writers' form: the first column is a row's caption.
TResultRows ExportRows(const TTableGridModel& model, const std::vector<int>& rows,
                       const std::vector<int>& columns) {
    TResultRows out;
    for (int row : rows) {
        TResultRow line;
        for (size_t i = 0; i < columns.size(); ++i) {
            std::string text = model.CellText(row, columns[i]);
            // The caption is the first column asked for, not column 0 of the grid: for columns {2,
            // 3} it is the text of column 2.
            if (i == 0)
                line.Caption = std::move(text);
            else
                line.SubItems.push_back(std::move(text));
        }
        out.push_back(line);
    }
    return out;
}

// The numbers 0 to n - 1: Count(3) gives {0, 1, 2}, and zero or less gives an empty list.
std::vector<int> Count(int n) {
    std::vector<int> all(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        all[static_cast<size_t>(i)] = i;
    return all;
}

} // namespace

// Only builds and connects the widgets; no read starts until showEvent, so the caller can still
// call SetWatch and place the window first.
TTableWindow::TTableWindow(TTableCommandRequest request,
                           std::shared_ptr<const TObjectCatalog> catalog, TDesktop& desktop,
                           QWidget* parent)
    : QMainWindow(parent, Qt::Window), FRequest(std::move(request)), FCatalog(std::move(catalog)),
      FDesktop(desktop) {
    setObjectName("TableView");
    setAttribute(Qt::WA_DeleteOnClose);
    // The title is also the key of the window's saved place: with other wording, places stored
    // under the old title would no longer be found.
    setWindowTitle(Local(FRequest.Table.Name + " on " + FRequest.Host));

    FModel = new TTableGridModel(this);
    FView = new QTableView(this);
    FView->setObjectName("TableGrid");
    FView->setModel(FModel);
    FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FView->verticalHeader()->hide();
    FView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    FView->horizontalHeader()->setSectionsClickable(true);
    connect(FView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TTableWindow::SortByColumn);
    setCentralWidget(FView);

    auto* bar = new QToolBar(this);
    bar->setObjectName("TableTools");
    bar->setMovable(false);
    addToolBar(bar);
    const auto add = [this, bar](const char* name, const QString& caption,
                                 const QKeySequence& key) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        bar->addAction(action);
        // Added to the window as well as the toolbar, so that the shortcut still works while the
        // toolbar is hidden.
        addAction(action);
        return action;
    };
    FRefresh = add("acRefresh", "Refresh", QKeySequence(Qt::Key_F5));
    FStop = add("acStop", "Stop", QKeySequence(Qt::Key_Escape));
    QAction* copy = add("acCopy", "Copy", QKeySequence::Copy);
    QAction* exportGrid = add("acExport", "Export", {});
    bar->addSeparator();
    FAuto = new QCheckBox("Auto Refresh every", bar);
    FAuto->setObjectName("AutoRefresh");
    FInterval = new QSpinBox(bar);
    FInterval->setObjectName("AutoRefreshSeconds");
    FInterval->setRange(AutoRefreshMin, AutoRefreshMax);
    FInterval->setValue(10);
    FInterval->setSuffix(" s");
    bar->addWidget(FAuto);
    bar->addWidget(FInterval);
    bar->addSeparator();
    // Stays unticked even when the field next to it is filled in below, so a second table is read
    // only once the user asks for it.
    FBeside = new QCheckBox("Beside it:", bar);
    FBeside->setObjectName("ShowBeside");
    FBesideTable = new QLineEdit(bar);
    FBesideTable->setObjectName("BesideTable");
    FBesideTable->setPlaceholderText("AUGMENTS table OID");
    FBesideTable->setToolTip("A table that AUGMENTS this one, shown beside it by index "
                             "(ifXTable, 1.3.6.1.2.1.31.1.1, beside ifTable)");
    bar->addWidget(FBeside);
    bar->addWidget(FBesideTable);
    // A table a loaded module says AUGMENTS this one is offered at once.
    if (!FRequest.Table.AugmentedBy.empty())
        FBesideTable->setText(Local(FCatalog->DescriptorOrOID(FRequest.Table.AugmentedBy.front())));
    FMenu = new QMenu(this);
    FMenu->setObjectName("TableMenu");
    FMenu->addAction(copy);
    FWatchAction = FMenu->addAction("Watch");
    FWatchAction->setObjectName("acWatch");
    connect(FWatchAction, &QAction::triggered, this, [this] {
        // Tested at the click, because SetWatch is called only after construction, if at all.
        if (FWatch) FWatch(SelectedWatchObjects());
    });
    FView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FView, &QWidget::customContextMenuRequested, this, &TTableWindow::ShowMenu);

    auto* status = new QStatusBar(this);
    status->setObjectName("TableStatus");
    setStatusBar(status);

    FTimer = new QTimer(this);
    // A tick during a read is dropped, not queued: at 10 s, a read of 25 s begun on a tick misses
    // two ticks, and the next read starts at 30 s.
    connect(FTimer, &QTimer::timeout, this, [this] {
        if (!FRead) Refresh();
    });
    connect(FRefresh, &QAction::triggered, this, &TTableWindow::Refresh);
    connect(FStop, &QAction::triggered, this, &TTableWindow::Stop);
    connect(copy, &QAction::triggered, this, &TTableWindow::CopySelectedCells);
    connect(exportGrid, &QAction::triggered, this, [this] {
        // An exception must not leave a slot and pass through Qt's event loop, so a failed export
        // ends here in a message box.
        try {
            ExportGrid();
        } catch (...) {
            ShowFailure(std::current_exception());
        }
    });
    connect(FAuto, &QCheckBox::toggled, this,
            [this](bool on) { SetAutoRefresh(on, FInterval->value()); });
    connect(FInterval, &QSpinBox::valueChanged, this,
            [this](int seconds) { SetAutoRefresh(FAuto->isChecked(), seconds); });
    // A change made during a read does not touch that read; it counts from the next Refresh.
    connect(FBeside, &QCheckBox::toggled, this, [this] {
        if (!FRead) Refresh();
    });
    SetReading(false);
    resize(720, 400);
}

TTableWindow::~TTableWindow() {
    // The worker is joined before the window it reports to goes.
    delete FRead;
}

void TTableWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events come again whenever the window is shown anew; only the first one starts a read.
    if (FShown) return;
    FShown = true;
    Refresh();
}

void TTableWindow::closeEvent(QCloseEvent* event) {
    // Asked to stop here already, since WA_DeleteOnClose brings on the destructor, which waits for
    // the worker.
    if (FRead) FRead->Stop();
    emit Closing(windowTitle(), QRect(pos(), size()));
    QMainWindow::closeEvent(event);
}

void TTableWindow::SetReading(bool reading) {
    FRefresh->setEnabled(!reading);
    FStop->setEnabled(reading);
    if (reading)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TTableWindow::Refresh() {
    if (FRead) return;
    // A copy, so that a table beside set for this read does not stay in FRequest: the next Refresh
    // decides again from the box and the field.
    TTableCommandRequest request = FRequest;
    const std::string beside = FBesideTable->text().trimmed().toStdString();
    if (FBeside->isChecked() && !beside.empty()) {
        // The text is tried as an object name first, then as a dotted OID. If it is neither, the
        // main table is still read alone, and the message stays until the next status text.
        const std::optional<std::string> oid = FCatalog->OIDOf(beside);
        if (oid)
            request.Beside = BesideRequestFor(*oid, *FCatalog);
        else if (ParseArcs(beside))
            request.Beside = BesideRequestFor(beside, *FCatalog);
        else
            statusBar()->showMessage(QString("Unknown object name \"%1\"").arg(Local(beside)));
    }
    FModel->BeginRead();
    FRead = new TTableCommand(std::move(request), FCatalog, this);
    connect(FRead, &TTableCommand::RowsArrived, this,
            [this](std::vector<TTableRow> rows, std::vector<TTableColumn> columns) {
                // The columns come with the rows because a request may name none, in which case
                // the agent tells them.
                FModel->AppendRows(std::move(rows), columns, FRequest.Table.Index);
            });
    connect(FRead, &TTableCommand::ProgressChanged, this, &TTableWindow::ShowStatus);
    connect(FRead, &TTableCommand::Ended, this, &TTableWindow::ReadEnded);
    SetReading(true);
    // Started last, with the signals connected and the buttons switched, so that no rows and no
    // end can be missed.
    FRead->Start();
}

void TTableWindow::Stop() {
    // FRead stays set until Ended arrives; ReadEnded then does the clearing up, for a stopped read
    // as for a full one.
    if (FRead) FRead->Stop();
}

void TTableWindow::ReadEnded(const TTableOutcome& outcome) {
    // This runs inside a signal of the command itself, so deleting it at once would destroy the
    // sender during its own emit.
    FRead->deleteLater();
    FRead = nullptr;
    SetReading(false);
    FModel->SetGrid(outcome.Grid);
    ShowStatus(outcome.Progress);
    // Comes last because the timer may start the next read while the box is open: FRead, the
    // buttons and the grid must be settled by then.
    if (outcome.Failure) ShowFailure(outcome.Failure);
}

void TTableWindow::ShowFailure(std::exception_ptr failure) {
    // As the main window shows a failure: nothing for EAbort, else a box.
    const std::optional<QString> text = FailureText(failure);
    if (!text) return;
    const auto box = PlainMessageBox(QMessageBox::Critical, QString::fromLatin1(ProductNameText),
                                     *text, QMessageBox::Ok, this);
    FDesktop.ExecDialog(*box);
}

void TTableWindow::ShowStatus(const TTableProgress& progress) {
    statusBar()->showMessage(Local(TableStatusText(progress)));
}

void TTableWindow::SetAutoRefresh(bool on, int seconds) {
    seconds = std::clamp(seconds, AutoRefreshMin, AutoRefreshMax);
    // setValue and setChecked emit signals that call this method again; the comparisons end that
    // recursion. From off at 10 s, a call with (true, 20), if 20 is in range, first re-enters with
    // (false, 20), which stops the timer, then with (true, 20), which starts it.
    if (FInterval->value() != seconds) FInterval->setValue(seconds);
    if (FAuto->isChecked() != on) FAuto->setChecked(on);
    // Starting a running timer begins its interval anew, so a changed interval counts from the
    // change, and ticking the box reads only after one full interval.
    if (on)
        FTimer->start(seconds * 1000);
    else
        FTimer->stop();
}

void TTableWindow::SortByColumn(int column) {
    CycleSortByColumn(*FView->horizontalHeader(), *FModel, column);
}

void TTableWindow::CopySelectedCells() const {
    // The sets give sorted numbers without duplicates, and the copy is every chosen row crossed
    // with every chosen column: selecting (0, 1) and (2, 3) also copies (0, 3) and (2, 1), which
    // keeps it rectangular.
    std::set<int> rowSet, columnSet;
    for (const QModelIndex& index : FView->selectionModel()->selectedIndexes()) {
        rowSet.insert(index.row());
        columnSet.insert(index.column());
    }
    // With nothing selected, the clipboard keeps what it had.
    if (rowSet.empty()) return;
    const std::vector<int> rows(rowSet.begin(), rowSet.end());
    const std::vector<int> columns(columnSet.begin(), columnSet.end());
    const std::vector<std::string> all = FModel->Captions();
    std::vector<std::string> captions;
    for (int column : columns)
        captions.push_back(all[static_cast<size_t>(column)]);
    // Every field quoted as it needs, the first too: an index may hold a comma.
    std::string csv;
    AppendDelimited(csv, captions, ',');
    csv += "\r\n";
    for (int row : rows) {
        std::vector<std::string> cells;
        for (int column : columns)
            cells.push_back(FModel->CellText(row, column));
        AppendDelimited(csv, cells, ',');
        csv += "\r\n";
    }
    const std::string html = BuildHtmlPage(captions, ExportRows(*FModel, rows, columns));
    auto* data = new QMimeData;
    data->setText(Local(csv));
    // The page's bytes are read as UTF-8, whereas Local reads the plain text in the system's 8-bit
    // encoding.
    data->setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void TTableWindow::ExportGrid() {
    if (!FSaveDialog.Execute(this, FDesktop)) return;
    // The whole grid is exported in the order the model shows it, whatever is selected.
    const TResultRows rows =
        ExportRows(*FModel, Count(FModel->rowCount()), Count(FModel->columnCount()));
    ExportRowsToFile(FModel->Captions(), rows,
                     QFile::encodeName(FSaveDialog.FileName).toStdString());
    // Reached only when the writing did not raise; a failure goes to the Export action's handler
    // instead.
    statusBar()->showMessage(
        QString("Exported %1 rows to %2").arg(rows.size()).arg(FSaveDialog.FileName));
}

std::vector<TWatchObject> TTableWindow::SelectedWatchObjects() const {
    std::vector<TWatchObject> objects;
    const auto indexColumns = static_cast<int>(FModel->Grid().IndexHeaders().size());
    QModelIndexList selected = FView->selectionModel()->selectedIndexes();
    // The selection comes in no set order; indexes sort by row, then column, so the objects follow
    // the grid.
    std::sort(selected.begin(), selected.end());
    for (const QModelIndex& index : selected) {
        const int column = index.column() - indexColumns;
        // The index columns stand first and hold no object of their own: with two of them, grid
        // column 1 gives -1 and is skipped, and column 2 gives 0.
        if (column < 0) continue;
        const std::optional<TTableCell>* cell = FModel->CellOf(index.row(), index.column());
        const TTableColumn* object = FModel->ColumnOf(index.column());
        // A cell can be there and still be empty, where the row has no value in that column, hence
        // the test of the pointer and of the optional.
        if (!cell || !*cell || !object) continue;
        const TTableRow& row = FModel->RowOf(index.row());
        const std::string suffix = DottedArcs(row.Suffix);
        // A column with an Entry of its own uses that; otherwise the entry is arc 1 of the main
        // table. For ifTable, arc 2 and suffix 1, this gives 1.3.6.1.2.1.2.2.1 and then
        // 1.3.6.1.2.1.2.2.1.2.1.
        const std::string entry = object->Entry.empty() ? FRequest.Table.TableOid + ".1" : object->Entry;
        const std::string oid = entry + "." + std::to_string(object->Arc) + "." + suffix;
        if (auto watched = WatchObjectOf(object->Header() + "." + suffix, oid, (*cell)->Type))
            objects.push_back(std::move(*watched));
    }
    return objects;
}

void TTableWindow::ShowMenu(const QPoint& at) {
    // Without a callback Watch is hidden; with one it is greyed when the selection yields no
    // object to watch.
    FWatchAction->setVisible(static_cast<bool>(FWatch));
    FWatchAction->setEnabled(FWatch && !SelectedWatchObjects().empty());
    // The position is in the viewport's coordinates; mapped from the view itself, the menu would
    // be off by the height of the header.
    FMenu->popup(FView->viewport()->mapToGlobal(at));
}
