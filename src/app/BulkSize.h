// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many objects each GetBulkRequest of a Walk asks for. Automatic, it
// starts at 25 and learns the agent: quick full replies double it, a short
// reply while the subtree goes on shows the agent's own cap, tooBig and
// timeouts halve it. Fixed, it changes only for tooBig, which leaves no
// other way on.

#include <cstdint>

class TBulkSize {
public:
    static constexpr int32_t Automatic = 0;
    static constexpr int32_t First = 25;
    static constexpr int32_t Most = 500;

    // fixed: Automatic, or the count to ask for (1 to Most).
    explicit TBulkSize(int32_t fixed = Automatic);

    int32_t Count() const { return FCount; }
    // The count after the last time it was lowered; 0 while it never was.
    int32_t LoweredTo() const { return FLoweredTo; }
    // Whether Answered leaves the count as it is: fixed, or learnt.
    bool Settled() const { return !FLearning; }

    // A reply to a request of Count() objects came with this many bindings.
    // quick: within half the wait; roomToDouble: twice the reply would still
    // fit the receive buffer; goesOn: the Walk's subtree goes on after it.
    void Answered(int bindings, bool quick, bool roomToDouble, bool goesOn);
    // Halves the count for a tooBig answer; false when it is 1 already.
    bool HalveForTooBig();
    // Halves the count after a request got no answer; false when it is 1
    // already or fixed: the retries are next.
    bool HalveForTimeout();

private:
    int32_t FCount;
    bool FFixed;
    bool FLearning;
    int32_t FLoweredTo = 0;

    bool Halve();
};
