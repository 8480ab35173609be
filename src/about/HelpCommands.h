// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Help menu's help and web-site commands.
//
// Entry points for the main window:
//
//     acHelpExecute(this, desktop, helpFile);   // action acHelp; helpFile HelpFileName
//     acQuenmarkExecute(this, desktop);         // action acQuenmark, caption QuenmarkCaption
//
// The help pages ship inside the program and are shown offline in a modal
// viewer; desktop (platform/Desktop.h) shows it, or the "missing" message, and
// hands the web-site address to the browser. Tests pass a recording desktop.

#include "about/Maker.h"

#include <QString>

class QWidget;
class TDesktop;

inline constexpr int MainHelpContext = 100;
inline constexpr char HelpFileName[] = "Tolvane.chm";

// The page of a help file at a context number, as a qrc: address; empty when
// the program carries no such help file or topic.
QString HelpTopicUrl(const QString& helpFile, int context);

// Shows help context 100 of helpFile; a help file the program does not carry
// gives an error message naming it.
void acHelpExecute(QWidget* mainWindow, TDesktop& desktop,
                   const QString& helpFile = QString::fromLatin1(HelpFileName));
// Shows the topic of helpFile at context, as F1 asks for a window's own
// context; a help file or topic the program does not carry gives an error
// message naming the file.
void ShowHelpContext(QWidget* mainWindow, TDesktop& desktop, const QString& helpFile, int context);

// Opens the maker's web site in the default browser; its answer is not examined.
void acQuenmarkExecute(QWidget* mainWindow, TDesktop& desktop);
