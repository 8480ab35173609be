// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UdpClient.h"

// How the socket's failures are reported.
//
// Every failure raises ESocketError: what failed in the user's words, ": " and
// the system's text. The number is the system's own (errno) except where the
// SNMP exchange must tell a case apart by the number it has always used:
//
//   port unreachable      ECONNREFUSED  -> 10054 (SocketErrorConnectionReset),
//                                           text "Connection refused"
//   datagram > BufferSize (MSG_TRUNC)   -> 10040 (SocketErrorMessageTooLong),
//                                           text "Message too long"
//   name not found        EAI_NONAME    -> 11001, the resolver's text
//   resolver busy         EAI_AGAIN     -> 11002
//   resolver failed       EAI_FAIL etc. -> 11003
//   no address            EAI_NODATA    -> 11004
//   resolver system error EAI_SYSTEM    -> errno and its text
//
// A malformed host text raises EInvalidHost before anything is resolved or
// sent: it is the user's typing, not the network, that failed.
//
// The port-unreachable report. Linux drops ICMP errors for an unconnected
// datagram socket unless IP_RECVERR (IPV6_RECVERR) is set. Connecting the socket to the agent
// would bring the report too, but the kernel would then also discard every
// datagram from another sender before we see it, while the exchange is meant
// to receive and drop those itself. So the socket stays unconnected with
// IP_RECVERR on: the report arrives on the error queue (poll gives POLLERR),
// and only a port-unreachable for the address and port of the last send ends
// the wait. Other queued reports (host unreachable, fragmentation needed and
// the like) are read and passed over, so they end as a missing reply after the
// wait, as they do for an unconnected socket by default. A report left from an
// earlier datagram fails the next send (the socket's pending error); the send
// then clears the reports and goes once more, which costs the usual send
// nothing.

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <linux/errqueue.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <system_error>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// doing: what failed, in the user's words; the system's text follows it.
[[noreturn]] void RaiseSystemError(int error, const std::string& doing) {
    throw ESocketError(error, doing, std::system_category().message(error));
}

constexpr const char* SocketSetUp = "Cannot set up the network socket";

int ResolverErrorNumber(int gaiError) {
    switch (gaiError) {
    case EAI_NONAME:
        return SocketErrorHostNotFound;
    case EAI_AGAIN:
        return SocketErrorTryAgain;
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        return SocketErrorNoData;
    default:
        return SocketErrorNoRecovery;
    }
}

[[noreturn]] void RaiseResolverError(const std::string& host, int gaiError, int systemError) {
    // A NUL would cut the message short wherever it is shown.
    const std::string doing = "Cannot find the host \"" + host.substr(0, host.find('\0')) + "\"";
    if (gaiError == EAI_SYSTEM && systemError != 0) RaiseSystemError(systemError, doing);
    throw ESocketError(ResolverErrorNumber(gaiError), doing, gai_strerror(gaiError));
}

[[noreturn]] void RaiseInvalidHost(const std::string& text, const char* fault) {
    throw EInvalidHost("Invalid host \"" + text + "\": " + fault);
}

int32_t PortOfText(const std::string& digits, const std::string& text) {
    int32_t port = 0;
    bool valid = !digits.empty();
    // Leading zeros are no fault; the number stops growing once it is past any port.
    for (const char c : digits) {
        if (c < '0' || c > '9' || port > 65535) {
            valid = false;
            break;
        }
        port = port * 10 + (c - '0');
    }
    if (!valid || port < 1 || port > 65535)
        throw EInvalidHost("Invalid port \"" + digits + "\" in \"" + text +
                           "\": a port is a number from 1 to 65535");
    return port;
}

sockaddr_in& AsIpv4(sockaddr_storage& address) {
    return reinterpret_cast<sockaddr_in&>(address);
}
const sockaddr_in& AsIpv4(const sockaddr_storage& address) {
    return reinterpret_cast<const sockaddr_in&>(address);
}
const sockaddr_in6& AsIpv6(const sockaddr_storage& address) {
    return reinterpret_cast<const sockaddr_in6&>(address);
}

