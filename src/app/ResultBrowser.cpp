// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ResultBrowser.h"

#include "app/ResultListModel.h"
#include "app/ResultsPane.h"
#include "app/StatusLine.h"

#include <QAction>
#include <QWidget>

// Moves result lists between the pane and the history. A step back or forward first has Leave move
// the pane's rows into the current page, then changes the current page and lets Show move that
// page's rows into the emptied pane.
TResultBrowser::TResultBrowser(TResultsPane& pane, TStatusLine& status, QWidget* window)
    : QObject(window), FPane(pane), FStatus(status) {
    const auto add = [window](const char* name, const QString& caption, Qt::Key key) {
        auto* action = new QAction(caption, window);
        action->setObjectName(name);
        action->setShortcut(QKeySequence(Qt::ALT | key));
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
        return action;
    };
    Back = add("acBack", "Back", Qt::Key_Left);
    Forward = add("acForward", "Forward", Qt::Key_Right);
    connect(Back, &QAction::triggered, this, [this] {
        if (FCommandRunning || !FHistory.CanGoBack()) return;
        Leave();
        Show(FHistory.GoBack());
    });
    connect(Forward, &QAction::triggered, this, [this] {
        if (FCommandRunning || !FHistory.CanGoForward()) return;
        Leave();
        Show(FHistory.GoForward());
    });
    UpdateActions();
}

void TResultBrowser::Leave() {
    // Keep writes to the current page, so this must run before GoBack or GoForward moves on;
    // otherwise these rows would land in the page about to be shown.
    FHistory.Keep(FPane.Model().TakeRows());
    FPane.Clear();
}

void TResultBrowser::Record() {
    // Only the status is stored here: the rows stay in the pane until Leave takes them.
    FHistory.Add(FStatus.Text());
    UpdateActions();
}

void TResultBrowser::SetCommandRunning(bool running) {
    FCommandRunning = running;
    UpdateActions();
}

void TResultBrowser::Show(TResultPage& page) {
    FPane.AppendRows(std::move(page.Rows));
    FStatus.ShowText(page.Status);
    UpdateActions();
}

void TResultBrowser::UpdateActions() {
    Back->setEnabled(!FCommandRunning && FHistory.CanGoBack());
    Forward->setEnabled(!FCommandRunning && FHistory.CanGoForward());
}
