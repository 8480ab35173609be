// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandInputGuard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

// The widget a popup window drops down from: a box's list is its child, a
// completion list has no parent and hands its focus to the box it completes.
const QWidget* PopupOwner(const QWidget* popup) {
    return popup->parentWidget() ? popup->parentWidget() : popup->focusProxy();
}

} // namespace

TCommandInputGuard::TCommandInputGuard(const QWidget* window, const QWidget* boxes)
    : FWindow(window), FBoxes(boxes) {
    // An open list would put its entry into a box while the command runs.
    for (QComboBox* combo : FBoxes->findChildren<QComboBox*>()) {
        combo->hidePopup();
        if (const QCompleter* completer = combo->completer()) completer->popup()->hide();
    }
    QCoreApplication::instance()->installEventFilter(this);
}

TCommandInputGuard::~TCommandInputGuard() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TCommandInputGuard::InBoxes(const QWidget* widget) const {
    const QWidget* window = widget->window();
    while (window->windowType() == Qt::Popup) {
        widget = PopupOwner(window);
        if (!widget || widget->window() == window) return false;
        window = widget->window();
    }
    return widget == FBoxes || FBoxes->isAncestorOf(widget);
}

bool TCommandInputGuard::eventFilter(QObject* watched, QEvent* event) {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget) return false;
    switch (event->type()) {
    // Shortcuts reach the window's actions before any key press is sent, so
    // Esc and Alt+X still act. The window's menus keep their keys: Stop is on
    // one.
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
        return widget->window() == FWindow || InBoxes(widget);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return InBoxes(widget);
    default:
        return false;
    }
}
