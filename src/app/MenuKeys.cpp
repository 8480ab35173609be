// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MenuKeys.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {

QToolButton* MenuButton(const QToolBar* bar, const QMenu* menu) {
    return qobject_cast<QToolButton*>(bar->widgetForAction(menu->menuAction()));
}

// A popup grabs the mouse, so a button it covered may never hear that the
// pointer left: drawn as if still under the pointer, it looks pressed.
void ForgetPointerUnlessOver(QToolButton* button) {
    button->setDown(false);
    if (!button->rect().contains(button->mapFromGlobal(QCursor::pos())))
        button->setAttribute(Qt::WA_UnderMouse, false);
    button->update();
}

} // namespace

TMenuKeys::TMenuKeys(std::vector<QMenu*> menus, QToolBar* bar, QWidget* window)
    : QObject(window), FMenus(std::move(menus)), FBar(bar) {
    auto* openMenu = new QShortcut(QKeySequence(Qt::Key_F10), window);
    openMenu->setContext(Qt::WindowShortcut);
    connect(openMenu, &QShortcut::activated, this, [this] { Open(0); });
    for (QMenu* menu : FMenus) {
        menu->installEventFilter(this);
        QToolButton* button = MenuButton(FBar, menu);
        // Once the menu has gone, and with it the button's own handling of it.
        connect(menu, &QMenu::aboutToHide, button, [button] {
            QTimer::singleShot(0, button, [button] { ForgetPointerUnlessOver(button); });
        });
    }
}

void TMenuKeys::Open(int index) {
    const int count = static_cast<int>(FMenus.size());
    QMenu* menu = FMenus[static_cast<size_t>((index % count + count) % count)];
    QToolButton* button = MenuButton(FBar, menu);
    for (const QMenu* other : FMenus)
        MenuButton(FBar, other)->setDown(other == menu);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    if (!menu->activeAction() && !menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().constFirst());
}

bool TMenuKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto found = std::find(FMenus.begin(), FMenus.end(), watched);
    if (found == FMenus.end()) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int step = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
    if (step == 0) return false;
    const int index = static_cast<int>(found - FMenus.begin());
    (*found)->close();
    // After the closed menu has wound up, whichever way it was opened.
    QTimer::singleShot(0, this, [this, index, step] { Open(index + step); });
    return true;
}
