// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wrappers of a FakeAgent responder for the limits agents put on GetBulk, and
// what the agent saw of the bulk size asked for.
//
//   FakeAgent agent("127.0.0.1", 161, Scripted(CappedAt(100, TableAgent(t)), {}));
//   ... a bulk read ...
//   EXPECT_EQ(RepetitionsAsked(agent), (std::vector<int64_t>{25, 50, 100}));

#include "support/FakeAgent.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace testsupport {

// The max-repetitions of each request as the agent read it; -1 for one that
// is not a GetBulkRequest with non-repeaters 0.
std::vector<int64_t> RepetitionsAsked(const FakeAgent& agent);

// Answers at most cap bindings to one GetBulk, as snmpd's
// maxGetbulkResponses does: the repetitions are cut to fit, at least one;
// 0 for no cap.
FakeResponder CappedAt(int64_t cap, FakeResponder agent);

// Refuses bulk requests of more than limit repetitions as tooBig.
FakeResponder TooBigAbove(int64_t limit, FakeResponder agent);

// Answers as agent does, each reply after delay, or none for the requests
// numbered (from 0) in silent.
FakeScriptFunction Scripted(FakeResponder agent, std::chrono::milliseconds delay,
                            std::vector<size_t> silent = {});

// An agent that takes perObject for each binding it returns and answers one
// request at a time, so that the reply to a request given up on still keeps
// it busy.
FakeScriptFunction SlowAgent(FakeResponder agent, std::chrono::milliseconds perObject);

} // namespace testsupport
