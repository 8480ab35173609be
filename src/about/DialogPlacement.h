// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the Help menu's dialogs appear. All sizes are outer (frame) sizes.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>

#include "platform/WindowFrame.h"

// A message dialog over the middle of the main window, each half a whole
// number, with no check against the screen.
inline QPoint MessageDialogPosition(const QRect& mainWindow, const QSize& dialog) {
    return {mainWindow.left() + mainWindow.width() / 2 - dialog.width() / 2,
            mainWindow.top() + mainWindow.height() / 2 - dialog.height() / 2};
}

// The About box centred over the main window, but never left of or above the
// desktop.
inline QPoint AboutBoxPosition(const QRect& mainWindow, const QSize& box, const QRect& desktop) {
    const int left = mainWindow.left() + (mainWindow.width() - box.width()) / 2;
    const int top = mainWindow.top() + (mainWindow.height() - box.height()) / 2;
    return {left < desktop.left() ? desktop.left() : left,
            top < desktop.top() ? desktop.top() : top};
}

// The outer size a window will have once shown. Before it is shown the
// window manager has not framed it yet, so the main window's frame is taken
// as the measure of the frame the dialog will get.
inline QSize ExpectedOuterSize(const QWidget& window, const QWidget* mainWindow) {
    const QRect frame = window.frameGeometry();
    if (frame != window.geometry() || !mainWindow) return frame.size();
    return window.size() + (mainWindow->frameGeometry().size() - mainWindow->size());
}

// Moves the dialog to where(outer size): now with the frame it is expected to
// get, and again once the window manager has framed it, with the frame it got
// (a dialog's frame need not be the main window's).
inline void PlaceDialog(QWidget& dialog, const QWidget* mainWindow,
                        const std::function<QPoint(const QSize&)>& where) {
    dialog.move(where(ExpectedOuterSize(dialog, mainWindow)));
    WhenFramed(dialog, [&dialog, where] {
        const QMargins frame = FrameMargins(dialog);
        const QSize outer = dialog.size().grownBy(frame);
        dialog.setGeometry(QRect(where(outer) + QPoint(frame.left(), frame.top()), dialog.size()));
    });
}
