// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIB tree pane, a dock of the main window: the loaded objects as a tree
// with a filter box that finds a name as it is typed, and under it the
// details of the selected node or of the selected row of the results.

#include <QDockWidget>
#include <memory>
#include <optional>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QTreeView;
class TLoadedModules;
class TMibTreeModel;
struct TMibTreeIndex;

class TMibTreePane : public QDockWidget {
    Q_OBJECT

public:
    explicit TMibTreePane(QWidget* parent);

    void SetModules(std::shared_ptr<const TLoadedModules> modules, std::shared_ptr<const TMibTreeIndex> tree);
    // The details of the loaded object that names this OID (the object
    // itself or the deepest one above it); empty when none does.
    void ShowDetailsOf(const std::string& oid);

    void setVisible(bool visible) override;

signals:
    void OIDChosen(const QString& oid);  // a click on a node
    void WalkAsked(const QString& oid);  // a double-click

private:
    void Build();
    void FindTyped(const QString& text);
    void ShowNode(const QModelIndex& index);

    std::shared_ptr<const TLoadedModules> FModules;
    TMibTreeModel* FModel = nullptr;
    QLineEdit* FFilter = nullptr;
    QTreeView* FTree = nullptr;
    QPlainTextEdit* FDetails = nullptr;
    // What the pane is to show once it is built.
    std::shared_ptr<const TMibTreeIndex> FTreeIndex;
    std::optional<std::string> FDetailsOid;
};
