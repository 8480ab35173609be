// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The band at the top of the main window: the main menus as caption buttons
// over the picture buttons. The bars take the window's width, so the window
// can be as narrow as its query panel lets it.

class QToolBar;
class QWidget;

struct TCoolBar {
    explicit TCoolBar(QWidget* parent);

    QWidget* Frame = nullptr;    // "CoolBar1"
    QToolBar* MenuBar = nullptr; // "ToolBar1": the main menus as caption buttons
    QToolBar* ToolBar = nullptr; // "ToolBar2": picture buttons
};
