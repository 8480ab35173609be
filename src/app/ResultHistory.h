// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The last result lists, each with its status text, to go back and forward
// through as a browser does with its pages. A list that ends becomes the
// newest page after the one shown; the pages that were ahead of it go, and
// past ten the oldest goes. The shown page's rows are the view's: they come
// here only when the view leaves them, so no list is held twice.

#include "core/ResultRow.h"

#include <QString>
#include <cstddef>
#include <deque>

struct TResultPage {
    TResultRows Rows;
    QString Status;
};

class TResultHistory {
public:
    static constexpr size_t Depth = 10;

    // A list that ended is now shown, with this status.
    void Add(QString status);
    // The rows of the shown page, as the view leaves it; without a page they go.
    void Keep(TResultRows rows);
    bool CanGoBack() const { return FCurrent > 0; }
    bool CanGoForward() const { return FCurrent + 1 < FPages.size(); }
    // The page to show, its rows handed to the view; call only when one can
    // go that way, after Keep.
    TResultPage& GoBack() { return FPages[--FCurrent]; }
    TResultPage& GoForward() { return FPages[++FCurrent]; }

private:
    std::deque<TResultPage> FPages;
    size_t FCurrent = 0; // the page shown, when there are pages
};
