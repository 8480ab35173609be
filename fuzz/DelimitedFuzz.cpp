// SPDX-License-Identifier: GPL-3.0-or-later
// The delimited-list codec that Export, Copy and the settings file share.
// The first octet chooses the delimiter the program uses (comma or TAB) and
// what the rest is:
//   even: a text, as a hand-edited settings file may hold it. Its split
//         must come back the same through a join and another split.
//   odd:  a list of items, each a length octet and that many octets. Any
//         list must come back the same through a join and a split.

#include "io/Delimited.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char delimiter = (data[0] & 2) ? '\t' : ',';
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<std::string> items;
    if ((data[0] & 1) == 0) {
        items = SplitDelimited(rest, delimiter);
    } else {
        for (size_t pos = 0; pos < rest.size();) {
            const size_t length = static_cast<unsigned char>(rest[pos++]);
            items.emplace_back(rest.substr(pos, length));
            pos += length;
        }
    }
    const std::string joined = JoinDelimited(items, delimiter);
    if (SplitDelimited(joined, delimiter) != items) std::abort();
    return 0;
}
