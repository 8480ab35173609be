// SPDX-License-Identifier: GPL-3.0-or-later
// ParsePacket on arbitrary octets: whatever arrives as a reply must parse
// without a crash, a leak or a read outside the datagram. The range and list
// errors are the documented answers to malformed input.

#include "core/Exceptions.h"
#include "snmp/SnmpClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string datagram(reinterpret_cast<const char*>(data), size);
    TSnmpMessage message(nullptr);
    try {
        message.ParsePacket(datagram);
    } catch (const ERangeError&) {
    }
    if (message.BindingOIDs.size() != message.BindingValues.size()) std::abort();
    for (int i = 0; i < message.BindingCount(); ++i) {
        (void)message.BindingOID(i);
        (void)message.BindingValue(i);
        (void)message.BindingType(i);
    }
    // What was parsed must build again; only the lowest integer is refused.
    try {
        (void)message.BuildPacket();
    } catch (const ERangeError&) {
    }
    return 0;
}
