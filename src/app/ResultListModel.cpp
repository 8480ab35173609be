#include "app/ResultListModel.h"

#include <utility>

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

std::string_view TResultListModel::CellText(int row, int column) const {
    return FRows[static_cast<size_t>(row)].Text(static_cast<size_t>(column));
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
    beginResetModel();
    FRows.clear();
    endResetModel();
}

void TResultListModel::AppendRows(TResultRows&& rows) {
    if (rows.empty()) return;
    const int first = static_cast<int>(FRows.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    FRows.Append(std::move(rows));
    endInsertRows();
}