socklen_t AddressSize(const sockaddr_storage& address) {
    return address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

int32_t PortOf(const sockaddr_storage& address) {
    return ntohs(address.ss_family == AF_INET6 ? AsIpv6(address).sin6_port
                                               : AsIpv4(address).sin_port);
}

void SetPort(sockaddr_storage& address, int32_t port) {
    const uint16_t networkPort = htons(static_cast<uint16_t>(port));
    if (address.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6&>(address).sin6_port = networkPort;
    else
        AsIpv4(address).sin_port = networkPort;
}

// The same host: family, address and, for IPv6, zone. Ports are not compared.
bool SameHost(const sockaddr_storage& a, const sockaddr_storage& b) {
    if (a.ss_family != b.ss_family) return false;
    if (a.ss_family == AF_INET) return AsIpv4(a).sin_addr.s_addr == AsIpv4(b).sin_addr.s_addr;
    if (a.ss_family != AF_INET6) return false;
    const sockaddr_in6& x = AsIpv6(a);
    const sockaddr_in6& y = AsIpv6(b);
    return std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0 &&
           x.sin6_scope_id == y.sin6_scope_id;
}

// The first address getaddrinfo gives for host; numericOnly leaves the
// resolver out, so only an address text is taken. false when there is none.
bool LookUp(const std::string& host, bool numericOnly, sockaddr_storage& address, int& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = numericOnly ? AI_NUMERICHOST : 0;
    addrinfo* found = nullptr;
    error = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (error != 0) return false;
    std::memcpy(&address, found->ai_addr, std::min<size_t>(found->ai_addrlen, sizeof address));
    freeaddrinfo(found);
    return true;
}

// numeric tells whether host was an address text, which needs no resolver.
sockaddr_storage ResolveHost(const std::string& host, int32_t port, bool& numeric) {
    sockaddr_storage address{};
    // A NUL inside the text would let the resolver see a shorter, other name.
    if (host.find('\0') != std::string::npos) RaiseResolverError(host, EAI_NONAME, 0);
    address.ss_family = AF_INET;
    numeric = inet_pton(AF_INET, host.c_str(), &AsIpv4(address).sin_addr) == 1;
    int error = 0;
    // Only an IPv6 address has a colon; its zone ("%lo") takes getaddrinfo.
    if (!numeric && host.find(':') != std::string::npos)
        numeric = LookUp(host, true, address, error);
    if (!numeric && !LookUp(host, false, address, error)) RaiseResolverError(host, error, errno);
    SetPort(address, port);
    return address;
}

// The dotted text of an address, as inet_ntop writes it, made without the
// formatting machinery that inet_ntop goes through: this runs for every
// datagram received.
std::string DottedAddress(const in_addr& address) {
    uint8_t octets[4];
    std::memcpy(octets, &address.s_addr, sizeof octets);
    char text[INET_ADDRSTRLEN];
    char* out = text;
    for (int i = 0; i < 4; ++i) {
        const unsigned value = octets[i];
        if (i > 0) *out++ = '.';
        if (value >= 100) *out++ = static_cast<char>('0' + value / 100);
        if (value >= 10) *out++ = static_cast<char>('0' + value / 10 % 10);
        *out++ = static_cast<char>('0' + value % 10);
    }
    return std::string(text, static_cast<size_t>(out - text));
}

// An IPv6 address as inet_ntop writes it, and its zone after "%": the
// interface's name, or its number when it has none.
std::string Ipv6Text(const sockaddr_in6& address) {
    char text[INET6_ADDRSTRLEN];
    inet_ntop(AF_INET6, &address.sin6_addr, text, sizeof text);
    std::string result = text;
    if (address.sin6_scope_id != 0) {
        char name[IF_NAMESIZE];
        result += '%';
        result += if_indextoname(address.sin6_scope_id, name) != nullptr
                      ? std::string(name)
                      : std::to_string(address.sin6_scope_id);
    }
    return result;
}

std::string AddressText(const sockaddr_storage& address) {
    return address.ss_family == AF_INET6 ? Ipv6Text(AsIpv6(address))
                                         : DottedAddress(AsIpv4(address).sin_addr);
}

bool SameDestination(const sockaddr_storage& a, const sockaddr_storage* destination) {
    return destination != nullptr && SameHost(a, *destination) && PortOf(a) == PortOf(*destination);
}

bool IsErrorReport(const cmsghdr& c) {
    return (c.cmsg_level == IPPROTO_IP && c.cmsg_type == IP_RECVERR) ||
           (c.cmsg_level == IPPROTO_IPV6 && c.cmsg_type == IPV6_RECVERR);
}

// Reads every report on the socket's error queue and clears its pending
// error; true when one of them is a port unreachable for destination.
bool TakeQueuedErrors(int socket, const sockaddr_storage* destination) {
    bool refused = false;
    for (;;) {
        sockaddr_storage original{};
        alignas(cmsghdr) char control[512];
        char payload[1];
        iovec io{payload, sizeof payload};
        msghdr message{};
        message.msg_name = &original;
        message.msg_namelen = sizeof original;
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        if (recvmsg(socket, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) break;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
            if (!IsErrorReport(*c)) continue;
            sock_extended_err report{};
            std::memcpy(&report, CMSG_DATA(c), sizeof report);
            if (report.ee_errno == ECONNREFUSED && SameDestination(original, destination))
                refused = true;
        }
    }
    int pending = 0;
    socklen_t size = sizeof pending;
    getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &size);
    return refused;
}

[[noreturn]] void RaiseConnectionReset() {
    throw ESocketError(SocketErrorConnectionReset, "No agent at the port asked",
                       std::system_category().message(ECONNREFUSED));
}

// How much of a wait is left to poll at its end: more than the longest tick in
// which the kernel counts a socket's own receive timeout.
constexpr int CoarseTimeoutMargin = 12;

// Milliseconds left until the deadline for poll: -1 waits without limit.
int RemainingMs(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

TAgentAddress ParseAgentAddress(const std::string& text, int32_t defaultPort) {
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos) RaiseInvalidHost(text, "missing \"]\"");
        if (close == 1) RaiseInvalidHost(text, "no address between \"[\" and \"]\"");
        std::string host = text.substr(1, close - 1);
        if (close + 1 == text.size()) return {std::move(host), defaultPort};
        if (text[close + 1] != ':')
            RaiseInvalidHost(text, "only \":\" and a port may follow \"]\"");
        return {std::move(host), PortOfText(text.substr(close + 2), text)};
    }
    const size_t colon = text.find(':');
    // No colon: a name or IPv4 address. Two or more: an IPv6 address.
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos)
        return {text, defaultPort};
    if (colon == 0) RaiseInvalidHost(text, "no host before \":\"");
    return {text.substr(0, colon), PortOfText(text.substr(colon + 1), text)};
}

