// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CoolBar.h"

#include <QFrame>
#include <QToolBar>
#include <QVBoxLayout>

TCoolBar::TCoolBar(QWidget* parent) {
    Frame = new QFrame(parent);
    Frame->setObjectName("CoolBar1");
    // Margins take 4 of the 56 pixels and the gap 2, leaving 50 for the two bars.
    Frame->setFixedHeight(56);
    auto* bands = new QVBoxLayout(Frame);
    bands->setContentsMargins(2, 2, 2, 2);
    bands->setSpacing(2);
    const auto addBand = [this, bands](const char* name, Qt::ToolButtonStyle style) {
        // Frame owns the bar, so the pointer kept to it holds only while Frame lives.
        auto* bar = new QToolBar(Frame);
        bar->setObjectName(name);
        bar->setToolButtonStyle(style);
        bar->setMovable(false);
        bands->addWidget(bar);
        return bar;
    };
    // Bands stack in the order added, so the menus must come first.
    MenuBar = addBand("ToolBar1", Qt::ToolButtonTextOnly);
    ToolBar = addBand("ToolBar2", Qt::ToolButtonIconOnly);
    ToolBar->setIconSize(QSize(16, 16));
}
