// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program sets on its application object at start-up, kept in one
// place so the tests start the window the way main() does.

#include <QSize>
#include <QString>
#include <utility>
#include <vector>

class QApplication;
class QIcon;

// The help file (HelpFileName, a bare name without a folder) is kept as a
// property of the application object under this name for the help command
// to read.
inline constexpr char HelpFileProperty[] = "HelpFile";

void InitializeApplication(QApplication& application);

// Why no window can open, read from the environment before QApplication is
// made (Qt aborts without a display): "DISPLAY is not set", or empty when a
// display or a platform of Qt's own is named.
QString NoDisplayReason();

// Registers the pictures compiled into the window's library.
void InitializeResources();
// The program's icon in every size it is drawn in.
QIcon ProgramIcon();
// An icon of these files, each of the size given, read when first drawn.
QIcon DeferredIcon(std::vector<std::pair<QString, QSize>> files);
