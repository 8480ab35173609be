// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RowFinder.h"

#include "app/ResultListModel.h"

#include <algorithm>
#include <functional>

namespace {

// The cast to unsigned char keeps octets above 127 from going negative. Octets outside A to Z pass
// unchanged, so letters beyond ASCII match only in the same case.
unsigned char Folded(char octet) {
    const auto c = static_cast<unsigned char>(octet);
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The searcher needs octets that compare equal to hash alike, so this folds exactly as
// TFoldedEqual does.
struct TFoldedHash {
    size_t operator()(char octet) const { return Folded(octet); }
};
struct TFoldedEqual {
    bool operator()(char a, char b) const { return Folded(a) == Folded(b); }
};

using TSearcher =
    std::boyer_moore_horspool_searcher<std::string::const_iterator, TFoldedHash, TFoldedEqual>;

// How many rows pass between two looks at the clock.
constexpr int RowsPerLook = 512;

} // namespace

TRowFinder::TRowFinder(const TResultListModel& model, QObject* parent)
    : QObject(parent), FModel(model) {
    FTimer.setInterval(0);
    connect(&FTimer, &QTimer::timeout, this, &TRowFinder::RunSlice);
    // A search over rows that moved or went away starts again on what is
    // shown now; rows that arrive are searched too when the search reaches them.
    connect(&model, &QAbstractItemModel::modelReset, this, &TRowFinder::Cancel);
    connect(&model, &QAbstractItemModel::layoutChanged, this, &TRowFinder::Restart);
}

void TRowFinder::Start(int from, const std::string& text) {
    Cancel();
    FText = text;
    FTotal = FModel.rowCount();
    // The remainder lets a caller pass the row after the last: 10 of 10 rows starts at 0. An empty
    // list is kept away from the division.
    FFrom = FTotal == 0 ? 0 : from % FTotal;
    FDone = 0;
    FTimer.start();
    RunSlice();
}

void TRowFinder::Cancel() {
    FTimer.stop();
}

// FFrom stays as it was; only the count begins again.
void TRowFinder::Restart() {
    if (!Running()) return;
    FTotal = FModel.rowCount();
    FDone = 0;
}

void TRowFinder::RunSlice() {
    if (FText.empty()) {
        Cancel();
        return emit Found(-1, -1);
    }
    const auto start = std::chrono::steady_clock::now();
    const TSearcher searcher(FText.begin(), FText.end());
    const int columns = FModel.columnCount();
    while (FDone < FTotal) {
        const int end = std::min(FTotal, FDone + RowsPerLook);
        for (; FDone < end; ++FDone) {
            // With 10 rows and FFrom 7 the order is 7, 8, 9, 0 and on to 6.
            const int row = (FFrom + FDone) % FTotal;
            for (int column = 0; column < columns; ++column) {
                const std::string_view cell = FModel.CellText(row, column);
                if (cell.size() < FText.size()) continue;
                if (std::search(cell.begin(), cell.end(), searcher) == cell.end()) continue;
                // The timer stops before the signal, so a slot sees Running() false and a search
                // it starts is not cancelled here.
                Cancel();
                return emit Found(row, column);
            }
        }
        // Returning with the timer still active is what brings the next slice, which goes on from
        // FDone.
        if (std::chrono::steady_clock::now() - start >= SliceTime) return;
    }
    Cancel();
    emit NotFound();
}
