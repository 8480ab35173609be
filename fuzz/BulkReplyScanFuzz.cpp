// SPDX-License-Identifier: GPL-3.0-or-later
// The look at a bulk reply's octets that lets a Walk's next request go out
// before the parse, on arbitrary octets: whenever it says that the Walk goes
// on, the parse and the Walk's own end tests must say the same, with the
// same last OID, and that OID's request must carry the very octets looked
// at. Otherwise a hostile reply could make the Walk send a request the parse
// would not have sent.

#include "app/OidOrder.h"
#include "core/BerTypes.h"
#include "core/Exceptions.h"
#include "snmp/Asn1Util.h"
#include "snmp/BulkReplyScan.h"
#include "snmp/SnmpClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// What the Walk decides after the parse: true when it goes on, with the OID it
// asks for next.
bool WalkGoesOn(const std::string& datagram, const std::string& base, std::string asked,
                std::string& next) {
    TSnmpMessage reply(nullptr);
    try {
        reply.ParsePacket(datagram);
    } catch (const ERangeError&) {
        return false;
    }
    if (reply.ErrorCode != 0 || reply.BindingCount() == 0) return false;
    for (int i = 0; i < reply.BindingCount(); ++i) {
        const std::string& oid = reply.BindingOID(i);
        if (reply.BindingType(i) == TagEndOfMibView || !IsInSubtree(oid, base) ||
            CompareOIDs(oid, asked) <= 0)
            return false;
        asked = oid;
    }
    next = asked;
    return IsAskableOID(next);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string datagram(reinterpret_cast<const char*>(data), size);
    // The subtrees of the seeds, and a place inside each.
    for (const std::string base : {"1.3.6.1.2.1", "1.3.6.1.2.1.2.2", "1.3.6.1.2.1.4.20.1",
                                   "1.3.6.1.2.1.31.1.1", "1.3.6.1.4.1.8072.1.3.2.4"}) {
        for (const std::string& asked : {base, base + ".1.2"}) {
            const std::optional<std::string_view> last =
                ContinuingLastOid(datagram, OidTextToBer(base), OidTextToBer(asked));
            if (!last) continue;
            std::string next;
            if (!WalkGoesOn(datagram, base, asked, next)) std::abort();
            if (BerToOidText(std::string(*last)) != next || OidTextToBer(next) != *last)
                std::abort();
        }
    }
    return 0;
}
