// The UDP client on real sockets, inside a private network namespace.

#include "platform/UdpClient.h"

#include "support/FakeAgent.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

using Clock = std::chrono::steady_clock;

// A loopback port that nothing listens on: bound once to pick it, then freed.
uint16_t UnusedPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t size = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
    close(fd);
    return ntohs(local.sin_port);
}

FakeResponder Echo() {
    return [](const std::string& request) { return std::optional<std::string>(request); };
}

struct Received {
    std::string octets;
    std::string host = "unset";
    int32_t port = -1;
};

Received Receive(TUdpClient& client, int32_t waitMs) {
    Received r;
    r.octets = client.ReceiveDatagram(r.host, r.port, waitMs);
    return r;
}

int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

TEST(UdpClient, OpensOnceClosesAndOpensOnSend) {
    TUdpClient client;
    EXPECT_FALSE(client.Active());
    client.SetActive(true);
    client.SetActive(true);
    EXPECT_TRUE(client.Active());
    client.SetActive(false);
    EXPECT_FALSE(client.Active());

    FakeAgent agent("127.0.0.1", 0, Echo());
    client.SendDatagram("127.0.0.1", agent.Port(), "x");
    EXPECT_TRUE(client.Active());
}

TEST(UdpClient, SendsOneDatagramAndReceivesTheReplyWithItsSender) {
    FakeAgent agent("127.0.0.1", 0, Echo());
    TUdpClient client;
    const std::string octets("\x30\x00\x00\xFF\x00", 5); // zero octets travel too
    client.SendDatagram("127.0.0.1", agent.Port(), octets);
    EXPECT_EQ(client.LastSentAddress(), "127.0.0.1");
    EXPECT_EQ(client.LastSentPort(), agent.Port());

    const Received reply = Receive(client, 2000);
    EXPECT_EQ(reply.octets, octets);
    EXPECT_EQ(reply.host, "127.0.0.1");
    EXPECT_EQ(reply.port, agent.Port());
    ASSERT_EQ(agent.RequestCount(), 1u);
    EXPECT_EQ(agent.Requests()[0].octets, octets);
}

TEST(UdpClient, ResolvesANameOnEverySend) {
    FakeAgent agent("127.0.0.1", 0, Echo());
    TUdpClient client;
    client.SendDatagram("localhost", agent.Port(), "a");
    EXPECT_EQ(client.LastSentAddress(), "127.0.0.1");
    EXPECT_EQ(Receive(client, 2000).octets, "a");

    FakeAgent second("127.0.0.3", 0, Echo());
    client.SendDatagram("127.0.0.3", second.Port(), "b");
    EXPECT_EQ(client.LastSentAddress(), "127.0.0.3");
    EXPECT_EQ(client.LastSentPort(), second.Port());
    const Received reply = Receive(client, 2000);
    EXPECT_EQ(reply.octets, "b");
    EXPECT_EQ(reply.host, "127.0.0.3");
}

// The client keeps what it made of its last destination; each send must
// still go where its own host text says, a dotted address or a name.
TEST(UdpClient, EachSendGoesWhereItsOwnHostSays) {
    FakeAgent first("127.0.0.1", 0, Echo());
    FakeAgent third("127.0.0.3", 0, Echo());
    const struct {
        const char* host;
        const FakeAgent& agent;
        const char* address;
    } sends[] = {{"127.0.0.1", first, "127.0.0.1"}, {"127.0.0.3", third, "127.0.0.3"},
                 {"127.0.0.3", third, "127.0.0.3"}, {"localhost", first, "127.0.0.1"},
                 {"127.0.0.1", first, "127.0.0.1"}, {"127.0.0.3", third, "127.0.0.3"}};
    TUdpClient client;
    int i = 0;
    for (const auto& send : sends) {
        SCOPED_TRACE(std::to_string(i) + ": " + send.host);
        const std::string octets = "send " + std::to_string(i++);
        client.SendDatagram(send.host, send.agent.Port(), octets);
        EXPECT_EQ(client.LastSentAddress(), send.address);
        EXPECT_EQ(client.LastSentPort(), send.agent.Port());
        const Received reply = Receive(client, 2000);
        EXPECT_EQ(reply.octets, octets);
        EXPECT_EQ(reply.host, send.address);
    }
}

