// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box's report on the computer, as pure formatting: lines of text
// from a record of system facts. Plain C++ with no Qt; the thousands
// separator and the file-version reader come from the caller.

#include "platform/SystemFacts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using TReportLines = std::vector<std::string>;
using TFileVersionReader = std::function<std::string(const std::string& fileName)>;

// The system name of a version answer: the Windows table for Windows
// platforms, the system's own name for Linux.
std::string SystemNameOf(const TOsVersionFacts& version);

// Operating system, processor, names, directories and the three libraries.
TReportLines SystemInfoLines(const TSystemFacts& facts, const TFileVersionReader& versionOf);

// The seven memory lines; byte counts divided by 1000, remainder dropped.
TReportLines MemoryInfoLines(const TMemoryFacts& memory, std::string_view separator);

// The five disk lines, or none when the volume query failed. Sizes are
// divided by 1000 and rounded to the nearest whole number.
TReportLines DiskInfoLines(const std::optional<TVolumeFacts>& volume, std::string_view separator);
