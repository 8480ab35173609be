#pragma once
// Our own UDP client on POSIX sockets: the datagram transport the SNMP client
// derives from. IPv4 only; one datagram per send; the host is resolved on
// every send.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Exceptions.h"

// A failure of the socket layer. The message is "Socket Error # %d", a line
// break and the system's own text; ErrorCode is the system's error number.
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
    ESocketError(int errorCode, const std::string& systemText);
    int ErrorCode;
};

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

    // Resolves host (a dotted address is used as it is) and sends one datagram.
    // An unopened socket is opened first.
    void SendDatagram(const std::string& host, int32_t port, const std::string& octets);

    // Waits up to waitMs (a negative wait has no limit) for a datagram from any
    // sender and returns it, writing the sender's dotted address and port; when
    // the wait runs out it returns no octets, an empty host and port 0. A
    // port-unreachable report for the last send raises ESocketError
    // SocketErrorConnectionReset; a datagram larger than BufferSize is taken
    // off the socket and raises SocketErrorMessageTooLong, with its sender
    // written.
    std::string ReceiveDatagram(std::string& host, int32_t& port, int32_t waitMs);

    // The dotted address and port the last SendDatagram went to.
    const std::string& LastSentAddress() const { return FLastSentAddress; }
    int32_t LastSentPort() const { return FLastSentPort; }

private:
    int FSocket = -1;
    std::string FLastSentAddress;
    uint32_t FLastSentIp = 0;    // as FLastSentAddress, in network order
    std::string FLastDottedHost; // the last host text, when it was a dotted address
    int32_t FLastSentPort = 0;
    std::vector<char> FReceiveBuffer;
    int FSocketReceiveTimeout = 0; // milliseconds, as set on the socket; 0: none

    void SetReceiveTimeout(int milliseconds);
};
