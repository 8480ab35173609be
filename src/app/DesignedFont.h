// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The font the main window and its parts are laid out for: Tahoma at 13
// pixels, narrowed where a wider stand-in takes its place.

#include <QFont>

QFont DesignedFont();
