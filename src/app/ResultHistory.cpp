// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ResultHistory.h"

// Makes a new page without rows the current one. With ten pages and the last shown, the eleventh
// pushes out page 0 and FCurrent stays 9.
void TResultHistory::Add(QString status) {
    if (!FPages.empty())
        FPages.erase(FPages.begin() + static_cast<std::ptrdiff_t>(FCurrent) + 1, FPages.end());
    FPages.push_back({{}, std::move(status)});
    if (FPages.size() > Depth) FPages.pop_front();
    FCurrent = FPages.size() - 1;
}

void TResultHistory::Keep(TResultRows rows) {
    if (!FPages.empty()) FPages[FCurrent].Rows = std::move(rows);
}
