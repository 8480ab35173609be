// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bare UDP socket on an IPv4 or IPv6 loopback address, driven by the test's
// own thread: the case reads each request and decides which socket answers,
// from where, and in which order. The fake agent's scripts cover IPv4; this
// covers what needs another family or an IPv6 zone.
//
//   UdpPeer agent("::1");
//   client.SendDatagram("[::1]:" + std::to_string(agent.Port()), 161, "q");
//   const PeerDatagram request = agent.Receive();
//   agent.SendTo(request.address, request.port, "reply");

#include <chrono>
#include <cstdint>
#include <string>

namespace testsupport {

struct PeerDatagram {
    std::string octets;
    std::string address; // "127.0.0.1", "::1", "fe80::1%lo"; empty when none came
    uint16_t port = 0;
};

// The link-local address a test may give two interfaces at once.
constexpr const char* LinkLocalTwin = "fe80::1";

// Gives LinkLocalTwin to lo and to v0 of a veth pair v0/v1 (made when absent;
// v0 up, v1 down), so one address lives in two zones: "fe80::1%lo" and
// "fe80::1%v0", and returns once the kernel delivers to both. Throws
// std::runtime_error when ip fails or when not inside a private network
// namespace.
void SetUpLinkLocalTwins();

class UdpPeer {
public:
    // address: a dotted IPv4 or an IPv6 address with an optional zone
    // ("fe80::1%lo"); port 0 takes a free port. Throws std::runtime_error
    // when the socket cannot be bound.
    explicit UdpPeer(const std::string& address, uint16_t port = 0);
    ~UdpPeer();
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    uint16_t Port() const { return FPort; }

    // The next datagram, waiting up to timeout; an empty address when none came.
    PeerDatagram Receive(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Sends one datagram from this socket. Throws std::runtime_error on failure.
    void SendTo(const std::string& address, uint16_t port, const std::string& octets);

private:
    int FSocket = -1;
    uint16_t FPort = 0;
};

} // namespace testsupport
