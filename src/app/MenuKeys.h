// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main menus from the keyboard, as a menu bar's: F10 opens the first,
// Left and Right go on to the one beside, and a button a menu covered is not
// left drawn as pressed.

#include <QObject>
#include <vector>

class QMenu;
class QToolBar;
class QWidget;

class TMenuKeys : public QObject {
public:
    // menus: on bar's buttons, in this order; window: where F10 acts.
    TMenuKeys(std::vector<QMenu*> menus, QToolBar* bar, QWidget* window);

    // Opened without waiting for it to close, as a menu bar's menu opens, so
    // that the arrow keys can go on to the next one.
    void Open(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QMenu*> FMenus;
    QToolBar* FBar;
};
