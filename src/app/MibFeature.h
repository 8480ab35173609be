// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's side of the loaded MIB modules: the MIB and View menus, the
// user's folders and files, the loads on a thread of their own, the MIB tree
// pane with the details, the MIB Problems window, and the catalog the window
// hands to its commands. The window paints first and loads after.

#include "app/MibLoader.h"
#include "io/MibSettings.h"

#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QMainWindow;
class QMenu;
class TStatusLine;
class QToolBar;
class TDesktop;
class TMibProblemsWindow;
class TMibTreePane;
class TOidNameCompleter;
class TQueryPanel;
class TResultsPane;

class TMibFeature : public QObject {
    Q_OBJECT

public:
    TMibFeature(QMainWindow* window, std::function<TDesktop&()> desktop, TQueryPanel* panel,
                TResultsPane* results, QAction* walk, TStatusLine* status);
    ~TMibFeature() override;

    // The MIB and View menus, put on the end of the bar.
    std::vector<QMenu*> AddMenus(QToolBar* bar);
    // The built-in list with the loaded modules behind it, or the list alone.
    std::shared_ptr<const TObjectCatalog> Catalog() const;
    const TLoadedModules* Modules() const { return FModules.get(); }
    TMibLoadPlaces& Places() { return FLoader->Places(); }
    bool Loading() const { return FLoader->Loading(); }

    // Takes the settings file's MIB sections: the pane's place, and the
    // user's paths, loaded soon after when they are new.
    void ApplySettings(const TMibSettings& settings);
    TMibSettings Settings() const;
    void AddPaths(const QStringList& paths);
    void RemovePath(const QString& path);

signals:
    // A new catalog, when a load ends with one.
    void CatalogChanged(std::shared_ptr<const TObjectCatalog> catalog);

private:
    void Load();
    void Loaded(const TMibLoadResult& result);
    void AskForPaths(bool folder);
    void RebuildUnloadMenu();
    void ShowProblems();

    QMainWindow* FWindow;
    std::function<TDesktop&()> FDesktop;
    TQueryPanel* FPanel;
    QAction* FWalk;
    TStatusLine* FStatus;
    TMibLoader* FLoader;
    TMibTreePane* FPane;
    TOidNameCompleter* FCompleter;
    TMibProblemsWindow* FProblems = nullptr;
    QMenu* FUnloadMenu = nullptr;
    std::vector<QString> FPaths;
    std::optional<std::vector<QString>> FLoadedPaths; // what the last load was asked for
    bool FPaneKnown = false;                          // opened once, or placed by the file
    std::shared_ptr<const TLoadedModules> FModules;
    std::shared_ptr<const TObjectCatalog> FCatalog;
};
