#pragma once
// What the program sets on its application object at start-up, kept in one
// place so the tests start the window the way main() does.

#include <QSize>
#include <QString>
#include <utility>
#include <vector>

class QApplication;
class QIcon;

// The title captions the main window's message boxes and its task-bar entry.
inline constexpr char ApplicationTitle[] = "Tolvane";
// The help file, a bare name without a folder, kept as a property of the
// application object under this name for the help command to read.
inline constexpr char HelpFileProperty[] = "HelpFile";
inline constexpr char HelpFileName[] = "Tolvane.chm";

void InitializeApplication(QApplication& application);

// Registers the pictures compiled into the window's library.
void InitializeResources();
// The program's icon in every size it is drawn in.
QIcon ProgramIcon();
// An icon of these files, each of the size given, read when first drawn.
QIcon DeferredIcon(std::vector<std::pair<QString, QSize>> files);
