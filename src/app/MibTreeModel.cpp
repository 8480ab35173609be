// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MibTreeModel.h"

namespace {

const char* const KindPictures[] = {":/icons/mib-node.png",   ":/icons/mib-scalar.png",
                                    ":/icons/mib-table.png",  ":/icons/mib-row.png",
                                    ":/icons/mib-column.png", ":/icons/mib-notification.png"};

} // namespace

TMibTreeModel::TMibTreeModel(QObject* parent) : QAbstractItemModel(parent) {
    for (const char* picture : KindPictures) FPictures.emplace_back(QString::fromLatin1(picture));
}

void TMibTreeModel::SetModules(std::shared_ptr<const TLoadedModules> modules) {
    beginResetModel();
    FModules = std::move(modules);
    FParent.clear();
    FRow.clear();
    FChildren.clear();
    FRoots.clear();
    if (FModules) {
        const auto& objects = FModules->Catalog().Objects;
        const TMibObject* base = objects.data();
        FParent.resize(objects.size(), NoParent);
        FRow.resize(objects.size(), 0);
        FChildren.resize(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            const TMibObject* parentObject = FModules->Parent(objects[i]);
            std::vector<uint32_t>& siblings =
                parentObject ? FChildren[static_cast<size_t>(parentObject - base)] : FRoots;
            if (parentObject) FParent[i] = static_cast<uint32_t>(parentObject - base);
            FRow[i] = static_cast<uint32_t>(siblings.size());
            siblings.push_back(static_cast<uint32_t>(i));
        }
    }
    endResetModel();
}

const TMibObject* TMibTreeModel::ObjectAt(const QModelIndex& index) const {
    if (!index.isValid() || !FModules) return nullptr;
    return &FModules->Catalog().Objects[static_cast<size_t>(index.internalId())];
}

QModelIndex TMibTreeModel::IndexOf(size_t object) const {
    return createIndex(static_cast<int>(FRow[object]), 0, static_cast<quintptr>(object));
}

QModelIndex TMibTreeModel::FindName(const QString& text) const {
    if (!FModules || text.isEmpty()) return {};
    const std::string wanted = text.toLower().toStdString();
    const auto& objects = FModules->Catalog().Objects;
    std::optional<size_t> holding;
    for (size_t i = 0; i < objects.size(); ++i) {
        std::string label = objects[i].Label;
        for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (label.starts_with(wanted)) return IndexOf(i);
        if (!holding && label.find(wanted) != std::string::npos) holding = i;
    }
    return holding ? IndexOf(*holding) : QModelIndex();
}

QModelIndex TMibTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0) return {};
    const std::vector<uint32_t>& rows =
        parent.isValid() ? FChildren[static_cast<size_t>(parent.internalId())] : FRoots;
    if (static_cast<size_t>(row) >= rows.size()) return {};
    return createIndex(row, 0, static_cast<quintptr>(rows[static_cast<size_t>(row)]));
}

QModelIndex TMibTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const uint32_t up = FParent[static_cast<size_t>(child.internalId())];
    return up == NoParent ? QModelIndex() : IndexOf(up);
}

int TMibTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    return static_cast<int>(parent.isValid() ? FChildren[static_cast<size_t>(parent.internalId())].size()
                                             : FRoots.size());
}

int TMibTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant TMibTreeModel::data(const QModelIndex& index, int role) const {
    const TMibObject* object = ObjectAt(index);
    if (!object) return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(object->Label) + " (" +
               QString::number(object->Arcs.empty() ? 0 : object->Arcs.back()) + ")";
    if (role == Qt::DecorationRole) return FPictures[static_cast<size_t>(object->Kind) % FPictures.size()];
    if (role == Qt::ToolTipRole)
        return QString::fromStdString(FModules->ModuleOf(*object) + "::" + object->Label);
    return {};
}
