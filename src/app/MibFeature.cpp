// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MibFeature.h"

#include "app/MibProblemsWindow.h"
#include "app/MibTreePane.h"
#include "app/OidNameCompleter.h"
#include "app/QueryPanel.h"
#include "app/ResultsPane.h"
#include "mib/LoadedModules.h"
#include "mib/MibSources.h"
#include "mib/ObjectCatalog.h"
#include "platform/Desktop.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include "app/StatusLine.h"
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdlib>

namespace {

// Joins the main window to the MIB loads: it keeps the user's paths, asks the loader for them, and
// spreads each finished result over the tree pane, the name completer, the problems window, the
// status line and whoever listens to CatalogChanged. Paths arrive from the settings or from the
// load dialogs, and a change to them rebuilds the Unload menu. Load passes them on and returns at
// once; Loaded picks up the outcome later. A failed load changes nothing but the status text,
// while one that ends without modules puts the built-in list back.
TMibLoadPlaces DefaultPlaces() {
    TMibLoadPlaces places;
    places.Parser = FindMibParser(QCoreApplication::applicationDirPath().toStdString());
    places.DefaultFolders = DefaultMibFolders(std::getenv("HOME"), std::getenv("MIBDIRS"));
    return places;
}

// The counterpart of the toLocal8Bit call in Load: paths go to the loader as local 8-bit text, so
// what comes back is read the same way.
QString Local(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// The pane is docked on the left and hidden until the settings or the user show it. The desktop
// comes as a function, called at each use, so one that is replaced later is picked up.
TMibFeature::TMibFeature(QMainWindow* window, std::function<TDesktop&()> desktop, TQueryPanel* panel,
                         TResultsPane* results, QAction* walk, TStatusLine* status)
    : QObject(window), FWindow(window), FDesktop(std::move(desktop)), FPanel(panel), FWalk(walk),
      FStatus(status), FLoader(new TMibLoader(DefaultPlaces(), this)), FPane(new TMibTreePane(window)),
      FCompleter(new TOidNameCompleter(panel->OIDBox())) {
    window->addDockWidget(Qt::LeftDockWidgetArea, FPane);
    FPane->hide();
    connect(FLoader, &TMibLoader::Loaded, this, &TMibFeature::Loaded);
    connect(FPane, &TMibTreePane::OIDChosen, this, [this](const QString& oid) { FPanel->SetOIDText(oid); });
    // The OID reaches the query box even while Walk is disabled; only the walk itself is left out
    // then.
    connect(FPane, &TMibTreePane::WalkAsked, this, [this](const QString& oid) {
        FPanel->SetOIDText(oid);
        if (FWalk->isEnabled()) FWalk->trigger();
    });
    // The flag is only ever raised, so hiding the pane again does not make Settings drop its
    // place.
    connect(FPane, &QDockWidget::visibilityChanged, this, [this](bool visible) { FPaneKnown |= visible; });
    const auto* list = qobject_cast<QAbstractItemView*>(results->List());
    // This hangs on the selection model the list has now. Giving the list another model would
    // bring a new selection model, and the details would stop following the current row.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, results] {
        if (const std::optional<std::string> oid = results->SelectedOID()) FPane->ShowDetailsOf(*oid);
    });
}

TMibFeature::~TMibFeature() = default;

std::vector<QMenu*> TMibFeature::AddMenus(QToolBar* bar) {
    auto* mibMenu = new QMenu("MIB", FWindow);
    mibMenu->setObjectName("MIB1");
    auto* loadFolder = mibMenu->addAction("Load MIB Folder...");
    loadFolder->setObjectName("acLoadMibFolder");
    auto* loadFile = mibMenu->addAction("Load MIB File...");
    loadFile->setObjectName("acLoadMibFile");
    FUnloadMenu = mibMenu->addMenu("Unload");
    FUnloadMenu->setObjectName("mnuUnloadMib");
    mibMenu->addSeparator();
    auto* problems = mibMenu->addAction("MIB Problems...");
    problems->setObjectName("acMibProblems");
    connect(loadFolder, &QAction::triggered, this, [this] { AskForPaths(true); });
    connect(loadFile, &QAction::triggered, this, [this] { AskForPaths(false); });
    connect(problems, &QAction::triggered, this, &TMibFeature::ShowProblems);
    // ApplySettings may have set paths before the menu existed, so the menu is filled here from
    // what is already known.
    RebuildUnloadMenu();

    auto* viewMenu = new QMenu("View", FWindow);
    viewMenu->setObjectName("View1");
    QAction* tree = FPane->toggleViewAction();
    tree->setObjectName("acMibTree");
    tree->setText("MIB Tree");
    viewMenu->addAction(tree);

    for (QMenu* menu : {mibMenu, viewMenu}) {
        bar->addAction(menu->menuAction());
        // The bar makes the button when the action is added, so the lookup has to follow
        // addAction. InstantPopup opens the menu on a press, and without a focus policy the button
        // leaves the keyboard focus where it was.
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(menu->menuAction()));
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMinimumSize(40, 24);
        button->setObjectName(menu->objectName() + "Button");
        button->setFocusPolicy(Qt::NoFocus);
    }
    return {mibMenu, viewMenu};
}

