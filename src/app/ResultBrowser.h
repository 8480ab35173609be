// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Back (Alt+Left) and Forward (Alt+Right) of the main window: they put an
// earlier result list back in the results pane, with its status text. While
// a command runs, neither acts.

#include "app/ResultHistory.h"

#include <QObject>

class QAction;
class QWidget;
class TResultsPane;
class TStatusLine;

class TResultBrowser : public QObject {
    Q_OBJECT

public:
    // The actions are window's, whose shortcuts they are wherever its focus is.
    TResultBrowser(TResultsPane& pane, TStatusLine& status, QWidget* window);

    // Empties the list for a new command, keeping its rows for Back.
    void Leave();
    // The list shown and the status text, as a command left them.
    void Record();
    void SetCommandRunning(bool running);

    QAction* Back = nullptr;    // "acBack"
    QAction* Forward = nullptr; // "acForward"

private:
    void Show(TResultPage& page);
    void UpdateActions();

    TResultsPane& FPane;
    TStatusLine& FStatus;
    TResultHistory FHistory;
    bool FCommandRunning = false;
};