ESocketError::ESocketError(int errorCode, const std::string& doing, const std::string& systemText)
    : Exception(doing + ": " + systemText), ErrorCode(errorCode) {}

TUdpClient::TUdpClient() = default;

TUdpClient::~TUdpClient() {
    SetActive(false);
}

bool TUdpClient::Active() const {
    return FSocket >= 0;
}

std::string ResolveAgentAddress(const std::string& hostText, int32_t defaultPort) {
    const TAgentAddress asked = ParseAgentAddress(hostText, defaultPort);
    if (asked.Port < 0 || asked.Port > 65535)
        RaiseSystemError(EINVAL, "Cannot send to port " + std::to_string(asked.Port));
    bool numeric = false;
    const sockaddr_storage address = ResolveHost(asked.Host, asked.Port, numeric);
    const std::string text = AddressText(address);
    const std::string port = std::to_string(asked.Port);
    return address.ss_family == AF_INET6 ? "[" + text + "]:" + port : text + ":" + port;
}

void TUdpClient::SetActive(bool value) {
    if (value == Active()) return;
    if (value) {
        Open(AF_INET);
        return;
    }
    close(FSocket);
    FSocket = -1;
    FLastHost.clear(); // the next opening resolves anew
    FSocketFamily = AF_UNSPEC;
    FSocketReceiveTimeout = 0;
}

void TUdpClient::Open(int family) {
    const int socket = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) RaiseSystemError(errno, "Cannot open a network socket");
    const int broadcast = BroadcastEnabled ? 1 : 0;
    const int on = 1;
    const int off = 0;
    bool set = setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof broadcast) == 0 &&
               setsockopt(socket, IPPROTO_IP, IP_RECVERR, &on, sizeof on) == 0;
    // An IPv6 socket reaches IPv4-mapped addresses too, whatever the
    // system's default; their reports come as IPv4 ones.
    if (family == AF_INET6)
        set = set && setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off) == 0 &&
              setsockopt(socket, IPPROTO_IPV6, IPV6_RECVERR, &on, sizeof on) == 0;
    if (!set) {
        const int error = errno;
        close(socket);
        RaiseSystemError(error, SocketSetUp);
    }
    FSocket = socket;
    FSocketFamily = family;
}

