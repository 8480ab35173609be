// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our own UDP client on POSIX sockets: the datagram transport the SNMP client
// derives from. IPv4 and IPv6; one datagram per send; a host is resolved
// once while the socket stays open.

#include "core/Exceptions.h"

#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <vector>

// A failure of the socket layer. The message says what failed in the user's
// words, then ": " and the system's own text, such as
// "Cannot find the host "hang.test": Temporary failure in name resolution";
// ErrorCode is the system's error number.
// Error numbers the SNMP exchange tells apart. They keep the numbers the
// program has always reported for these cases: a refused datagram (the agent's
// host answered "port unreachable") and a datagram too large for the buffer.
constexpr int SocketErrorConnectionReset = 10054;
constexpr int SocketErrorMessageTooLong = 10040;
// Host resolution failures carry no system error number of their own; they
// take the numbers of the same family (host not found, try again, no
// recovery, no address of the asked kind) with the resolver's text.
constexpr int SocketErrorHostNotFound = 11001;
constexpr int SocketErrorTryAgain = 11002;
constexpr int SocketErrorNoRecovery = 11003;
constexpr int SocketErrorNoData = 11004;

class ESocketError : public Exception {
public:
    ESocketError(int errorCode, const std::string& doing, const std::string& systemText);
    int ErrorCode;
};

// A host text that names no agent, such as "[::1" or "host:99999". The
// message says what is wrong with it; nothing has been sent.
class EInvalidHost : public Exception {
public:
    using Exception::Exception;
};

// Where a host text asks to send: a name, a dotted IPv4 address or an IPv6
// address (brackets taken off, a zone such as "%lo" kept), and the port.
struct TAgentAddress {
    std::string Host;
    int32_t Port = 0;
};

// Reads what the user may type in the host box:
//   name, 192.0.2.1, ::1, fe80::1%lo      the host, on defaultPort
//   name:1161, 192.0.2.1:1161             the host and its port
//   [::1], [::1]:1161                     an IPv6 address, with or without port
// A text with more than one colon and no brackets is an IPv6 address without
// a port. A port is a decimal number from 1 to 65535. Raises EInvalidHost for
// a missing "]", text after "]" other than a port, an empty host before ":"
// or between the brackets, and a port that is not a number in that range.
// An empty text is left to the resolver, which does not know it.
TAgentAddress ParseAgentAddress(const std::string& text, int32_t defaultPort);

// The host text of the address a host text names, with its port: a name
// resolved once ("192.0.2.1:161", "[2001:db8::1]:161"), an address as it is.
// Raises what SendDatagram raises for the same text. Blocks while the
// resolver works, so a caller that must stay stoppable runs it on a thread.
std::string ResolveAgentAddress(const std::string& hostText, int32_t defaultPort);

class TUdpClient {
public:
    TUdpClient();
    virtual ~TUdpClient();
    TUdpClient(const TUdpClient&) = delete;
    TUdpClient& operator=(const TUdpClient&) = delete;

    std::string Host;
    int32_t Port = 0;
    int32_t ReceiveTimeout = -2; // milliseconds; -2 waits without limit
    int32_t BufferSize = 8192;
    bool BroadcastEnabled = false;

    bool Active() const;
    // true opens an IPv4 datagram socket (no fixed local port); false closes it.
    void SetActive(bool value);

    // Sends one datagram to the host text, read by ParseAgentAddress: port is
    // the port used when the text names none. The host is resolved on every
    // call whose host text or port differs from the last one's, and again
    // after the socket was closed (an address is used as it is; a name takes
    // the system resolver's first answer, IPv4 or IPv6). An unopened socket is opened first, and an
    // open one is opened anew when the address is of the other family.
    // Raises EInvalidHost for a malformed text, ESocketError for the rest.
    void SendDatagram(const std::string& host, int32_t port, const std::string& octets);

    // Waits up to waitMs (a negative wait has no limit) for a datagram from any
    // sender and returns it, writing the sender's address (dotted IPv4, or IPv6
    // text with its zone) and port; when
    // the wait runs out it returns no octets, an empty host and port 0. A
    // port-unreachable report for the last send raises ESocketError
    // SocketErrorConnectionReset; a datagram larger than BufferSize is taken
    // off the socket and raises SocketErrorMessageTooLong, with its sender
    // written.
    std::string ReceiveDatagram(std::string& host, int32_t& port, int32_t waitMs);

    // The address and port the last SendDatagram went to, written as
    // ReceiveDatagram writes a sender: a reply from there carries the same
    // texts, and one from anywhere else (another port, address, family or
    // zone) differs in one of them.
    const std::string& LastSentAddress() const { return FLastSentAddress; }
    int32_t LastSentPort() const { return FLastSentPort; }

private:
    int FSocket = -1;
    int FSocketFamily = AF_UNSPEC;
    std::string FLastSentAddress;
    sockaddr_storage FLastDestination{}; // as FLastSentAddress; AF_UNSPEC before a send
    std::string FLastHost;               // the last host text sent to while open
    int32_t FLastDefaultPort = 0;        // the port given with it
    int32_t FLastSentPort = 0;
    std::vector<char> FReceiveBuffer;
    int FSocketReceiveTimeout = 0; // milliseconds, as set on the socket; 0: none

    // Opens a socket of the family (AF_INET or AF_INET6) on a closed client.
    void Open(int family);
    const sockaddr_storage* LastDestination() const {
        return FLastDestination.ss_family == AF_UNSPEC ? nullptr : &FLastDestination;
    }
    void SetReceiveTimeout(int milliseconds);
};
