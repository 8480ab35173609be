#include "app/ResultListModel.h"

#include <utility>

namespace {
const std::string EmptyText;
}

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

const std::string& TResultListModel::CellText(int row, int column) const {
    const TResultRow& item = FRows[static_cast<size_t>(row)];
    if (column == 0) return item.Caption;
    const auto sub = static_cast<size_t>(column - 1);
    return sub < item.SubItems.size() ? item.SubItems[sub] : EmptyText;
}

QVariant TResultListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    if (index.row() >= static_cast<int>(FRows.size())) return {};
    const std::string& text = CellText(index.row(), index.column());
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
    TResultRows().swap(FRows);
    endResetModel();
}

void TResultListModel::AppendRows(TResultRows&& rows) {
    if (rows.empty()) return;
    const int first = static_cast<int>(FRows.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    if (FRows.empty()) {
        FRows = std::move(rows);
    } else {
        FRows.insert(FRows.end(), std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
    }
    endInsertRows();
}
