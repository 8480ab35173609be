// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names of the error-status values (RFC 3416; version 1 uses the first
// six), for every text that shows an agent's error-status.

#include <cstdint>
#include <string_view>

constexpr int32_t ErrorStatusNoError = 0;
constexpr int32_t ErrorStatusTooBig = 1;
constexpr int32_t ErrorStatusNoSuchName = 2;

// "noError", "tooBig", ... "inconsistentName" for 0..18; empty for any other.
std::string_view ErrorStatusName(int32_t status);
