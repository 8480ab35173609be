// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ResultListModel.h"

#include "app/OidOrder.h"
#include "core/BidiControls.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

constexpr int OIDColumn = 2;
constexpr int ValueColumn = 4;
const QString Ellipsis = QString(QChar(0x2026));

// The octets before limit, not cutting a UTF-8 sequence in two.
std::string_view Head(std::string_view text, size_t limit, bool& cut) {
    cut = text.size() > limit;
    if (!cut) return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end == 0 ? limit : end);
}

QString ShownText(std::string_view octets, bool cut) {
    const std::string clean = HasBidiControls(octets) ? WithoutBidiControls(octets) : std::string();
    const std::string_view text = clean.empty() ? octets : clean;
    QString shown = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    if (cut) shown += Ellipsis;
    return shown;
}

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
    Reorder([this, column, order] {
        FSortColumn = column;
        FSortOrder = order;
        FShownOrder.resize(FRows.size());
        std::iota(FShownOrder.begin(), FShownOrder.end(), 0u);
        std::sort(FShownOrder.begin(), FShownOrder.end(), ShownBefore());
    });
}

// Only the rows moved change their place; the persistent indexes (the
// current row, the selection) follow the rows they stood on.
void TResultListModel::Reorder(const std::function<void()>& change) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<size_t> listed;
    for (const QModelIndex& index : before)
        listed.push_back(ListedRow(index.row()));
    change();
    QModelIndexList after;
    if (!before.isEmpty()) {
        std::vector<int> shownAt(FRows.size());
        for (size_t i = 0; i < FShownOrder.size(); ++i)
            shownAt[FShownOrder[i]] = static_cast<int>(i);
        for (size_t i = 0; i < listed.size(); ++i)
            after << index(shownAt[listed[i]], before[static_cast<qsizetype>(i)].column());
    }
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

// Rows with equal texts keep their listed order, and descending is the
// ascending order reversed, so a second click turns the list over exactly:
// the place in the list breaks every tie, which makes the order total and
// lets rows that arrive later be merged into it.
bool TResultListModel::TShownBefore::operator()(uint32_t a, uint32_t b) const {
    const std::string_view left = Rows->operator[](a).Text(Column),
                           right = Rows->operator[](b).Text(Column);
    int order;
    switch (Column) {
    case OIDColumn:
        order = CompareOIDs(left, right);
        break;
    case ValueColumn:
        order = CompareValueTexts(left, right);
        break;
    default:
        order = left.compare(right);
    }
    if (order != 0) return Ascending ? order < 0 : order > 0;
    return Ascending ? a < b : a > b;
}

TResultListModel::TShownBefore TResultListModel::ShownBefore() const {
    return {&FRows, static_cast<size_t>(FSortColumn), FSortOrder == Qt::AscendingOrder};
}

QVariant TResultListModel::data(const QModelIndex& index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid()) return {};
    if (index.row() >= static_cast<int>(FRows.size())) return {};
    if (role == Qt::ToolTipRole) return CellToolTip(index);
    bool cut = false;
    const std::string_view text = Head(CellText(index.row(), index.column()), ShownCellOctets, cut);
    return ShownText(text, cut);
}

QString TResultListModel::CellToolTip(const QModelIndex& index) const {
    bool cut = false;
    const std::string_view text =
        Head(CellText(index.row(), index.column()), ToolTipOctets, cut);
    return ShownText(text, cut);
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
    // Rows that arrive while a sort is shown take their places in it: the
    // batch is sorted and merged with the rows in place, not all sorted anew.
    if (FSortColumn >= 0)
        Reorder([this, first] { MergeShownTail(static_cast<size_t>(first)); });
}

// Each row of the sorted batch is looked for from where the one before it
// went, in steps that double, then halve: a batch of k rows among n costs
// about k log(n/k) comparisons of texts, and the rows in place only move.
void TResultListModel::MergeShownTail(size_t first) {
    const auto before = ShownBefore();
    std::vector<uint32_t> batch(FShownOrder.begin() + static_cast<std::ptrdiff_t>(first),
                                FShownOrder.end());
    std::sort(batch.begin(), batch.end(), before);
    std::vector<uint32_t> merged;
    merged.reserve(FShownOrder.size());
    const auto placed = FShownOrder.begin(), placedEnd = placed + static_cast<std::ptrdiff_t>(first);
    auto from = placed;
    for (const uint32_t row : batch) {
        auto step = from;
        std::ptrdiff_t stride = 1;
        while (placedEnd - step > stride && before(step[stride], row)) {
            step += stride;
            stride *= 2;
        }
        const auto at =
            std::lower_bound(step, step + std::min(stride + 1, placedEnd - step), row, before);
        merged.insert(merged.end(), from, at);
        merged.push_back(row);
        from = at;
    }
    merged.insert(merged.end(), from, placedEnd);
    FShownOrder = std::move(merged);
}
