// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainMenus.h"

#include "app/CoolBar.h"
#include "app/MenuKeys.h"
#include "app/MibFeature.h"
#include "app/ResultsPane.h"
#include "app/TableViews.h"
#include "app/WindowActions.h"

#include <QAction>

#include <QFrame>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

// Fills the menus, the two bars and the results' shortcut menu from one set of shared actions, so
// that enabling or disabling an action shows everywhere it is listed. Menus come first, since the
// menu bar's buttons are made from them, then the picture buttons, then the shortcut menu, whose
// row commands are judged afresh each time it opens. The MIB menus are added last and join the
// others for key handling.
TMainMenus::TMainMenus(QWidget* window, const TWindowActions& a, const TCoolBar& coolBar,
                       TMibFeature& mib, TResultsPane& results,
                       std::function<bool()> rowCommandsAllowed,
                       std::function<const TObjectCatalog*()> catalog) {
    auto* snmpMenu = new QMenu("SNMP", window);
    snmpMenu->setObjectName("SNMP1");
    snmpMenu->addActions({a.Get, a.Walk, a.Stop, a.TableView});
    snmpMenu->addActions({a.Watch, a.OpenWatchList});
    snmpMenu->addSeparator();
    snmpMenu->addActions({a.Copy, a.SelectAll, a.Export});
    snmpMenu->addSeparator();
    snmpMenu->addAction(a.QueryOptions);
    snmpMenu->addSeparator();
    snmpMenu->addAction(a.Exit);

    auto* helpMenu = new QMenu("Help", window);
    helpMenu->setObjectName("Help1");
    helpMenu->addActions({a.Help, a.Quenmark, a.CheckVersion});
    helpMenu->addSeparator();
    helpMenu->addAction(a.About);
    FMainMenus = {snmpMenu, helpMenu};

    QToolBar* menuBar = coolBar.MenuBar;
    QToolBar* toolBar = coolBar.ToolBar;
    // One count runs through both bars: the two menu captions take ToolButton1 and ToolButton2,
    // Get takes ToolButton3, and Watch ends at ToolButton10. Moving an addButton call renames the
    // buttons after it.
    int buttonNumber = 1;
    const auto nameButton = [&buttonNumber](QWidget* button) {
        button->setObjectName(QString("ToolButton%1").arg(buttonNumber++));
        // Without focus of their own, the buttons leave the keyboard focus where it was when they
        // are clicked.
        button->setFocusPolicy(Qt::NoFocus);
    };
    for (QMenu* menu : FMainMenus) {
        menuBar->addAction(menu->menuAction());
        // The tool bar makes the button when the action is added, so it can be looked up only
        // after addAction.
        auto* button = qobject_cast<QToolButton*>(menuBar->widgetForAction(menu->menuAction()));
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMinimumSize(40, 24);
        nameButton(button);
    }
    const auto addButton = [toolBar, &nameButton](QAction* action) {
        toolBar->addAction(action);
        nameButton(toolBar->widgetForAction(action));
    };
    addButton(a.Get);
    addButton(a.Walk);
    addButton(a.Stop);
    auto* separator = new QFrame(toolBar);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFixedWidth(8);
    toolBar->addWidget(separator);
    addButton(a.Export);
    addButton(a.Copy);
    addButton(a.SelectAll);
    addButton(a.TableView);
    addButton(a.Watch);

    FShortcutMenu = new QMenu(window);
    FShortcutMenu->setObjectName("PopupMenu1");
    FShortcutMenu->addActions({a.Export, a.Copy, a.SelectAll});
    FShortcutMenu->addSeparator();
    FShortcutMenu->addActions({a.Get, a.Walk});
    FShortcutMenu->addSeparator();
    FShortcutMenu->addActions({a.GetThisObject, a.WalkFromHere, a.TableViewHere, a.Watch});
    // The actions and the results pane are captured by reference and must outlive the menu's use;
    // the two functions are copied, and ask for the window's state at the moment the menu opens.
    QObject::connect(FShortcutMenu, &QMenu::aboutToShow, window,
                     [&a, &results, rowCommandsAllowed, catalog] {
                         const bool row = results.SelectedOID().has_value() && rowCommandsAllowed();
                         a.GetThisObject->setEnabled(row);
                         a.WalkFromHere->setEnabled(row);
                         // The catalog is consulted only when a row is selected and commands are
                         // allowed.
                         a.TableViewHere->setEnabled(
                             row && TTableViews::TableOfRow(results.SelectedOID(), catalog()));
                     });
    results.SetShortcutMenu(FShortcutMenu);

    // A copy, so that FMainMenus keeps just its two menus while the key handler gets the MIB menus
    // as well.
    std::vector<QMenu*> barMenus = FMainMenus;
    for (QMenu* menu : mib.AddMenus(menuBar)) barMenus.push_back(menu);
    new TMenuKeys(barMenus, menuBar, window);
}
