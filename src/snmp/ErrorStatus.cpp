// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/ErrorStatus.h"

#include <iterator>

namespace {

// The position is the error-status value, so the order must not change: "genErr" sits at 5 and
// "inconsistentName" at 18.
constexpr std::string_view ErrorStatusNames[] = {
    "noError",           "tooBig",              "noSuchName",   "badValue",
    "readOnly",          "genErr",              "noAccess",     "wrongType",
    "wrongLength",       "wrongEncoding",       "wrongValue",   "noCreation",
    "inconsistentValue", "resourceUnavailable", "commitFailed", "undoFailed",
    "authorizationError", "notWritable",        "inconsistentName"};

} // namespace

std::string_view ErrorStatusName(int32_t status) {
    // Both ends are checked before indexing, so -1 and 19 give an empty name.
    if (status < 0 || status >= static_cast<int32_t>(std::size(ErrorStatusNames))) return {};
    return ErrorStatusNames[status];
}
