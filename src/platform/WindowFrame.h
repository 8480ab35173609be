// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window manager frames a window only after it is mapped, so before that
// Qt knows nothing of the frame: an outer size applied then lands on the
// client area, and the window grows by its frame at every start. What must
// be measured against the frame runs again once the frame is known.

#include <QMargins>
#include <functional>

class QWidget;

// The frame's widths around the client area; zero until the window is framed.
QMargins FrameMargins(const QWidget& window);

// Runs place() once, at the first moment the window's frame is known (its
// frame margins are no longer zero). On a platform or under a window manager
// that never frames the window, it never runs.
void WhenFramed(QWidget& window, std::function<void()> place);
