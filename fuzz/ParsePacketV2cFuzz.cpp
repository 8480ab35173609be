// SPDX-License-Identifier: GPL-3.0-or-later
// ParsePacket on arbitrary octets as the reply to a version 2c query: the
// reply message holds the client's community, as in an exchange, so the
// version field read stays. Beyond what every reply must do (no crash, no
// leak, no read outside the datagram), the values of version 2c must read
// as documented: an exception has no value, a Counter64 is an unsigned
// decimal number that fits in 64 bits.

#include "core/BerTypes.h"
#include "core/Exceptions.h"
#include "snmp/SnmpClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool IsUnsigned64Text(const std::string& text) {
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    if (text.size() > 1 && text[0] == '0') return false;
    return text.size() < 20 || text <= "18446744073709551615";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string datagram(reinterpret_cast<const char*>(data), size);
    TSnmpMessage message(nullptr);
    message.ChangeCommunity("tarnel");
    try {
        message.ParsePacket(datagram);
    } catch (const ERangeError&) {
    }
    if (message.BindingOIDs.size() != message.BindingValues.size()) std::abort();
    for (int i = 0; i < message.BindingCount(); ++i) {
        (void)message.BindingOID(i);
        const std::string& value = message.BindingValue(i);
        const int32_t type = message.BindingType(i);
        if (IsExceptionTag(type) && !value.empty()) std::abort();
        if (type == TagCounter64 && !IsUnsigned64Text(value)) std::abort();
    }
    // What was parsed must build again in version 2c, as a GetBulk too; only
    // the lowest integer is refused.
    try {
        message.SnmpVersion = SnmpVersion2c;
        (void)message.BuildPacket();
        message.MakeGetBulk(message.ErrorCode, message.ErrorPosition);
        (void)message.BuildPacket();
    } catch (const ERangeError&) {
    }
    return 0;
}
