// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/UdpPeer.h"

#include "support/Process.h"
#include "support/SnmpdProcess.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

// Gives a test a plain UDP socket of either address family, and a network set-up in which one
// link-local address exists on two interfaces. Addresses enter as text and leave as text in the
// same form, zone included, so what Receive reports about a sender can go straight to SendTo. The
// family follows from the address given to the constructor, and that socket then serves both
// directions until the destructor closes it. The set-up function is separate and must have
// returned before a peer binds to an address it creates.
sockaddr_storage NumericAddress(const std::string& address, uint16_t port, socklen_t& size) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    // Numeric only: a host name is an error here and causes no name lookup. A zone such as %lo is
    // still accepted and ends up in the scope id.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (rc != 0)
        throw std::runtime_error("UdpPeer: not an address: " + address + ": " + gai_strerror(rc));
    sockaddr_storage result{};
    // Copied out before the list is freed. size keeps the true length for the family, which bind
    // and sendto need instead of that of the larger storage.
    std::memcpy(&result, found->ai_addr, found->ai_addrlen);
    size = found->ai_addrlen;
    freeaddrinfo(found);
    return result;
}

std::string AddressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        return inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text,
                         sizeof text);
    const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address);
    std::string result = inet_ntop(AF_INET6, &ipv6.sin6_addr, text, sizeof text);
    char name[IF_NAMESIZE];
    // A link-local address is ambiguous without its interface, so a nonzero scope id is added by
    // name: fe80::1 on lo becomes fe80::1%lo. An id with no interface name is left out.
    if (ipv6.sin6_scope_id != 0 && if_indextoname(ipv6.sin6_scope_id, name) != nullptr)
        result += std::string("%") + name;
    return result;
}

uint16_t PortOf(const sockaddr_storage& address) {
    // Ports are in network byte order inside the address structures.
    return ntohs(address.ss_family == AF_INET
                     ? reinterpret_cast<const sockaddr_in&>(address).sin_port
                     : reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
}

// For steps that must succeed: a nonzero exit status throws with the error text of ip. The probe
// for v0 calls RunProgram directly, since there a failure is an expected answer.
void RunIp(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"ip"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProgramRun run = RunProgram(argv);
    if (run.exitStatus != 0) throw std::runtime_error("ip failed: " + run.err);
}

} // namespace

void SetUpLinkLocalTwins() {
    RequirePrivateNetworkNamespace("the link-local set-up");
    // The pair is added only when v0 is absent, so the function can be called again in the same
    // namespace.
    if (RunProgram({"ip", "link", "show", "v0"}).exitStatus != 0)
        RunIp({"link", "add", "v0", "type", "veth", "peer", "name", "v1"});
    // v1 stays down: a carrier arriving later would make the kernel take the
    // address through its set-up once more, and it would be missing meanwhile.
    RunIp({"link", "set", "v0", "up"});
    // nodad: the address is usable without duplicate detection.
    for (const char* device : {"lo", "v0"})
        RunIp(
            {"-6", "addr", "replace", std::string(LinkLocalTwin) + "/64", "dev", device, "nodad"});
    // The kernel adds the local route of each address from a work queue of
    // its own; until then a datagram to it leaves by the interface instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Returns only when one listing shows the address on both devices. The routes are read before
    // the clock is checked, so there is at least one look, and the last listing goes into the
    // error.
    for (;;) {
        const std::string routes =
            RunProgram({"ip", "-6", "route", "show", "table", "local", LinkLocalTwin}).out;
        // The space after each device name keeps a longer name with the same beginning from
        // matching.
        if (routes.find("dev lo ") != std::string::npos &&
            routes.find("dev v0 ") != std::string::npos)
            return;
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("the local routes of " + std::string(LinkLocalTwin) +
                                     " did not appear: " + routes);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

UdpPeer::UdpPeer(const std::string& address, uint16_t port) {
    socklen_t size = 0;
    sockaddr_storage local = NumericAddress(address, port, size);
    FSocket = socket(local.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (FSocket < 0 || bind(FSocket, reinterpret_cast<sockaddr*>(&local), size) != 0) {
        // The reason is taken before close, which may change errno.
        const std::string reason = strerror(errno);
        // A constructor that throws gets no destructor call, so the socket has to be closed here.
        if (FSocket >= 0) close(FSocket);
        throw std::runtime_error("UdpPeer: cannot bind " + address + ": " + reason);
    }
    socklen_t boundSize = sizeof local;
    // With port 0 the kernel chooses the port during bind, and only this call reveals which one.
    // local is overwritten with the bound address.
    getsockname(FSocket, reinterpret_cast<sockaddr*>(&local), &boundSize);
    FPort = PortOf(local);
}

// The constructor either binds or throws, so a live object has an open descriptor.
UdpPeer::~UdpPeer() {
    close(FSocket);
}

PeerDatagram UdpPeer::Receive(std::chrono::milliseconds timeout) {
    pollfd wait{FSocket, POLLIN, 0};
    // A timeout gives 0 and a failed poll -1; both return an empty PeerDatagram. A negative
    // timeout would wait without limit.
    if (poll(&wait, 1, static_cast<int>(timeout.count())) != 1) return {};
    // Larger than any ordinary UDP payload, so a datagram is not cut short.
    char buffer[65536];
    sockaddr_storage sender{};
    socklen_t senderSize = sizeof sender;
    // Readiness is no promise: Linux may report a datagram and then drop it for a bad checksum.
    // MSG_DONTWAIT turns that into an empty result, where a blocking read could outlast the
    // timeout.
    const ssize_t length = recvfrom(FSocket, buffer, sizeof buffer, MSG_DONTWAIT,
                                    reinterpret_cast<sockaddr*>(&sender), &senderSize);
    if (length < 0) return {};
    // A datagram of length 0 is valid and gives empty octets with a filled address, so callers
    // must test the address to learn whether one came.
    return {std::string(buffer, static_cast<size_t>(length)), AddressText(sender), PortOf(sender)};
}

void UdpPeer::SendTo(const std::string& address, uint16_t port, const std::string& octets) {
    socklen_t size = 0;
    const sockaddr_storage to = NumericAddress(address, port, size);
    // Sending from the bound socket makes its address and port the source the receiver sees. The
    // destination must be of the socket's family; a failed or short send throws.
    if (sendto(FSocket, octets.data(), octets.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               size) != static_cast<ssize_t>(octets.size()))
        throw std::runtime_error("UdpPeer: cannot send to " + address + ": " + strerror(errno));
}

} // namespace testsupport