// FCatalog is null until a load brings modules, and again after a load that had nothing to read;
// both cases fall back to the built-in list.
std::shared_ptr<const TObjectCatalog> TMibFeature::Catalog() const {
    return FCatalog ? FCatalog : TObjectCatalog::BuiltIn();
}

// FLoadedPaths starts out unset, which differs even from an empty list. So the first call starts a
// load for a user without paths too, and the default folders get read; a later call with the same
// paths starts none. The delayed Load reads FPaths when it runs, not when it is scheduled.
void TMibFeature::ApplySettings(const TMibSettings& settings) {
    FPaths = settings.Paths;
    RebuildUnloadMenu();
    if (settings.Pane) {
        FPaneKnown = true;
        const auto area = static_cast<Qt::DockWidgetArea>(settings.Pane->Area);
        FWindow->addDockWidget(area, FPane);
        FPane->setVisible(settings.Pane->Visible);
        // The stored Width is the pane's size across its dock: its width at the left or right, its
        // height at the top or bottom. Settings measures it by the same rule, and both must change
        // together.
        const Qt::Orientation across =
            area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ? Qt::Horizontal : Qt::Vertical;
        FWindow->resizeDocks({FPane}, {settings.Pane->Width}, across);
    }
    // After the first paint: the load runs on its own thread, and the window
    // shows the built-in list's names meanwhile.
    if (FLoadedPaths != FPaths) QTimer::singleShot(0, this, &TMibFeature::Load);
}

// The pane's place is left out until FPaneKnown is set. A floating pane in no area is stored as 1,
// Qt's left area, and sizes under 20 are raised to 20. isVisible is also false while the main
// window is hidden, so the answer depends on when this is called.
TMibSettings TMibFeature::Settings() const {
    TMibSettings settings{FPaths, std::nullopt};
    if (FPaneKnown) {
        const Qt::DockWidgetArea area = FWindow->dockWidgetArea(FPane);
        const bool across = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
        settings.Pane = TMibPanePlace{area == Qt::NoDockWidgetArea ? 1 : static_cast<int>(area),
                                      std::max(20, across ? FPane->height() : FPane->width()), FPane->isVisible()};
    }
    return settings;
}

// Empty paths and ones already listed are skipped, but the load runs regardless, so choosing a
// listed folder again reads it anew.
void TMibFeature::AddPaths(const QStringList& paths) {
    for (const QString& path : paths)
        if (!path.isEmpty() && std::ranges::find(FPaths, path) == FPaths.end()) FPaths.push_back(path);
    RebuildUnloadMenu();
    Load();
}

void TMibFeature::RemovePath(const QString& path) {
    std::erase(FPaths, path);
    RebuildUnloadMenu();
    Load();
}

void TMibFeature::Load() {
    // Noted when asked, not when done: a load that fails is not repeated by ApplySettings for the
    // same paths.
    FLoadedPaths = FPaths;
    std::vector<std::string> paths;
    for (const QString& path : FPaths) paths.push_back(path.toLocal8Bit().toStdString());
    FLoader->Load(std::move(paths));
}

// The new modules and catalog are stored first and CatalogChanged goes out last, so a receiver
// that calls back finds the new state. It carries Catalog() rather than FCatalog, which may be
// null here. A holder of the former catalog keeps it alive through its shared pointer.
void TMibFeature::Loaded(const TMibLoadResult& result) {
    if (!result.Error.empty()) {
        // The window keeps the catalog it had.
        FStatus->ShowText("MIB modules not loaded: " + Local(result.Error));
        return;
    }
    FModules = result.Modules;
    FCatalog = result.Catalog;
    FPane->SetModules(FModules, result.Tree);
    FCompleter->SetModules(FModules);
    if (FProblems) FProblems->SetProblems(FModules ? FModules->Catalog().Problems : std::vector<TMibProblem>{});
    if (FModules) FStatus->ShowText(Local(MibLoadedText(*FModules)));
    emit CatalogChanged(Catalog());
}

// Folder mode yields one directory, file mode any number of files. The dialog lives on the stack,
// so its selection is read before returning.
void TMibFeature::AskForPaths(bool folder) {
    QFileDialog dialog(FWindow, folder ? "Load MIB Folder" : "Load MIB File");
    dialog.setObjectName("MibPathDialog");
    dialog.setFileMode(folder ? QFileDialog::Directory : QFileDialog::ExistingFiles);
    if (folder) dialog.setOption(QFileDialog::ShowDirsOnly);
    if (FDesktop().ExecDialog(dialog) != QDialog::Accepted) return;
    AddPaths(dialog.selectedFiles());
}

// Does nothing before AddMenus has made the menu. Each action captures its path by value, since
// FPaths may change while the menu stands.
void TMibFeature::RebuildUnloadMenu() {
    if (!FUnloadMenu) return;
    FUnloadMenu->clear();
    for (const QString& path : FPaths) {
        QAction* unload = FUnloadMenu->addAction(path);
        connect(unload, &QAction::triggered, this, [this, path] { RemovePath(path); });
    }
    FUnloadMenu->setEnabled(!FPaths.empty());
}

// The window is made on first use and then kept, so Loaded can refresh it even while it is closed.
void TMibFeature::ShowProblems() {
    if (!FProblems) FProblems = new TMibProblemsWindow(FWindow);
    FProblems->SetProblems(FModules ? FModules->Catalog().Problems : std::vector<TMibProblem>{});
    FProblems->show();
    FProblems->raise();
}
