// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A version 2c bulk Walk by a client that does no work of its own between a
// reply and the next request: every GetBulkRequest is built before the clock
// starts, from the objects the Walk must list (one request for each
// repetitions objects), and each goes out the moment the reply before it has
// arrived. Its wall time over the agent's CPU is the least any client gets
// from that agent over this loopback: the agent's work plus the datagrams'
// round trips.

#include <string>
#include <vector>

class TPrebuiltWalk {
public:
    // objects: every OID the Walk of base lists, in order.
    TPrebuiltWalk(const std::string& host, const std::string& community, const std::string& base,
                  const std::vector<std::string>& objects, int repetitions);

    // Sends each request once its predecessor's reply is in; returns the
    // replies. A request without a reply within 5 s stops the program.
    std::vector<std::string> Run() const;

    // The OIDs the replies list up to the end of the subtree, checked once
    // the clock has stopped.
    std::vector<std::string> Listed(const std::vector<std::string>& replies) const;

private:
    std::string FHost;
    std::string FBase;
    std::vector<std::string> FRequests;
};