void TUdpClient::SendDatagram(const std::string& host, int32_t port, const std::string& octets) {
    // A Walk sends to the same host text every time: it is read once.
    sockaddr_storage destination = FLastDestination;
    bool numeric = true;
    if (FLastHost.empty() || host != FLastHost || port != FLastDefaultPort) {
        const TAgentAddress asked = ParseAgentAddress(host, port);
        if (asked.Port < 0 || asked.Port > 65535)
            RaiseSystemError(EINVAL, "Cannot send to port " + std::to_string(asked.Port));
        destination = ResolveHost(asked.Host, asked.Port, numeric);
    }
    if (Active() && FSocketFamily != destination.ss_family) SetActive(false);
    if (!Active()) Open(destination.ss_family);
    const auto send = [&] {
        ssize_t sent;
        do {
            sent =
                sendto(FSocket, octets.data(), octets.size(), 0,
                       reinterpret_cast<const sockaddr*>(&destination), AddressSize(destination));
        } while (sent < 0 && errno == EINTR);
        return sent;
    };
    if (send() < 0) {
        // Perhaps only a report left from an earlier datagram: clear them and
        // try again; a real failure fails again.
        TakeQueuedErrors(FSocket, nullptr);
        if (send() < 0) RaiseSystemError(errno, "Cannot send the request to " + host);
    }
    if (FLastSentAddress.empty() || !SameHost(destination, FLastDestination))
        FLastSentAddress = AddressText(destination);
    FLastDestination = destination;
    FLastSentPort = PortOf(destination);
    // A name keeps its address too: a name whose answers change would
    // otherwise mix two agents in one command.
    FLastHost = host;
    FLastDefaultPort = port;
}

void TUdpClient::SetReceiveTimeout(int milliseconds) {
    if (milliseconds == FSocketReceiveTimeout) return;
    timeval limit{};
    limit.tv_sec = milliseconds / 1000;
    limit.tv_usec = (milliseconds % 1000) * 1000;
    if (setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0)
        RaiseSystemError(errno, SocketSetUp);
    FSocketReceiveTimeout = milliseconds;
}

std::string TUdpClient::ReceiveDatagram(std::string& host, int32_t& port, int32_t waitMs) {
    SetActive(true);
    std::optional<Clock::time_point> deadline;
    if (waitMs >= 0) deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    // Kept from one receive to the next: filling a fresh buffer for every
    // datagram costs more than the datagram itself.
    const size_t bufferSize = BufferSize > 0 ? static_cast<size_t>(BufferSize) : 0;
    if (FReceiveBuffer.size() != bufferSize) FReceiveBuffer.assign(bufferSize, '\0');
    std::vector<char>& buffer = FReceiveBuffer;
    sockaddr_storage sender{};
    // MSG_TRUNC makes recvfrom return the datagram's real length, so a
    // datagram larger than the buffer is refused instead of cut short.
    const auto take = [&](int flags) {
        socklen_t senderSize = sizeof sender;
        return recvfrom(FSocket, buffer.data(), buffer.size(), MSG_TRUNC | flags,
                        reinterpret_cast<sockaddr*>(&sender), &senderSize);
    };

    // The reply is waited for in the receive call itself, which saves a poll
    // per datagram. The socket's timeout counts in the kernel's coarse ticks,
    // so it covers all of the wait but its last stretch, which the poll below
    // then keeps to the millisecond. Whatever else ends this call (a report on
    // the error queue, a signal, a failure) is left to the poll loop as well.
    ssize_t length = -1;
    if (waitMs < 0 || waitMs > CoarseTimeoutMargin) {
        SetReceiveTimeout(waitMs < 0 ? 0 : waitMs - CoarseTimeoutMargin);
        length = take(0);
    }
    while (length < 0) {
        pollfd wait{FSocket, POLLIN, 0};
        const int ready = poll(&wait, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) RaiseSystemError(errno, "Cannot wait for the answer");
        if (ready == 0) {
            host.clear();
            port = 0;
            return {};
        }
        if ((wait.revents & POLLERR) && TakeQueuedErrors(FSocket, LastDestination()))
            RaiseConnectionReset();
        if (!(wait.revents & POLLIN)) continue;

        length = take(MSG_DONTWAIT);
        if (length < 0) {
            const int error = errno;
            if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK) continue;
            if (error != ECONNREFUSED) RaiseSystemError(error, "Cannot read the answer");
            if (TakeQueuedErrors(FSocket, LastDestination())) RaiseConnectionReset();
        }
    }
    // The reply comes from where the query went; its text is already made.
    if (!FLastSentAddress.empty() && SameHost(sender, FLastDestination))
        host = FLastSentAddress;
    else
        host = AddressText(sender);
    port = PortOf(sender);
    // The sender stays written when the datagram is refused, so a caller that
    // takes datagrams from one peer only can drop anyone else's.
    if (static_cast<size_t>(length) > buffer.size())
        throw ESocketError(SocketErrorMessageTooLong, "The answer is too large to read",
                           std::system_category().message(EMSGSIZE));
    return std::string(buffer.data(), static_cast<size_t>(length));
}
