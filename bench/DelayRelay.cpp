// SPDX-License-Identifier: GPL-3.0-or-later
#include "DelayRelay.h"

#include "BenchSupport.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <deque>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// An address that isn't dotted IPv4 goes to FailCheck, since inet_pton returns 1 only when it
// parsed the text.
sockaddr_in Endpoint(const std::string& address, uint16_t port) {
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &endpoint.sin_addr) != 1)
        FailCheck("relay: not an IPv4 address: " + address);
    return endpoint;
}

// Port 0 lets the kernel pick a free port, which is what the agent side asks for.
int BoundSocket(const sockaddr_in& endpoint) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&endpoint), sizeof endpoint) != 0)
        FailCheck("relay: cannot bind its socket");
    return fd;
}

// A datagram waiting in Run's queue; fd is the socket it leaves by, and to matters only when that
// is the client side.
struct THeld {
    Clock::time_point due;
    int fd;
    sockaddr_in to;
    std::string octets;
};

} // namespace

TDelayRelay::TDelayRelay(const std::string& address, uint16_t port,
                         const std::string& agentAddress, uint16_t agentPort,
                         std::chrono::milliseconds delay)
    : FDelay(delay) {
    FClientSide = BoundSocket(Endpoint(address, port));
    // From the agent's own address: it answers only the managers it knows.
    FAgentSide = BoundSocket(Endpoint(agentAddress, 0));
    const sockaddr_in agent = Endpoint(agentAddress, agentPort);
    // Connecting a UDP socket sends nothing: it fixes where send goes and makes the kernel pass on
    // only datagrams from the agent's address and port.
    if (connect(FAgentSide, reinterpret_cast<const sockaddr*>(&agent), sizeof agent) != 0)
        FailCheck("relay: cannot reach the agent's address");
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0) FailCheck("relay: no pipe");
    FWakeRead = wake[0];
    FWakeWrite = wake[1];
    // Started last, because Run uses all four descriptors at once.
    FThread = std::thread([this] { Run(); });
}

// The byte wakes Run even from a poll without a timeout. The join must come before the closes, or
// Run could poll closed descriptors.
TDelayRelay::~TDelayRelay() {
    (void)!write(FWakeWrite, "x", 1);
    FThread.join();
    for (int fd : {FClientSide, FAgentSide, FWakeRead, FWakeWrite})
        close(fd);
}

void TDelayRelay::Run() {
    std::deque<THeld> held; // in order of arrival, so in order of due time
    sockaddr_in client{};
    char buffer[65536];
    for (;;) {
        int timeout = -1;
        if (!held.empty()) {
            // Rounded up so that poll doesn't wake early and spin: 0.4 ms left waits 1 ms, not 0.
            // An overdue datagram gives 0, as a negative timeout would wait without end.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(held.front().due -
                                                                           Clock::now());
            timeout = static_cast<int>(std::max<int64_t>(0, wait.count()));
        }
        pollfd fds[] = {{FClientSide, POLLIN, 0}, {FAgentSide, POLLIN, 0}, {FWakeRead, POLLIN, 0}};
        poll(fds, 3, timeout);
        // Datagrams still held are dropped here.
        if (fds[2].revents) return;
        // Taken once per round, so datagrams read in the same round share a due time and the queue
        // stays sorted.
        const auto due = Clock::now() + FDelay;
        if (fds[0].revents & POLLIN) {
            socklen_t length = sizeof client;
            const ssize_t n = recvfrom(FClientSide, buffer, sizeof buffer, 0,
                                       reinterpret_cast<sockaddr*>(&client), &length);
            // The empty address is never used, since the agent side is connected. An empty
            // datagram (n of 0) is relayed too.
            if (n >= 0) held.push_back({due, FAgentSide, {}, std::string(buffer, n)});
        }
        if (fds[1].revents & POLLIN) {
            const ssize_t n = recv(FAgentSide, buffer, sizeof buffer, 0);
            // The client's address is copied now, so a reply already held keeps its destination if
            // another client sends later.
            if (n >= 0) held.push_back({due, FClientSide, client, std::string(buffer, n)});
        }
        // Stops at the first datagram not yet due, as none behind it is due sooner.
        while (!held.empty() && held.front().due <= Clock::now()) {
            const THeld& next = held.front();
            if (next.fd == FAgentSide)
                (void)send(FAgentSide, next.octets.data(), next.octets.size(), 0);
            else
                (void)sendto(FClientSide, next.octets.data(), next.octets.size(), 0,
                             reinterpret_cast<const sockaddr*>(&next.to), sizeof next.to);
            held.pop_front();
        }
    }
}
