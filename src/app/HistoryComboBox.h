// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editable boxes with their histories. The text typed is the text that
// runs: completions from the history are offered in a list under the box,
// never put into the text unasked. The dropped-down history is as wide as
// its longest entry (up to the screen's width), and shrinks when Delete has
// taken an entry out of it. The boxes stay plain combo boxes: the settings
// file keeps the histories of exactly those.

class QComboBox;

// Gives an editable box the behaviour above.
void MakeHistoryBox(QComboBox* combo);

// Removes an entry while the list is dropped down, which then fits the
// entries left.
void RemoveShownHistoryItem(QComboBox* combo, int index);

// The width the dropped-down list takes.
int HistoryPopupWidth(const QComboBox* combo);
