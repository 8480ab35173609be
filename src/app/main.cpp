// SPDX-License-Identifier: GPL-3.0-or-later
// Tolvane: the program's entry point. The command line is not read; Qt is
// given it only because QApplication must be constructed with it.
#include "app/Application.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (const QString reason = NoDisplayReason(); !reason.isEmpty()) {
        std::fprintf(stderr, "tolvane: no display to open the window on (%s)\n",
                     qPrintable(reason));
        return 1;
    }
    QApplication application(argc, argv);
    InitializeApplication(application);
    TMainWindow window;
    window.show();
    return QApplication::exec();
}