TEST(UdpClient, AHostThatCannotBeResolvedRaisesTheResolverText) {
    const std::string hosts[] = {"no-such-host.invalid", std::string("127.0.0.1\0.invalid", 18),
                                 ""};
    for (const std::string& host : hosts) {
        TUdpClient client;
        try {
            client.SendDatagram(host, 161, "x");
            ADD_FAILURE() << "no error for host '" << host << "'";
        } catch (const ESocketError& e) {
            EXPECT_TRUE(e.ErrorCode == SocketErrorHostNotFound ||
                        e.ErrorCode == SocketErrorTryAgain)
                << e.ErrorCode;
            const std::string head = "Socket Error # " + std::to_string(e.ErrorCode) + "\n";
            EXPECT_EQ(e.Message().substr(0, head.size()), head);
            const std::string text = e.Message().substr(head.size());
            EXPECT_TRUE(text == "Name or service not known" ||
                        text == "Temporary failure in name resolution")
                << text;
        }
        EXPECT_EQ(client.LastSentAddress(), "");
    }
}

TEST(UdpClient, APortOutsideTheRangeIsRefusedBeforeSending) {
    TUdpClient client;
    for (const int32_t port : {-1, 65536}) {
        try {
            client.SendDatagram("127.0.0.1", port, "x");
            ADD_FAILURE() << "no error for port " << port;
        } catch (const ESocketError& e) {
            EXPECT_EQ(e.ErrorCode, EINVAL);
            EXPECT_EQ(e.Message(), "Socket Error # 22\nInvalid argument");
        }
    }
}

TEST(UdpClient, AWaitThatRunsOutGivesNoOctetsNoHostAndPortZero) {
    FakeAgent silent("127.0.0.1", 0, FakeScript{});
    TUdpClient client;
    client.SendDatagram("127.0.0.1", silent.Port(), "x");
    const auto start = Clock::now();
    const Received r = Receive(client, 300);
    EXPECT_GE(MillisecondsSince(start), 300);
    EXPECT_EQ(r.octets, "");
    EXPECT_EQ(r.host, "");
    EXPECT_EQ(r.port, 0);
}

// Waits of every length on one socket: a long wait before must not stretch
// a short one after it, and none ends early.
TEST(UdpClient, EveryWaitKeepsItsOwnLength) {
    FakeAgent agent("127.0.0.1", 0, Echo());
    FakeAgent silent("127.0.0.1", 0, FakeScript{});
    TUdpClient client;
    client.SendDatagram("127.0.0.1", agent.Port(), "x");
    EXPECT_EQ(Receive(client, 5000).octets, "x");
    for (const int32_t wait : {200, 5, 0, 40, 13, 12, 1, 200}) {
        SCOPED_TRACE(wait);
        client.SendDatagram("127.0.0.1", silent.Port(), "x");
        const auto start = Clock::now();
        const Received r = Receive(client, wait);
        const int64_t waited = MillisecondsSince(start);
        EXPECT_GE(waited, wait);
        EXPECT_LT(waited, wait + 1000);
        EXPECT_EQ(r.host, "");
        EXPECT_EQ(r.port, 0);
    }
    client.SendDatagram("127.0.0.1", agent.Port(), "y");
    EXPECT_EQ(Receive(client, 40).octets, "y");
}

TEST(UdpClient, ANegativeWaitHasNoLimit) {
    FakeAgent late("127.0.0.1", 0, FakeScript{{FromAgent("late", 400ms)}});
    TUdpClient client;
    client.SendDatagram("127.0.0.1", late.Port(), "x");
    EXPECT_EQ(Receive(client, -2).octets, "late");
}

TEST(UdpClient, AnEmptyDatagramIsReceivedWithItsSender) {
    FakeAgent agent("127.0.0.1", 0, FakeScript{{FromAgent("")}});
    TUdpClient client;
    client.SendDatagram("127.0.0.1", agent.Port(), "x");
    const Received r = Receive(client, 2000);
    EXPECT_EQ(r.octets, "");
    EXPECT_EQ(r.host, "127.0.0.1");
    EXPECT_EQ(r.port, agent.Port());
}

