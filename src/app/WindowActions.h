// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's commands, in list order, with their pictures and keys:
// what its menus, tool bar and shortcuts share. Each action's objectName is
// the name it has always had.

#include <QIcon>
#include <vector>

class QAction;
class QWidget;

struct TWindowActions {
    // Made as children of window, whose shortcuts they are wherever the
    // focus is in it.
    explicit TWindowActions(QWidget* window);

    std::vector<QIcon> Pictures; // indexes 0 to 10
    std::vector<QAction*> All;   // in list order

    QAction* About = nullptr;
    QAction* Exit = nullptr;
    QAction* Walk = nullptr;
    QAction* Get = nullptr;
    QAction* Export = nullptr;
    QAction* Quenmark = nullptr;
    QAction* LoadOIDList = nullptr;
    QAction* DestroyOIDList = nullptr;
    QAction* SaveSettings = nullptr;
    QAction* LoadSettings = nullptr;
    QAction* Help = nullptr;
    QAction* Copy = nullptr;
    QAction* SelectAll = nullptr;
    QAction* CheckVersion = nullptr;
    QAction* Stop = nullptr; // enabled only while a command runs
    // Beyond the designed list: the find bar, and Get or Walk on the
    // selected row's OID from the shortcut menu.
    QAction* Find = nullptr;
    QAction* GetThisObject = nullptr;
    QAction* WalkFromHere = nullptr;
    // The selected rows into their agent's Watch window, and a saved watch
    // list reopened.
    QAction* Watch = nullptr;
    QAction* OpenWatchList = nullptr;
    // The Table View of the OID box's table, and of the selected row's.
    QAction* TableView = nullptr;
    QAction* TableViewHere = nullptr;
    // The wait, the retries and the bulk size of the commands.
    QAction* QueryOptions = nullptr;

private:
    QAction* Add(QWidget* window, const char* name, const QString& caption, const QString& hint,
                 int imageIndex, const QKeySequence& shortcut);
};
