// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The GetResponse the benchmarks' own agents fill in for a query: the query's
// version, community and request-id, no bindings yet.

#include "snmp/SnmpClient.h"
#include "snmp/SnmpVersion.h"

inline TSnmpMessage ResponseTo(const TSnmpMessage& query) {
    TSnmpMessage reply(nullptr);
    reply.ResetMessage();
    reply.SnmpVersion = query.SnmpVersion;
    reply.CommunityName = query.CommunityName;
    reply.RequestNumber = query.RequestNumber;
    reply.PduTag = GetResponsePdu;
    return reply;
}
