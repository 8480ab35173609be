// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ResultListModel.h"

#include "app/OidOrder.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

constexpr int OIDColumn = 2;
constexpr int ValueColumn = 4;

} // namespace

TResultListModel::TResultListModel(std::vector<std::string> captions, QObject* parent)
    : QAbstractTableModel(parent), FCaptions(std::move(captions)) {}

int TResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FCaptions.size());
}

bool TResultListModel::hasChildren(const QModelIndex& parent) const {
    // A flat list: the view asks this for every row it lays out.
    return !parent.isValid() && !FRows.empty();
}

size_t TResultListModel::ListedRow(int shownRow) const {
    const auto row = static_cast<size_t>(shownRow);
    return FShownOrder.empty() ? row : FShownOrder[row];
}

std::string_view TResultListModel::CellText(int row, int column) const {
    return FRows[ListedRow(row)].Text(static_cast<size_t>(column));
}

const TResultRows& TResultListModel::ShownRows(TResultRows& scratch) const {
    if (FShownOrder.empty()) return FRows;
    scratch.clear();
    scratch.Reserve(FRows.size());
    std::vector<TResultRows::TTextParts> texts;
    for (const uint32_t listed : FShownOrder) {
        const TResultRowView row = FRows[listed];
        texts.clear();
        for (size_t i = 0; i < row.TextCount(); ++i)
            texts.push_back({row.Text(i)});
        scratch.AddRow(texts.data(), texts.size());
    }
    return scratch;
}

void TResultListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) return Unsort();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<size_t> listed;
    for (const QModelIndex& index : before)
        listed.push_back(ListedRow(index.row()));
    FSortColumn = column;
    FSortOrder = order;
    ApplySort();
    std::vector<int> shownAt(FRows.size());
    for (size_t i = 0; i < FShownOrder.size(); ++i)
        shownAt[FShownOrder[i]] = static_cast<int>(i);
    QModelIndexList after;
    for (size_t i = 0; i < listed.size(); ++i)
        after << index(shownAt[listed[i]], before[static_cast<qsizetype>(i)].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TResultListModel::Unsort() {
    if (FSortColumn < 0) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& shown : before)
        after << index(static_cast<int>(ListedRow(shown.row())), shown.column());
    FSortColumn = -1;
    FShownOrder.clear();
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Descending is the ascending order reversed, so a second click turns the
// list over exactly.
void TResultListModel::ApplySort() {
    FShownOrder.resize(FRows.size());
    std::iota(FShownOrder.begin(), FShownOrder.end(), 0u);
    const auto column = static_cast<size_t>(FSortColumn);
    const auto less = [this, column](uint32_t a, uint32_t b) {
        const std::string_view left = FRows[a].Text(column), right = FRows[b].Text(column);
        switch (column) {
        case OIDColumn:
            return CompareOIDs(left, right) < 0;
        case ValueColumn:
            return CompareValueTexts(left, right) < 0;
        default:
            return left < right;
        }
    };
    std::stable_sort(FShownOrder.begin(), FShownOrder.end(), less);
    if (FSortOrder == Qt::DescendingOrder) std::reverse(FShownOrder.begin(), FShownOrder.end());
}

QVariant TResultListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    if (index.row() >= static_cast<int>(FRows.size())) return {};
    const std::string_view text = CellText(index.row(), index.column());
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant TResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= static_cast<int>(FCaptions.size())) return {};
    return QString::fromLocal8Bit(FCaptions[static_cast<size_t>(section)]);
}

Qt::ItemFlags TResultListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TResultListModel::Clear() {
    TakeRows();
}

TResultRows TResultListModel::TakeRows() {
    TResultRows taken;
    beginResetModel();
    taken.swap(FRows);
    FShownOrder.clear();
    FSortColumn = -1;
    endResetModel();
    return taken;
}

void TResultListModel::AppendRows(TResultRows&& rows) {
    if (rows.empty()) return;
    const int first = static_cast<int>(FRows.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    FRows.Append(std::move(rows));
    for (size_t i = FShownOrder.size(); FSortColumn >= 0 && i < FRows.size(); ++i)
        FShownOrder.push_back(static_cast<uint32_t>(i));
    endInsertRows();
    // Rows that arrive while a sort is shown take their places in it.
    if (FSortColumn >= 0) sort(FSortColumn, FSortOrder);
}
