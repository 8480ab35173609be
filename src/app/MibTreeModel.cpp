// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MibTreeModel.h"

namespace {

// Presents the catalog's object array as a tree without building a node per row. BuildMibTreeIndex
// works out parents, rows and children as numbers into that array, and SetModules installs it
// together with the modules it was built from. Each model index carries its object's number as
// internal id, so moving up, down or to the data is a plain lookup. The two must match, since the
// numbers mean nothing in another catalog.
const char* const KindPictures[] = {":/icons/mib-node.png",   ":/icons/mib-scalar.png",
                                    ":/icons/mib-table.png",  ":/icons/mib-row.png",
                                    ":/icons/mib-column.png", ":/icons/mib-notification.png"};

} // namespace

TMibTreeModel::TMibTreeModel(QObject* parent) : QAbstractItemModel(parent) {
    for (const char* picture : KindPictures) FPictures.emplace_back(QString::fromLatin1(picture));
}

// Parent pointers are turned into numbers by subtracting the array's start, which needs them to
// point into that same array. An object's row is the sibling count before it is added: if object 2
// has the children 4 and 5, then Children[2] is {4, 5}, Row[5] is 1 and Parent[5] is 2.
TMibTreeIndex BuildMibTreeIndex(const TLoadedModules& modules) {
    TMibTreeIndex index;
    const auto& objects = modules.Catalog().Objects;
    const TMibObject* base = objects.data();
    index.Parent.resize(objects.size(), TMibTreeIndex::NoParent);
    index.Row.resize(objects.size(), 0);
    index.Children.resize(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        const TMibObject* parentObject = modules.Parent(objects[i]);
        std::vector<uint32_t>& siblings =
            parentObject ? index.Children[static_cast<size_t>(parentObject - base)] : index.Roots;
        if (parentObject) index.Parent[i] = static_cast<uint32_t>(parentObject - base);
        index.Row[i] = static_cast<uint32_t>(siblings.size());
        siblings.push_back(static_cast<uint32_t>(i));
    }
    return index;
}

// The reset makes views drop their indexes, whose ids belong to the former catalog.
void TMibTreeModel::SetModules(std::shared_ptr<const TLoadedModules> modules,
                               std::shared_ptr<const TMibTreeIndex> index) {
    beginResetModel();
    FModules = std::move(modules);
    // Tests the member, as the parameter has been moved from. Without modules the index is dropped
    // too, so a check of FIndex elsewhere covers both.
    FIndex = FModules ? std::move(index) : nullptr;
    endResetModel();
}

// The pointer leads into the shared catalog, so it should not be kept past the next SetModules.
const TMibObject* TMibTreeModel::ObjectAt(const QModelIndex& index) const {
    if (!index.isValid() || !FIndex) return nullptr;
    return &FModules->Catalog().Objects[static_cast<size_t>(index.internalId())];
}

// Checks nothing: a tree must be set and the number must lie within its objects.
QModelIndex TMibTreeModel::IndexOf(size_t object) const {
    return createIndex(static_cast<int>(FIndex->Row[object]), 0, static_cast<quintptr>(object));
}

// Scans the objects in order. With "upTime" before "timeout", a search for "time" remembers the
// first as holding it but returns the second, which begins with it.
QModelIndex TMibTreeModel::FindName(const QString& text) const {
    if (!FIndex || text.isEmpty()) return {};
    const std::string wanted = text.toLower().toStdString();
    const auto& objects = FModules->Catalog().Objects;
    std::optional<size_t> holding;
    for (size_t i = 0; i < objects.size(); ++i) {
        std::string label(objects[i].Label);
        for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (label.starts_with(wanted)) return IndexOf(i);
        if (!holding && label.find(wanted) != std::string::npos) holding = i;
    }
    return holding ? IndexOf(*holding) : QModelIndex();
}

QModelIndex TMibTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0 || !FIndex) return {};
    const std::vector<uint32_t>& rows =
        parent.isValid() ? FIndex->Children[static_cast<size_t>(parent.internalId())] : FIndex->Roots;
    if (static_cast<size_t>(row) >= rows.size()) return {};
    return createIndex(row, 0, static_cast<quintptr>(rows[static_cast<size_t>(row)]));
}

// A root object answers with an invalid index, which is how Qt names the level above the top rows.
QModelIndex TMibTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const uint32_t up = FIndex->Parent[static_cast<size_t>(child.internalId())];
    return up == TMibTreeIndex::NoParent ? QModelIndex() : IndexOf(up);
}

int TMibTreeModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention children hang under column 0 only. The invalid top index has column -1
    // and passes.
    if (parent.column() > 0 || !FIndex) return 0;
    return static_cast<int>(parent.isValid() ? FIndex->Children[static_cast<size_t>(parent.internalId())].size()
                                             : FIndex->Roots.size());
}

int TMibTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

// An object labelled "abc" whose arcs end in 3 reads "abc (3)"; one without arcs shows 0. The
// remainder keeps a kind beyond the six pictures inside the list.
QVariant TMibTreeModel::data(const QModelIndex& index, int role) const {
    const TMibObject* object = ObjectAt(index);
    if (!object) return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(std::string(object->Label)) + " (" +
               QString::number(object->Arcs.empty() ? 0 : object->Arcs.back()) + ")";
    if (role == Qt::DecorationRole) return FPictures[static_cast<size_t>(object->Kind) % FPictures.size()];
    if (role == Qt::ToolTipRole)
        return QString::fromStdString(std::string(FModules->ModuleOf(*object)) + "::" +
                                      std::string(object->Label));
    return {};
}
