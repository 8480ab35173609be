// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ResultsPane.h"

#include "app/HeaderSort.h"
#include "app/FindBar.h"
#include "app/ResultCellDelegate.h"
#include "app/ResultListModel.h"
#include "app/SaveDialog.h"
#include "core/Exceptions.h"
#include "core/TextInteger.h"
#include "io/ExportWriters.h"

#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QShortcut>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Shows the result list in a tree view over its model, with a find bar below, and copies, exports
// and sorts the rows. Rows come in through AppendRows; copy and export read them back through
// ShownRows, so both follow the sort on screen. Row numbers from the selection are places in the
// shown order, not in the order listed. This index must match the place of OID in ColumnList,
// since the delegate and SelectedOID rely on it.
constexpr int OIDColumn = 2;

// Each column opens wide enough for a long text of its kind: a module, a
// name with its instance, a 30-arc OID, a type. Value takes the rest.
struct TColumn {
    const char* Caption;
    const char* Sample;
};
constexpr TColumn ColumnList[] = {
    {"MIB", "RFC1213-MIB"},
    {"Name", "ifHCInOctets.1001"},
    {"OID", "1.3.6.1.4.1.8072.1.3.2.4.1.2.6.115.121.115.108.111.103.1.2.3.4.5.6.7.8.9.10"},
    {"Type", "NetworkAddress"},
    {"Value", ""}};
// Room for the cell's margins beside the text.
constexpr int CellPadding = 16;

std::vector<std::string> ColumnCaptions() {
    std::vector<std::string> captions;
    for (const TColumn& column : ColumnList)
        captions.emplace_back(column.Caption);
    return captions;
}

// Takes octets in the locale's encoding. The length is passed along because a string_view need not
// end in a null.
QString LocalText(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// "1 row", "6,622 rows".
QString RowCountText(size_t count) {
    return QString::fromStdString(
               FormatThousands(count, QLocale().groupSeparator().toStdString())) +
           (count == 1 ? " row" : " rows");
}

} // namespace

TResultsPane::TResultsPane(const QAction* stop, QWidget* parent) : QWidget(parent) {
    FModel = new TResultListModel(ColumnCaptions(), this);
    FResultsView = new QTreeView(this);
    FResultsView->setObjectName("ListView1");
    FResultsView->setModel(FModel);
    FResultsView->setRootIsDecorated(false);
    FResultsView->setItemsExpandable(false);
    // Lets the view measure one row instead of each, which keeps long lists quick; it holds only
    // while all rows have the same height.
    FResultsView->setUniformRowHeights(true);
    FResultsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FResultsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FResultsView->setAllColumnsShowFocus(true);
    FResultsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's own sorting stays off, so a header click reaches only SortByColumn, which can
    // also take the sort off again.
    FResultsView->setSortingEnabled(false);
    FResultsView->setItemDelegate(new TResultCellDelegate(OIDColumn, FResultsView));
    QHeaderView* header = FResultsView->header();
    header->setStretchLastSection(true);
    header->setSectionsMovable(false);
    const QFontMetrics metrics(FResultsView->font());
    // Stops before the last column, which stretches, so the empty sample of Value is never
    // measured.
    for (int i = 0; i + 1 < static_cast<int>(std::size(ColumnList)); ++i)
        header->resizeSection(i, metrics.horizontalAdvance(ColumnList[i].Sample) + CellPadding);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, &TResultsPane::SortByColumn);
    // A model reset also drops the sort, so the arrow must go with it or it would point at a
    // column that no longer orders the rows.
    connect(FModel, &QAbstractItemModel::modelReset, header,
            [header] { header->setSortIndicatorShown(false); });

    // The selection stays as visible without the focus as with it.
    QPalette palette = FResultsView->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    FResultsView->setPalette(palette);

    FResultsView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FResultsView, &QWidget::customContextMenuRequested, this,
            &TResultsPane::ShowShortcutMenu);
    auto* listMenu = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), FResultsView);
    listMenu->setContext(Qt::WidgetWithChildrenShortcut);
    connect(listMenu, &QShortcut::activated, this, [this] {
        const QModelIndex current = FResultsView->currentIndex();
        // Without a current cell the rectangle is invalid, and the menu opens at the top left
        // corner of the list.
        const QRect cell = current.isValid() ? FResultsView->visualRect(current) : QRect();
        ShowShortcutMenu(cell.isValid() ? cell.center() : QPoint(0, 0));
    });

    FFindBar = new TFindBar(FResultsView, *FModel, stop, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FResultsView, 1);
    layout->addWidget(FFindBar);
    setFocusProxy(FResultsView);
}

QHeaderView* TResultsPane::Columns() const {
    return FResultsView->header();
}

QWidget* TResultsPane::List() const {
    return FResultsView;
}

void TResultsPane::Clear() {
    FModel->Clear();
    FResultsView->viewport()->update();
}

