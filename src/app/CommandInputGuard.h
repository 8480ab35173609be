// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// While a command runs, the window keeps painting and listing rows, and takes
// only the input that can stop the command or look at what it listed so far:
// shortcuts (the window acts on Stop and Exit alone), the tool buttons and
// menus, and the mouse on the result list for scrolling. Typing and clicks on
// the query boxes and on the lists they drop down are dropped, not held:
// nothing is replayed afterwards. Lists open when the command starts close.
//
// The guard watches the whole application from its construction to its
// destruction.

#include <QObject>

class QWidget;

class TCommandInputGuard : public QObject {
public:
    // window: the main window; boxes: the part of it whose mouse input is
    // dropped as well, and whose boxes' lists are closed.
    TCommandInputGuard(const QWidget* window, const QWidget* boxes);
    ~TCommandInputGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether widget is one of the boxes or in a list one of them dropped down.
    bool InBoxes(const QWidget* widget) const;

    const QWidget* FWindow;
    const QWidget* FBoxes;
};
