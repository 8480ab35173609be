// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A listed row as a watched object: its name, OID and type, and what IF-MIB
// says of its interface counters (units, the discontinuity object, the
// speed that bounds a wrap), found from the OID's shape. Plain C++.

#include "io/WatchList.h"

#include <optional>
#include <string>
#include <string_view>

// typeName is the row's type text ("Counter", "Counter64", "Gauge",
// "Integer", "Timeticks"); a row of any other type cannot be watched.
std::optional<TWatchObject> WatchObjectOf(std::string_view name, std::string_view oid,
                                          std::string_view typeName);
