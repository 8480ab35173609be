// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BulkSize.h"

#include <algorithm>

TBulkSize::TBulkSize(int32_t fixed)
    : FCount(fixed == Automatic ? First : std::clamp(fixed, int32_t{1}, Most)),
      FFixed(fixed != Automatic), FLearning(!FFixed) {}

void TBulkSize::Answered(int bindings, bool quick, bool roomToDouble, bool goesOn) {
    if (!FLearning) return;
    if (bindings >= FCount) {
        // From 25 the count goes 50, 100, 200, 400, then 500; there it stays unsettled, so a later
        // short reply can still lower it.
        if (quick && roomToDouble) FCount = std::min(FCount * 2, Most);
    } else if (goesOn && bindings > 0) {
        FCount = bindings;
        FLearning = false;
    }
}

bool TBulkSize::HalveForTooBig() {
    return Halve();
}

bool TBulkSize::HalveForTimeout() {
    return !FFixed && Halve();
}

bool TBulkSize::Halve() {
    if (FCount == 1) return false;
    // Rounds down, so 25 goes 12, 6, 3, 1; the check above keeps it from reaching 0.
    FCount /= 2;
    FLoweredTo = FCount;
    // Growing again would only meet the same limit.
    FLearning = false;
    return true;
}
