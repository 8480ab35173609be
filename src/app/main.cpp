// SPDX-License-Identifier: GPL-3.0-or-later
// Tolvane: the program's entry point. The command line is not read; Qt is
// given it only because QApplication must be constructed with it.
#include "app/Application.h"
#include "app/Unit1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    InitializeApplication(application);
    TForm1 form1;
    form1.show();
    return QApplication::exec();
}
