// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A reply of 100,000 bindings in the mix a Walk of a large host or printer
// returns: the interface table, host resources (storage, devices, partitions,
// running software) and printer supplies, inputs and alerts, in walk order
// (column by column), with value texts as the parser hands them on.

#include "core/ResultRow.h"

class TSnmpMessage;

constexpr int MixBindingCount = 100000;

void FillBindingMix(TSnmpMessage& reply);

// The rows the row builder makes of that reply, with the keyed index.
TResultRows BuildMixRows();

// The five column captions of the result list.
std::vector<std::string> ResultColumnCaptions();
