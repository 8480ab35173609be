// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BulkLookahead.h"

#include "app/BulkSize.h"
#include "snmp/Asn1Util.h"
#include "snmp/BulkReplyScan.h"
#include "snmp/SnmpClient.h"

namespace {

// The OID's octets, when they read back as the same text: only then do the
// octets' order and prefixes say what the texts' do.
std::string EncodedExactly(const std::string& oid) {
    std::string octets = OidTextToBer(oid);
    return BerToOidText(octets) == oid ? octets : std::string();
}

} // namespace

TBulkLookahead::TBulkLookahead(TSnmpClient& client, const std::string& base,
                               const std::string& asked, const TBulkSize& bulk,
                               std::function<bool(const std::string&)> askNext)
    : FClient(client), FAsked(asked), FBulk(bulk), FAskNext(std::move(askNext)) {
    try {
        FBase = EncodedExactly(base);
    } catch (const std::exception&) {
        FBase.clear();
    }
    FClient.ForgetQueryAhead();
    if (!FBase.empty())
        FClient.NextQueryAhead = [this](std::string_view reply) { return AskAhead(reply); };
}

TBulkLookahead::~TBulkLookahead() {
    FClient.NextQueryAhead = nullptr;
    FClient.ForgetQueryAhead();
}

bool TBulkLookahead::AskAhead(std::string_view reply) {
    // While the count still learns, the next one depends on how the reply
    // came: the Walk decides after the parse.
    if (!FBulk.Settled()) return false;
    const std::string asked = EncodedExactly(FAsked);
    if (asked.empty()) return false;
    const std::optional<std::string_view> last = ContinuingLastOid(reply, FBase, asked);
    if (!last) return false;
    const std::string next = BerToOidText(std::string(*last));
    return IsAskableOID(next) && FAskNext(next);
}
