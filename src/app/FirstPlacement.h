// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the main window opens when no settings file says: two thirds of the
// screen's available area each way, centred on it. A stored placement is
// applied over it when the settings load.

class QWidget;

void PlaceForFirstStart(QWidget* window);
