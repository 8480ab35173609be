// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowFrame.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Watches the window's own events; deletes itself after its one run.
class TFrameWatcher : public QObject {
public:
    TFrameWatcher(QWidget& window, std::function<void()> place)
        : QObject(&window), FWindow(window), FPlace(std::move(place)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &FWindow && IsFramingEvent(event->type()) && IsFramed()) {
            FWindow.removeEventFilter(this);
            deleteLater();
            FPlace();
        }
        return false;
    }

private:
    // The window learns of its frame when the window manager moves, maps or
    // activates it.
    static bool IsFramingEvent(QEvent::Type type) {
        return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint ||
               type == QEvent::WindowActivate || type == QEvent::UpdateRequest;
    }

    // Framed and shown, at the size the window was given: while the window
    // manager is still at work, Qt may report an older size or position, and
    // a frame measured against it.
    bool IsFramed() const {
        const QWindow* handle = FWindow.windowHandle();
        return handle && handle->isExposed() && !FrameMargins(FWindow).isNull();
    }

    QWidget& FWindow;
    std::function<void()> FPlace;
};

} // namespace

QMargins FrameMargins(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle && window.isWindow() ? handle->frameMargins() : QMargins();
}

void WhenFramed(QWidget& window, std::function<void()> place) {
    if (!FrameMargins(window).isNull()) {
        place();
        return;
    }
    new TFrameWatcher(window, std::move(place));
}
