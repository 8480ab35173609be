#include "platform/UdpClient.h"

// How the socket's failures are reported.
//
// Every failure raises ESocketError: "Socket Error # <n>", a line break and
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
//   no IPv4 address       EAI_NODATA    -> 11004
//   resolver system error EAI_SYSTEM    -> errno and its text
//
// The port-unreachable report. Linux drops ICMP errors for an unconnected
// datagram socket unless IP_RECVERR is set. Connecting the socket to the agent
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

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <linux/errqueue.h>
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

[[noreturn]] void RaiseSystemError(int error) {
    throw ESocketError(error, std::system_category().message(error));
}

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

[[noreturn]] void RaiseResolverError(int gaiError, int systemError) {
    if (gaiError == EAI_SYSTEM && systemError != 0) RaiseSystemError(systemError);
    throw ESocketError(ResolverErrorNumber(gaiError), gai_strerror(gaiError));
}

sockaddr_in AddressAndPort(in_addr_t ip, int32_t port) {
    if (port < 0 || port > 65535) RaiseSystemError(EINVAL);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = ip;
    return address;
}

// dotted tells whether host was a dotted address, which needs no resolver.
sockaddr_in ResolveHost(const std::string& host, int32_t port, bool& dotted) {
    sockaddr_in address = AddressAndPort(0, port);
    // A NUL inside the text would let the resolver see a shorter, other name.
    if (host.find('\0') != std::string::npos) RaiseResolverError(EAI_NONAME, 0);
    dotted = inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1;
    if (dotted) return address;

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0) RaiseResolverError(rc, errno);
    address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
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

bool SameDestination(const sockaddr_in& a, const std::string& host, int32_t port) {
    return !host.empty() && DottedAddress(a.sin_addr) == host && ntohs(a.sin_port) == port;
}

// Reads every report on the socket's error queue and clears its pending
// error; true when one of them is a port unreachable for host:port.
bool TakeQueuedErrors(int socket, const std::string& host, int32_t port) {
    bool refused = false;
    for (;;) {
        sockaddr_in original{};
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
            if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR) continue;
            sock_extended_err report{};
            std::memcpy(&report, CMSG_DATA(c), sizeof report);
            if (report.ee_errno == ECONNREFUSED && SameDestination(original, host, port))
                refused = true;
        }
    }
    int pending = 0;
    socklen_t size = sizeof pending;
    getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &size);
    return refused;
}

[[noreturn]] void RaiseConnectionReset() {
    throw ESocketError(SocketErrorConnectionReset, std::system_category().message(ECONNREFUSED));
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

ESocketError::ESocketError(int errorCode, const std::string& systemText)
    : Exception("Socket Error # " + std::to_string(errorCode) + "\n" + systemText),
      ErrorCode(errorCode) {}

TUdpClient::TUdpClient() = default;

TUdpClient::~TUdpClient() {
    SetActive(false);
}

bool TUdpClient::Active() const {
    return FSocket >= 0;
}

void TUdpClient::SetActive(bool value) {
    if (value == Active()) return;
    if (!value) {
        close(FSocket);
        FSocket = -1;
        FSocketReceiveTimeout = 0;
        return;
    }
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) RaiseSystemError(errno);
    const int broadcast = BroadcastEnabled ? 1 : 0;
    const int receiveErrors = 1;
    if (setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof broadcast) != 0 ||
        setsockopt(socket, IPPROTO_IP, IP_RECVERR, &receiveErrors, sizeof receiveErrors) != 0) {
        const int error = errno;
        close(socket);
        RaiseSystemError(error);
    }
    FSocket = socket;
}

void TUdpClient::SendDatagram(const std::string& host, int32_t port, const std::string& octets) {
    // A Walk sends to the same dotted address every time: it is read once.
    bool dotted = true;
    const sockaddr_in destination = !FLastDottedHost.empty() && host == FLastDottedHost
                                        ? AddressAndPort(FLastSentIp, port)
                                        : ResolveHost(host, port, dotted);
    SetActive(true);
    const auto send = [&] {
        ssize_t sent;
        do {
            sent = sendto(FSocket, octets.data(), octets.size(), 0,
                          reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
        } while (sent < 0 && errno == EINTR);
        return sent;
    };
    if (send() < 0) {
        // Perhaps only a report left from an earlier datagram: clear them and
        // try again; a real failure fails again.
        TakeQueuedErrors(FSocket, {}, 0);
        if (send() < 0) RaiseSystemError(errno);
    }
    if (FLastSentAddress.empty() || destination.sin_addr.s_addr != FLastSentIp)
        FLastSentAddress = DottedAddress(destination.sin_addr);
    FLastSentIp = destination.sin_addr.s_addr;
    FLastSentPort = port;
    if (dotted)
        FLastDottedHost = host;
    else
        FLastDottedHost.clear();
}

void TUdpClient::SetReceiveTimeout(int milliseconds) {
    if (milliseconds == FSocketReceiveTimeout) return;
    timeval limit{};
    limit.tv_sec = milliseconds / 1000;
    limit.tv_usec = (milliseconds % 1000) * 1000;
    if (setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0)
        RaiseSystemError(errno);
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
    sockaddr_in sender{};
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
        if (ready < 0) RaiseSystemError(errno);
        if (ready == 0) {
            host.clear();
            port = 0;
            return {};
        }
        if ((wait.revents & POLLERR) && TakeQueuedErrors(FSocket, FLastSentAddress, FLastSentPort))
            RaiseConnectionReset();
        if (!(wait.revents & POLLIN)) continue;

        length = take(MSG_DONTWAIT);
        if (length < 0) {
            const int error = errno;
            if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK) continue;
            if (error != ECONNREFUSED) RaiseSystemError(error);
            if (TakeQueuedErrors(FSocket, FLastSentAddress, FLastSentPort)) RaiseConnectionReset();
        }
    }
    // The reply comes from where the query went; its text is already made.
    if (!FLastSentAddress.empty() && sender.sin_addr.s_addr == FLastSentIp)
        host = FLastSentAddress;
    else
        host = DottedAddress(sender.sin_addr);
    port = ntohs(sender.sin_port);
    // The sender stays written when the datagram is refused, so a caller that
    // takes datagrams from one peer only can drop anyone else's.
    if (static_cast<size_t>(length) > buffer.size())
        throw ESocketError(SocketErrorMessageTooLong, std::system_category().message(EMSGSIZE));
    return std::string(buffer.data(), static_cast<size_t>(length));
}
