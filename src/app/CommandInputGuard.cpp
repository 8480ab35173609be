#include "app/CommandInputGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

TCommandInputGuard::TCommandInputGuard(const QWidget* window, const QWidget* boxes)
    : FWindow(window), FBoxes(boxes) {
    QCoreApplication::instance()->installEventFilter(this);
}

TCommandInputGuard::~TCommandInputGuard() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TCommandInputGuard::eventFilter(QObject* watched, QEvent* event) {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget || widget->window() != FWindow) return false;
    switch (event->type()) {
    // Shortcuts reach the window's actions before any key press is sent, so
    // Esc and Alt+X still act.
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return widget == FBoxes || FBoxes->isAncestorOf(widget);
    default:
        return false;
    }
}
