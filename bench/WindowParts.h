// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The benchmarks reach the main window's widgets by their object names, and
// wait for its command as a user does: with the events flowing.

#include "app/MainWindow.h"
#include "mib/ObjectCatalog.h"

#include <QCoreApplication>
#include <QString>

namespace benchwindow {

template <typename T> T* Part(const TMainWindow& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
}

inline void WaitForCommand(const TMainWindow& window) {
    while (window.CommandRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
}

} // namespace benchwindow
