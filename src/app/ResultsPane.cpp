// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ResultsPane.h"

#include "app/FindBar.h"
#include "app/ResultCellDelegate.h"
#include "app/ResultListModel.h"
#include "app/SaveDialog.h"
#include "core/Exceptions.h"
#include "core/TextInteger.h"
#include "io/ExportWriters.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int OIDColumn = 2;

struct TColumn {
    const char* Caption;
    int Width;
};
constexpr TColumn ColumnList[] = {
    {"MIB", 75}, {"Name", 75}, {"OID", 150}, {"Type", 100}, {"Value", 125}};

std::vector<std::string> ColumnCaptions() {
    std::vector<std::string> captions;
    for (const TColumn& column : ColumnList)
        captions.emplace_back(column.Caption);
    return captions;
}

QString LocalText(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TResultsPane::TResultsPane(const QAction* stop, QWidget* parent) : QWidget(parent) {
    FModel = new TResultListModel(ColumnCaptions(), this);
    FResultsView = new QTreeView(this);
    FResultsView->setObjectName("ListView1");
    FResultsView->setModel(FModel);
    FResultsView->setRootIsDecorated(false);
    FResultsView->setItemsExpandable(false);
    FResultsView->setUniformRowHeights(true);
    FResultsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FResultsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FResultsView->setAllColumnsShowFocus(true);
    FResultsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FResultsView->setSortingEnabled(false);
    FResultsView->setItemDelegate(new TResultCellDelegate(OIDColumn, FResultsView));
    QHeaderView* header = FResultsView->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    for (int i = 0; i < static_cast<int>(std::size(ColumnList)); ++i)
        header->resizeSection(i, ColumnList[i].Width);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, &TResultsPane::SortByColumn);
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
        const QRect cell = current.isValid() ? FResultsView->visualRect(current) : QRect();
        ShowShortcutMenu(cell.isValid() ? cell.center() : QPoint(0, 0));
    });

    FFindBar = new TFindBar(FResultsView, stop, this);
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
    const bool showingNewest = bar->value() == bar->maximum();
    FModel->AppendRows(std::move(rows));
    if (showingNewest) FResultsView->scrollToBottom();
}

void TResultsPane::SelectAll() {
    FResultsView->selectAll();
}

void TResultsPane::CopySelectedRows() const {
    // Rows in the order shown, as the user sees them selected.
    TResultRows sorted;
    const TResultRows& rows = FModel->ShownRows(sorted);
    std::vector<bool> selected(rows.size(), false);
    for (const QModelIndex& index : FResultsView->selectionModel()->selectedRows())
        selected[static_cast<size_t>(index.row())] = true;
    QGuiApplication::clipboard()->setText(LocalText(CopyRowsText(rows, selected)));
}

void TResultsPane::ExportRows(TSaveDialog& dialog, TDesktop& desktop) {
    if (!dialog.Execute(window(), desktop)) return;
    TResultRows sorted;
    const TResultRows& rows = FModel->ShownRows(sorted);
    try {
        ExportRowsToFile(FModel->Captions(), rows,
                         QFile::encodeName(dialog.FileName).toStdString());
    } catch (const EAbort&) {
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
        emit StatusMessage(QString("Exported %1 %2 to %3")
                               .arg(QString::fromStdString(FormatThousands(
                                        rowCount, QLocale().groupSeparator().toStdString())),
                                    rowCount == 1 ? "row" : "rows", fileName));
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
    if (FShortcutMenu) FShortcutMenu->popup(FResultsView->viewport()->mapToGlobal(position));
}

int TResultsPane::SelectedRow() const {
    const QModelIndex current = FResultsView->currentIndex();
    if (current.isValid() && FResultsView->selectionModel()->isRowSelected(current.row()))
        return current.row();
    const QModelIndexList rows = FResultsView->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    return std::min_element(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
               return a.row() < b.row();
           })->row();
}

std::optional<std::string> TResultsPane::SelectedOID() const {
    const int row = SelectedRow();
    if (row < 0) return std::nullopt;
    return std::string(FModel->CellText(row, OIDColumn));
}

std::vector<int> TResultsPane::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : FResultsView->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TResultsPane::SortByColumn(int column) {
    QHeaderView* header = FResultsView->header();
    const bool same = FModel->SortColumn() == column;
    if (same && FModel->SortOrder() == Qt::DescendingOrder) {
        FModel->Unsort();
        header->setSortIndicatorShown(false);
        return;
    }
    const Qt::SortOrder order = same ? Qt::DescendingOrder : Qt::AscendingOrder;
    FModel->sort(column, order);
    header->setSortIndicator(column, order);
    header->setSortIndicatorShown(true);
}
