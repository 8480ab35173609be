// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For the length of a bulk Walk, lets the client send the Walk's next
// request as soon as a reply's octets show that the Walk goes on after it
// and what it asks for next, before the reply is parsed and its rows built.
// The request is the one the Walk would send anyway: the Walk builds it here
// too, and the client sends it once only when both are the same octets.

#include <functional>
#include <string>

class TBulkSize;
class TSnmpClient;

class TBulkLookahead {
public:
    // base: the Walk's subtree; asked: the OID the Walk asked for last, as
    // the Walk keeps it; askNext puts the Walk's request for an OID into the
    // client's query, false when the Walk is not to go on (stopped).
    TBulkLookahead(TSnmpClient& client, const std::string& base, const std::string& asked,
                   const TBulkSize& bulk, std::function<bool(const std::string&)> askNext);
    ~TBulkLookahead();
    TBulkLookahead(const TBulkLookahead&) = delete;
    TBulkLookahead& operator=(const TBulkLookahead&) = delete;

private:
    TSnmpClient& FClient;
    const std::string& FAsked;
    const TBulkSize& FBulk;
    std::function<bool(const std::string&)> FAskNext;
    std::string FBase; // encoded; empty when its text does not read back as the Walk's

    bool AskAhead(std::string_view reply);
};