void TResultsPane::AppendRows(TResultRows&& rows) {
    if (rows.empty()) return;
    const QScrollBar* bar = FResultsView->verticalScrollBar();
    // Read before the insertion, which can raise the maximum. A list that fits the view has both
    // at 0 and counts as showing its end; a user who scrolled up keeps their place.
    const bool showingNewest = bar->value() == bar->maximum();
    FModel->AppendRows(std::move(rows));
    if (showingNewest) FResultsView->scrollToBottom();
}

void TResultsPane::SelectAll() {
    FResultsView->selectAll();
}

void TResultsPane::CopySelectedRows() {
    // Rows in the order shown, as the user sees them selected.
    TResultRows sorted;
    // When a sort is on, rows refers to sorted, which must therefore live as long as rows is used.
    const TResultRows& rows = FModel->ShownRows(sorted);
    // One flag per shown row, because the selection model promises no order. With rows 5 and 2
    // selected, flags 2 and 5 are set and the loop below picks row 2 first.
    std::vector<bool> selected(rows.size(), false);
    for (const QModelIndex& index : FResultsView->selectionModel()->selectedRows())
        selected[static_cast<size_t>(index.row())] = true;
    TResultRows picked;
    for (size_t i = 0; i < rows.size(); ++i)
        if (selected[i]) picked.push_back(rows[i].ToRow());
    auto* data = new QMimeData;
    data->setText(LocalText(CopyRowsText(rows, selected)));
    // A spreadsheet pastes a table as cells, where CSV text opens its import.
    if (!picked.empty()) data->setHtml(LocalText(BuildHtmlPage(FModel->Captions(), picked)));
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    emit StatusMessage("Copied " + RowCountText(picked.size()));
}

void TResultsPane::ExportRows(TSaveDialog& dialog, TDesktop& desktop) {
    if (!dialog.Execute(window(), desktop)) return;
    TResultRows sorted;
    const TResultRows& rows = FModel->ShownRows(sorted);
    try {
        ExportRowsToFile(FModel->Captions(), rows,
                         QFile::encodeName(dialog.FileName).toStdString());
    } catch (const EAbort&) {
        // EAbort is told apart from other failures and reported as an extension that is not known.
        // Its handler must stand before the general one, which would otherwise catch it too.
        ReportExport(dialog.FileName, rows.size(), TExportOutcome::UnknownExtension);
        throw;
    } catch (...) {
        // The box tells why; the status bar must not keep claiming an
        // earlier export.
        ReportExport(dialog.FileName, rows.size(), TExportOutcome::Failed);
        throw;
    }
    ReportExport(dialog.FileName, rows.size(), TExportOutcome::Written);
}

void TResultsPane::ReportExport(const QString& fileName, size_t rowCount,
                                TExportOutcome outcome) {
    if (outcome == TExportOutcome::Written) {
        // Both texts go in with one arg call: chained calls would replace a %1 or %2 that occurs
        // in a file name.
        emit StatusMessage(QString("Exported %1 to %2").arg(RowCountText(rowCount), fileName));
        return;
    }
    if (outcome == TExportOutcome::Failed) {
        emit StatusMessage(QString("Export to %1 failed").arg(fileName));
        return;
    }
    QStringList known;
    for (const std::string& extension : ExportExtensions())
        known << QString::fromStdString(extension);
    const QString extension =
        QString::fromLocal8Bit(FileExtension(QFile::encodeName(fileName).toStdString()));
    // Either form fits the sentence below; without an extension it reads "Nothing exported: the
    // name has no extension, which is not one of", then the known ones.
    const QString what =
        extension.isEmpty() ? QString("the name has no extension, which is") : extension + " is";
    emit StatusMessage(QString("Nothing exported: %1 not one of %2").arg(what, known.join(", ")));
}

void TResultsPane::OpenFind() {
    FFindBar->Open();
}

void TResultsPane::SetShortcutMenu(QMenu* menu) {
    FShortcutMenu = menu;
}

void TResultsPane::ShowShortcutMenu(const QPoint& position) {
    // The position is in the viewport's coordinates, which start below the header, so the viewport
    // and not the view maps it to the screen.
    if (FShortcutMenu) FShortcutMenu->popup(FResultsView->viewport()->mapToGlobal(position));
}

int TResultsPane::SelectedRow() const {
    const QModelIndex current = FResultsView->currentIndex();
    // The current row can be unselected, for instance after a Ctrl+click took it out of the
    // selection, so being current is not enough.
    if (current.isValid() && FResultsView->selectionModel()->isRowSelected(current.row()))
        return current.row();
    const QModelIndexList rows = FResultsView->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    // The topmost selected row stands in: with rows 7 and 3 selected and row 5 current but
    // unselected, the result is 3.
    return std::min_element(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
               return a.row() < b.row();
           })->row();
}

std::optional<std::string> TResultsPane::SelectedOID() const {
    const int row = SelectedRow();
    if (row < 0) return std::nullopt;
    // Copied into a string of its own, since CellText only gives a view of octets the model holds.
    return std::string(FModel->CellText(row, OIDColumn));
}

std::vector<int> TResultsPane::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : FResultsView->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Puts the rows in ascending shown order, whatever order they were selected in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TResultsPane::SortByColumn(int column) {
    CycleSortByColumn(*FResultsView->header(), *FModel, column);
}
