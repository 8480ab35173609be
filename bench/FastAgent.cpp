// SPDX-License-Identifier: GPL-3.0-or-later
#include "FastAgent.h"
#include "AgentReply.h"

#include "BenchSupport.h"
#include "snmp/SnmpClient.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int32_t NoSuchName = 2;

} // namespace

TFastAgent::TFastAgent(const char* host, std::string base, unsigned objectCount, size_t valueSize)
    : FBase(std::move(base)), FObjectCount(objectCount), FValueSize(valueSize) {
    // The socket comes before the thread, which polls it straight away.
    FSocket = BoundUdpSocket(host, 161);
    FThread = std::thread([this] { Serve(); });
}

// Serve sees the flag at the latest after its 50 ms poll runs out; only after the join is the
// socket closed.
TFastAgent::~TFastAgent() {
    FRunning = false;
    FThread.join();
    close(FSocket);
}

void TFastAgent::Serve() {
    char buffer[2048];
    while (FRunning) {
        pollfd ready{FSocket, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) continue;
        sockaddr_in sender{};
        socklen_t size = sizeof sender;
        const ssize_t length =
            recvfrom(FSocket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &size);
        if (length <= 0) continue;
        const std::string reply = Answer(std::string(buffer, static_cast<size_t>(length)));
        sendto(FSocket, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&sender), size);
    }
}

// Keeps no state between requests: the position comes from the first OID asked. With 3 objects,
// the base itself gives object 1, base.2 gives object 3, and base.3 is past the end.
std::string TFastAgent::Answer(const std::string& request) const {
    TSnmpMessage query(nullptr);
    query.ParsePacket(request);
    const std::string& asked = query.BindingOID(0);
    unsigned last = 0;
    // The added dot keeps 1.3.60 from counting as under base 1.3.6. An OID not under the base
    // leaves last at 0, so the first object is returned.
    if (asked.size() > FBase.size() + 1 && asked.compare(0, FBase.size() + 1, FBase + ".") == 0)
        last = static_cast<unsigned>(std::stoul(asked.substr(FBase.size() + 1)));
    TSnmpMessage reply = ResponseTo(query);
    const std::string number = std::to_string(last + 1);
    if (last < FObjectCount) {
        std::string value = FValueSize == 0 ? "object number " + number : number;
        // Pads or cuts to the exact size: number 12 becomes "12vv" at size 4 and "1" at size 1.
        if (FValueSize > 0) value.resize(FValueSize, 'v');
        reply.AddBinding(FBase + "." + number, value, 4);
    } else if (query.SnmpVersion == SnmpVersion1) {
        reply.ErrorCode = NoSuchName;
        reply.ErrorPosition = 1;
        reply.AddBinding(asked, "", 5);
    } else {
        // Swaps the base's last number for 2, so base 1.3.1 gives 1.3.2, outside the subtree.
        reply.AddBinding(FBase.substr(0, FBase.rfind('.')) + ".2", "after", 4);
    }
    return reply.BuildPacket();
}
