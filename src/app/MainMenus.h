// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's menus and buttons: the SNMP and Help menus, their caption
// buttons on the cool bar's menu bar beside the MIB module menus, the picture
// buttons and the results' shortcut menu. Each lists the window's actions in
// the order users know; the window keeps what the actions do.

#include <functional>
#include <vector>

class QMenu;
class QWidget;
class TMibFeature;
class TObjectCatalog;
class TResultsPane;
struct TCoolBar;
struct TWindowActions;

class TMainMenus {
public:
    // The menus are children of window, where their keys act. The shortcut
    // menu is the results pane's; its commands on the selected row act while
    // rowCommandsAllowed says so, its Table View only on a row of a table of
    // the catalog (none while it is freed).
    TMainMenus(QWidget* window, const TWindowActions& actions, const TCoolBar& coolBar,
               TMibFeature& mib, TResultsPane& results, std::function<bool()> rowCommandsAllowed,
               std::function<const TObjectCatalog*()> catalog);

private:
    std::vector<QMenu*> FMainMenus; // "SNMP", "Help"
    QMenu* FShortcutMenu = nullptr;
};
