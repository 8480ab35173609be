// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loaded objects as a tree model: each row an object, its name and last
// arc, with the picture of its kind. The model reads the catalog in place (a
// hundred thousand objects need no item of their own) and keeps the modules
// it shows alive.

#include "mib/LoadedModules.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <memory>
#include <vector>

// The tree's shape: each object's parent and row under it, and each one's
// children. Built with the catalog, off the GUI thread, as it takes a while
// for a hundred thousand objects.
struct TMibTreeIndex {
    static constexpr uint32_t NoParent = UINT32_MAX;
    std::vector<uint32_t> Parent;                 // by object
    std::vector<uint32_t> Row;                    // the object's row under its parent
    std::vector<std::vector<uint32_t>> Children;  // by object
    std::vector<uint32_t> Roots;
};
TMibTreeIndex BuildMibTreeIndex(const TLoadedModules& modules);

class TMibTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TMibTreeModel(QObject* parent);

    void SetModules(std::shared_ptr<const TLoadedModules> modules, std::shared_ptr<const TMibTreeIndex> index);
    const TLoadedModules* Modules() const { return FModules.get(); }
    const TMibObject* ObjectAt(const QModelIndex& index) const;
    QModelIndex IndexOf(size_t object) const;
    // The first object, in OID order, whose name begins with text, else the
    // first that holds it; letter case ignored. Invalid when none does.
    QModelIndex FindName(const QString& text) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::shared_ptr<const TLoadedModules> FModules;
    std::shared_ptr<const TMibTreeIndex> FIndex;
    std::vector<QIcon> FPictures;                  // by TMibNodeKind
};
