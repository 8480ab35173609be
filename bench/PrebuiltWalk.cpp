// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrebuiltWalk.h"

#include "BenchSupport.h"
#include "app/OidOrder.h"
#include "core/BerTypes.h"
#include "snmp/SnmpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

// Chains the requests without any reply at hand: GetBulk answers with what follows the OID it is
// given, so the last object of one expected reply starts the next request. With 10 repetitions the
// first request names base and the second objects[9].
TPrebuiltWalk::TPrebuiltWalk(const std::string& host, const std::string& community,
                             const std::string& base, const std::vector<std::string>& objects,
                             int repetitions)
    : FHost(host), FBase(base) {
    TSnmpMessage request(nullptr);
    int32_t id = 0x01000000;
    // The base, then the last object each reply lists, up to the last one,
    // whose reply ends the subtree.
    for (size_t next = 0;; next += static_cast<size_t>(repetitions)) {
        request.ResetMessage();
        request.SnmpVersion = SnmpVersion2c;
        request.CommunityName = community;
        // Counting from 0x01000000 keeps each id at four octets in BER, so request sizes do not
        // vary with the id.
        request.RequestNumber = id++;
        request.AddBinding(next == 0 ? base : objects[next - 1], std::string(), TagOctetString);
        request.MakeGetBulk(0, repetitions);
        FRequests.push_back(request.BuildPacket());
        if (next >= objects.size()) break;
    }
}

std::vector<std::string> TPrebuiltWalk::Run() const {
    const int socketFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in agent{};
    agent.sin_family = AF_INET;
    agent.sin_port = htons(161);
    // Connecting a UDP socket fixes its peer: send needs no address, and the kernel delivers only
    // datagrams from that host and port.
    if (socketFd < 0 || inet_pton(AF_INET, FHost.c_str(), &agent.sin_addr) != 1 ||
        connect(socketFd, reinterpret_cast<const sockaddr*>(&agent), sizeof agent) != 0)
        FailCheck("no socket to " + FHost);
    const timeval wait{5, 0};
    setsockopt(socketFd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::vector<std::string> replies(FRequests.size());
    // Larger than any UDP payload over IPv4 (65,507 octets), so recv cuts no reply short.
    std::string buffer(65536, '\0');
    for (size_t i = 0; i < FRequests.size(); ++i) {
        if (send(socketFd, FRequests[i].data(), FRequests[i].size(), 0) < 0)
            FailCheck("cannot send to " + FHost);
        const ssize_t length = recv(socketFd, buffer.data(), buffer.size(), 0);
        // A timed-out recv returns -1 and an empty datagram 0; both end here.
        if (length <= 0) FailCheck("no reply from " + FHost + " to a prebuilt request");
        // Only the octets are kept; decoding is left to Listed.
        replies[i].assign(buffer.data(), static_cast<size_t>(length));
    }
    close(socketFd);
    return replies;
}

std::vector<std::string> TPrebuiltWalk::Listed(const std::vector<std::string>& replies) const {
    std::vector<std::string> listed;
    TSnmpMessage reply(nullptr);
    for (const std::string& octets : replies) {
        reply.ResetMessage();
        reply.ParsePacket(octets);
        for (int i = 0; i < reply.BindingCount(); ++i) {
            // A bulk reply can run past the subtree, so the first OID outside it ends the whole
            // list, later replies included.
            if (!IsInSubtree(reply.BindingOID(i), FBase)) return listed;
            listed.push_back(reply.BindingOID(i));
        }
    }
    // Reached when no binding lies outside the subtree.
    return listed;
}
