// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FirstPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void PlaceForFirstStart(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize wanted = (area.size() * 2 / 3).expandedTo(window->minimumSizeHint());
    const QSize size = wanted.boundedTo(area.size());
    window->resize(size);
    // The frame the window manager adds later shifts it by a few pixels at most.
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}