// Telling senders apart is the exchange's business; the socket hands over
// whatever arrives, with the sender it came from.
TEST(UdpClient, DatagramsFromOtherSendersAreHandedOverWithTheirSender) {
    FakeAgent agent("127.0.0.1", 0,
                    FakeScript{{FromOtherPort("port"), FromAddress("127.0.0.2", "address", 50ms)}});
    TUdpClient client;
    client.SendDatagram("127.0.0.1", agent.Port(), "x");
    const Received first = Receive(client, 2000);
    EXPECT_EQ(first.octets, "port");
    EXPECT_EQ(first.host, "127.0.0.1");
    EXPECT_EQ(first.port, agent.OtherPort());
    const Received second = Receive(client, 2000);
    EXPECT_EQ(second.octets, "address");
    EXPECT_EQ(second.host, "127.0.0.2");
    EXPECT_EQ(second.port, agent.Port());
}

TEST(UdpClient, NoListenerEndsTheWaitAtOnceAsConnectionReset) {
    TUdpClient client;
    client.SendDatagram("127.0.0.1", UnusedPort(), "x");
    const auto start = Clock::now();
    try {
        Receive(client, 5000);
        ADD_FAILURE() << "no error for a port without a listener";
    } catch (const ESocketError& e) {
        EXPECT_EQ(e.ErrorCode, SocketErrorConnectionReset);
        EXPECT_EQ(e.Message(), "Socket Error # 10054\nConnection refused");
    }
    EXPECT_LT(MillisecondsSince(start), 2500);

    // The report is used up: the same socket then waits and receives normally.
    FakeAgent silent("127.0.0.1", 0, FakeScript{});
    client.SendDatagram("127.0.0.1", silent.Port(), "x");
    EXPECT_EQ(Receive(client, 200).host, "");
    FakeAgent agent("127.0.0.1", 0, Echo());
    client.SendDatagram("127.0.0.1", agent.Port(), "again");
    EXPECT_EQ(Receive(client, 2000).octets, "again");
}

// The sender's address is written out whatever the number of digits of its
// parts.
TEST(UdpClient, ASenderIsNamedByItsDottedAddress) {
    const char* const senders[] = {"127.10.200.5", "127.255.0.99", "127.0.0.1"};
    FakeAgent agent("127.0.0.1", 0,
                    FakeScript{{FromAddress(senders[0], "a"), FromAddress(senders[1], "b", 20ms),
                                FromAgent("c", 40ms)}});
    TUdpClient client;
    client.SendDatagram("127.0.0.1", agent.Port(), "x");
    for (const char* sender : senders)
        EXPECT_EQ(Receive(client, 2000).host, sender);
}

// A refusal for an earlier datagram must not end the wait for a later one.
TEST(UdpClient, AnEarlierRefusalDoesNotEndALaterWait) {
    FakeAgent silent("127.0.0.1", 0, FakeScript{});
    TUdpClient client;
    client.SendDatagram("127.0.0.1", UnusedPort(), "x");
    client.SendDatagram("127.0.0.1", silent.Port(), "y");
    const Received r = Receive(client, 300);
    EXPECT_EQ(r.host, "");
    EXPECT_EQ(r.port, 0);
}

TEST(UdpClient, ADatagramLargerThanTheBufferRaisesMessageTooLong) {
    struct Case {
        int32_t bufferSize;
        size_t length;
        bool tooLong;
    };
    const Case cases[] = {
        {8192, 8191, false}, {8192, 8192, false}, {8192, 8193, true},
        {8192, 9000, true},  {100, 101, true},    {100, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("buffer " + std::to_string(c.bufferSize) + ", datagram " +
                     std::to_string(c.length));
        const std::string big(c.length, '\x5A');
        FakeAgent agent("127.0.0.1", 0, FakeScript{{FromAgent(big), FromAgent("next", 50ms)}});
        TUdpClient client;
        client.BufferSize = c.bufferSize;
        client.SendDatagram("127.0.0.1", agent.Port(), "x");
        if (c.tooLong) {
            try {
                Receive(client, 2000);
                ADD_FAILURE() << "no error";
            } catch (const ESocketError& e) {
                EXPECT_EQ(e.ErrorCode, SocketErrorMessageTooLong);
                EXPECT_EQ(e.Message(), "Socket Error # 10040\nMessage too long");
            }
        } else {
            EXPECT_EQ(Receive(client, 2000).octets, big);
        }
        // The datagram is used up either way; the next one comes whole.
        EXPECT_EQ(Receive(client, 2000).octets, "next");
    }
}
