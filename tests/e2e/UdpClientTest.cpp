// SPDX-License-Identifier: GPL-3.0-or-later
// The UDP client on real sockets, inside a private network namespace.

#include "platform/UdpClient.h"

#include "support/FakeAgent.h"
#include "support/UdpPeer.h"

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

// The reply is a copy of the request, so a test can compare what comes back with what it sent and
// knows that a mismatch arose on the way.
FakeResponder Echo() {
    return [](const std::string& request) { return std::optional<std::string>(request); };
}

// The starting values are ones that no test expects. A receive that leaves its out-parameters
// alone is then caught: a wait that runs out must write "" and 0, which differ from "unset" and
// -1.
struct Received {
    std::string octets;
    std::string host = "unset";
    int32_t port = -1;
};

// The host and the port are filled in through the references passed to the client. Nothing is
// caught here, so an ESocketError reaches the test, which the tests of refusals and of oversized
// datagrams rely on.
Received Receive(TUdpClient& client, int32_t waitMs) {
    Received r;
    r.octets = client.ReceiveDatagram(r.host, r.port, waitMs);
    return r;
}

// A port on address that nothing listens on: bound once to pick it, then freed.
uint16_t UnusedPort(const std::string& address = "127.0.0.1") {
    // The peer is a temporary that lasts until the end of this statement: the port is read while
    // the socket is still bound, and the number is returned by value after the peer is gone.
    return UdpPeer(address).Port();
}

// The parts are only joined, so an IPv6 host must come with its brackets: "[::1]" and 1161 give
// "[::1]:1161". Without them the client would read the whole text as an address.
std::string WithPort(const std::string& host, uint16_t port) {
    return host + ":" + std::to_string(port);
}

// The cast cuts off fractions: 299.9 ms counts as 299. A check for at least 300 therefore passes
// only when the full 300 ms have gone by. The steady clock is not moved by changes of the system
// time.
int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

TEST(UdpClient, OpensOnceClosesAndOpensOnSend) {
    TUdpClient client;
    EXPECT_FALSE(client.Active());
    client.SetActive(true);
    // Opening an open client changes nothing and is not counted: a single SetActive(false) below
    // is enough to close it.
    client.SetActive(true);
    EXPECT_TRUE(client.Active());
    client.SetActive(false);
    EXPECT_FALSE(client.Active());

    // Port 0 asks for whichever port is free, and agent.Port() tells which one it became. The
    // tests do not depend on a fixed number this way.
    FakeAgent agent("127.0.0.1", 0, Echo());
    // The client was closed just above, so this send has to open the socket by itself.
    client.SendDatagram("127.0.0.1", agent.Port(), "x");
    EXPECT_TRUE(client.Active());
}

TEST(UdpClient, SendsOneDatagramAndReceivesTheReplyWithItsSender) {
    FakeAgent agent("127.0.0.1", 0, Echo());
    TUdpClient client;
    // The length is given because a string built from the bare literal would stop at the first
    // zero octet and hold only the first of the five.
    const std::string octets("\x30\x00\x00\xFF\x00", 5); // zero octets travel too
    client.SendDatagram("127.0.0.1", agent.Port(), octets);
    EXPECT_EQ(client.LastSentAddress(), "127.0.0.1");
    EXPECT_EQ(client.LastSentPort(), agent.Port());

    const Received reply = Receive(client, 2000);
    EXPECT_EQ(reply.octets, octets);
    EXPECT_EQ(reply.host, "127.0.0.1");
    EXPECT_EQ(reply.port, agent.Port());
    // An assertion, as the next line takes element 0 and would read past an empty list. The exact
    // count also shows that one send makes one datagram.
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
    // The order of the rows matters. They change the address, repeat it, pass to a name, then give
    // the dotted text of the address that the name had, and change once more, so a kept
    // destination is both used again and replaced.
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
        // A new client for each host, so that the empty LastSentAddress at the end speaks of this
        // send alone.
        TUdpClient client;
        try {
            client.SendDatagram(host, 161, "x");
            ADD_FAILURE() << "no error for host '" << host << "'";
        } catch (const ESocketError& e) {
            // Either code will do: whether a name is reported as unknown or as a passing failure
            // depends on how the resolver of the machine is set up.
            EXPECT_TRUE(e.ErrorCode == SocketErrorHostNotFound ||
                        e.ErrorCode == SocketErrorTryAgain)
                << e.ErrorCode;
            // The name as far as a NUL in it: the rest never reaches a message.
            const std::string head = "Cannot find the host \"" + host.substr(0, host.find('\0')) + "\": ";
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
    // These are the neighbours of the 16-bit range. Cut to 16 bits they would become 65535 and 0,
    // so the check has to come before the port is narrowed.
    for (const int32_t port : {-1, 65536}) {
        try {
            client.SendDatagram("127.0.0.1", port, "x");
            ADD_FAILURE() << "no error for port " << port;
        } catch (const ESocketError& e) {
            EXPECT_EQ(e.ErrorCode, EINVAL);
            EXPECT_EQ(e.Message(), "Cannot send to port " + std::to_string(port) + ": Invalid argument");
        }
    }
}

TEST(UdpClient, AWaitThatRunsOutGivesNoOctetsNoHostAndPortZero) {
    // An agent with an empty script listens but has nothing to answer. An unused port would not
    // serve here, since a refusal would end the wait early.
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
    // The wait of 5000 ms above ended with its reply, but its limit could linger on the socket.
    // The upper bound below would show that: after a wait of 5 ms, 1005 ms is already too long.
    // The mixed order makes waits both shrink and grow.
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
    // After a run of waits that ended empty, the same socket must still deliver a reply.
    client.SendDatagram("127.0.0.1", agent.Port(), "y");
    EXPECT_EQ(Receive(client, 40).octets, "y");
}

TEST(UdpClient, ANegativeWaitHasNoLimit) {
    // The reply comes only after 400 ms, so a negative wait taken as zero would come back empty.
    // The value used is -2, which shows that -1 is not the only one without a limit.
    FakeAgent late("127.0.0.1", 0, FakeScript{{FromAgent("late", 400ms)}});
    TUdpClient client;
    client.SendDatagram("127.0.0.1", late.Port(), "x");
    EXPECT_EQ(Receive(client, -2).octets, "late");
}

TEST(UdpClient, AnEmptyDatagramIsReceivedWithItsSender) {
    // The octets are "" both here and when a wait runs out. Only the host and the port tell the
    // two apart: a wait that runs out gives "" and 0.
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
    // One request brings two datagrams. The delay of 50 ms on the second fixes the order in which
    // the two receives below find them.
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
    // The bound of 2500 ms lies well under the wait of 5000 ms, so passing it means that the
    // refusal ended the wait. The system says "Connection refused", while the error code of the
    // client is the one for a reset connection.
    const auto start = Clock::now();
    try {
        Receive(client, 5000);
        ADD_FAILURE() << "no error for a port without a listener";
    } catch (const ESocketError& e) {
        EXPECT_EQ(e.ErrorCode, SocketErrorConnectionReset);
        EXPECT_EQ(e.Message(), "No agent at the port asked: Connection refused");
    }
    EXPECT_LT(MillisecondsSince(start), 2500);

    // The report is used up: the same socket then waits and receives normally.
    FakeAgent silent("127.0.0.1", 0, FakeScript{});
    // The silent agent listens, so no new refusal can arise. An exception from this wait could
    // only be the old report raised a second time.
    client.SendDatagram("127.0.0.1", silent.Port(), "x");
    EXPECT_EQ(Receive(client, 200).host, "");
    FakeAgent agent("127.0.0.1", 0, Echo());
    client.SendDatagram("127.0.0.1", agent.Port(), "again");
    EXPECT_EQ(Receive(client, 2000).octets, "again");
}

// The sender's address is written out whatever the number of digits of its
// parts.
TEST(UdpClient, ASenderIsNamedByItsDottedAddress) {
    // The order is that of the script, whose delays of 0, 20 and 40 ms keep the replies apart. The
    // last sender is the agent's own address.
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
    // Both sends go out before anything is received, so the refusal of the first can already be
    // waiting on the socket when the wait for the second begins. Raised there, it would leave
    // Receive as an exception.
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
    // Each limit is tried from both sides: 8192 octets fit a buffer of 8192 and 8193 do not, 100
    // fit a buffer of 100 and 101 do not. The second pair shows that the limit follows BufferSize.
    const Case cases[] = {
        {8192, 8191, false}, {8192, 8192, false}, {8192, 8193, true},
        {8192, 9000, true},  {100, 101, true},    {100, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("buffer " + std::to_string(c.bufferSize) + ", datagram " +
                     std::to_string(c.length));
        const std::string big(c.length, '\x5A');
        // The second datagram comes 50 ms later, so it is behind the large one when the first
        // receive runs.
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
                EXPECT_EQ(e.Message(), "The answer is too large to read: Message too long");
            }
        } else {
            EXPECT_EQ(Receive(client, 2000).octets, big);
        }
        // The datagram is used up either way; the next one comes whole.
        EXPECT_EQ(Receive(client, 2000).octets, "next");
    }
}

TEST(AgentAddress, ReadsTheHostAndThePortOfAHostText) {
    // The default of 161 applies where the text has no port of its own. Leading zeros do not count
    // against the length: thirteen digits in "0000000001161" still give 1161, so a limit on the
    // number of digits would be wrong.
    const struct {
        const char* text;
        const char* host;
        int32_t port;
    } cases[] = {
        {"agent", "agent", 161},
        {"agent:1161", "agent", 1161},
        {"192.0.2.1", "192.0.2.1", 161},
        {"192.0.2.1:1", "192.0.2.1", 1},
        {"127.0.0.1:65535", "127.0.0.1", 65535},
        {"127.0.0.1:01161", "127.0.0.1", 1161},
        {"127.0.0.1:000161", "127.0.0.1", 161},
        {"[::1]:0000000001161", "::1", 1161},
        {"::1", "::1", 161},
        {"fe80::1%lo", "fe80::1%lo", 161},
        {"::1:1161", "::1:1161", 161}, // unbracketed: all of it is the address
        {"[::1]", "::1", 161},
        {"[::1]:1161", "::1", 1161},
        {"[fe80::1%lo]:1161", "fe80::1%lo", 1161},
        {"[agent]:162", "agent", 162},
        {"", "", 161}, // left to the resolver, as before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TAgentAddress address = ParseAgentAddress(c.text, 161);
        EXPECT_EQ(address.Host, c.host);
        EXPECT_EQ(address.Port, c.port);
    }
}

TEST(AgentAddress, AMalformedHostTextSaysWhatIsWrong) {
    // The end shared by all messages about ports. Among the ports below, 4294967457 is 4294967296
    // + 161 and would become 161 if it wrapped at 32 bits; 65536 would become 0 at 16 bits.
    const std::string portRule = ": a port is a number from 1 to 65535";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"[::1", R"(Invalid host "[::1": missing "]")"},
        {"[::1:1161", R"(Invalid host "[::1:1161": missing "]")"},
        {"[]", R"(Invalid host "[]": no address between "[" and "]")"},
        {"[]:161", R"(Invalid host "[]:161": no address between "[" and "]")"},
        {"[::1]1161", R"(Invalid host "[::1]1161": only ":" and a port may follow "]")"},
        {"[::1]]", R"(Invalid host "[::1]]": only ":" and a port may follow "]")"},
        {":161", R"(Invalid host ":161": no host before ":")"},
        {"host:", R"(Invalid port "" in "host:")" + portRule},
        {"host:99999", R"(Invalid port "99999" in "host:99999")" + portRule},
        {"host:65536", R"(Invalid port "65536" in "host:65536")" + portRule},
        {"host:4294967457", R"(Invalid port "4294967457" in "host:4294967457")" + portRule},
        {"1.2.3.4:abc", R"(Invalid port "abc" in "1.2.3.4:abc")" + portRule},
        {"1.2.3.4:0", R"(Invalid port "0" in "1.2.3.4:0")" + portRule},
        {"1.2.3.4:+161", R"(Invalid port "+161" in "1.2.3.4:+161")" + portRule},
        {"1.2.3.4:-1", R"(Invalid port "-1" in "1.2.3.4:-1")" + portRule},
        {"1.2.3.4: 161", R"(Invalid port " 161" in "1.2.3.4: 161")" + portRule},
        {"1.2.3.4:161 ", R"(Invalid port "161 " in "1.2.3.4:161 ")" + portRule},
        {"[::1]:", R"(Invalid port "" in "[::1]:")" + portRule},
        {"[::1]:0x10", R"(Invalid port "0x10" in "[::1]:0x10")" + portRule},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseAgentAddress(c.text, 161);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidHost& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// The malformed texts name listening agents, on the port the client would
// use by default; a correct send that follows is the first thing they get.
TEST(UdpClient, AMalformedHostRaisesItsErrorAndSendsNothing) {
    UdpPeer ipv4("127.0.0.1");
    // Both peers take the same port number, so one default port reaches either of them. A broken
    // text that was read leniently, such as "[::1" as ::1, would land at a listening peer.
    UdpPeer ipv6("::1", ipv4.Port());
    const uint16_t port = ipv4.Port();
    const std::string texts[] = {
        "[::1",          "[::1]x",      "127.0.0.1:",      "[::1]:",    ":" + std::to_string(port),
        "127.0.0.1:abc", "127.0.0.1:0", "127.0.0.1:99999", "[127.0.0.1"};
    TUdpClient client;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(client.SendDatagram(text, port, "malformed"), EInvalidHost);
        // The host text is checked before the socket is opened, so the client stays closed and
        // records no destination.
        EXPECT_FALSE(client.Active());
        EXPECT_EQ(client.LastSentAddress(), "");
    }
    client.SendDatagram("127.0.0.1", port, "ipv4");
    client.SendDatagram("::1", port, "ipv6");
    EXPECT_EQ(ipv4.Receive().octets, "ipv4");
    EXPECT_EQ(ipv6.Receive().octets, "ipv6");
}

// One client, sends to both families in turn: the socket follows each
// address, and each reply comes back with its sender's address and port.
TEST(UdpClient, EachHostTextGoesToItsOwnAddressAndPort) {
    UdpPeer ipv4("127.0.0.1");
    UdpPeer ipv6("::1");
    const uint16_t a = ipv4.Port();
    const uint16_t b = ipv6.Port();
    // The first two rows pass the other peer's port as the default, so the port in the text has to
    // win over it. The last row reaches the IPv4 peer by its mapped address, and the client must
    // report it in that IPv6 form.
    const struct {
        std::string text;
        int32_t defaultPort;
        UdpPeer& peer;
        const char* address;
    } sends[] = {
        {WithPort("127.0.0.1", a), b, ipv4, "127.0.0.1"},
        {WithPort("[::1]", b), a, ipv6, "::1"},
        {"::1", b, ipv6, "::1"},
        {"[::1]", b, ipv6, "::1"},
        {WithPort("localhost", a), 161, ipv4, "127.0.0.1"},
        {"127.0.0.1", a, ipv4, "127.0.0.1"},
        {WithPort("[::1]", b), 161, ipv6, "::1"},
        {WithPort("[::ffff:127.0.0.1]", a), 161, ipv4, "::ffff:127.0.0.1"},
    };
    TUdpClient client;
    // The socket is opened before any destination is known, so the first send cannot count on
    // opening it to suit its address.
    client.SetActive(true);
    int i = 0;
    for (const auto& send : sends) {
        SCOPED_TRACE(send.text);
        const std::string octets = "send " + std::to_string(i++);
        client.SendDatagram(send.text, send.defaultPort, octets);
        EXPECT_EQ(client.LastSentAddress(), send.address);
        EXPECT_EQ(client.LastSentPort(), send.peer.Port());
        // The reply goes to the address and port read from this very request, so the test assumes
        // nothing about the client's port staying the same from one send to the next.
        const PeerDatagram request = send.peer.Receive();
        ASSERT_EQ(request.octets, octets);
        send.peer.SendTo(request.address, request.port, "re " + octets);
        const Received reply = Receive(client, 2000);
        EXPECT_EQ(reply.octets, "re " + octets);
        EXPECT_EQ(reply.host, send.address);
        EXPECT_EQ(reply.port, send.peer.Port());
    }
}

// Telling senders apart is the exchange's business: each datagram is handed
// over with a sender that differs from the destination where it differs,
// in port, family or zone.
TEST(UdpClient, AnIpv6SocketNamesEverySenderApart) {
    // This has to come first: the peers below bind fe80::1 in the zones lo and v0.
    SetUpLinkLocalTwins();
    UdpPeer agent("fe80::1%lo");
    // Each of the other peers differs from the agent in one respect: this one has its address and
    // port but another zone, the next has another port, and the last has its port in another
    // family.
    UdpPeer otherZone("fe80::1%v0", agent.Port());
    UdpPeer otherPort("fe80::1%lo");
    UdpPeer otherFamily("127.0.0.1", agent.Port());
    TUdpClient client;
    client.SendDatagram(WithPort("[fe80::1%lo]", agent.Port()), 161, "q");
    EXPECT_EQ(client.LastSentAddress(), "fe80::1%lo");
    const PeerDatagram request = agent.Receive();
    ASSERT_EQ(request.octets, "q");

    // All four are sent before anything is received, so they queue at the client's socket and are
    // read in this order. The IPv4 sender shows up on the IPv6 socket by its mapped address,
    // ::ffff:127.0.0.1.
    otherZone.SendTo("fe80::1%v0", request.port, "zone");
    otherPort.SendTo(request.address, request.port, "port");
    otherFamily.SendTo("127.0.0.1", request.port, "family");
    agent.SendTo(request.address, request.port, "agent");
    const struct {
        const char* octets;
        const char* host;
        uint16_t port;
    } expected[] = {{"zone", "fe80::1%v0", agent.Port()},
                    {"port", "fe80::1%lo", otherPort.Port()},
                    {"family", "::ffff:127.0.0.1", agent.Port()},
                    {"agent", "fe80::1%lo", agent.Port()}};
    for (const auto& e : expected) {
        const Received r = Receive(client, 2000);
        EXPECT_EQ(r.octets, e.octets);
        EXPECT_EQ(r.host, e.host);
        EXPECT_EQ(r.port, e.port);
    }
}

TEST(UdpClient, NoListenerOnIpv6EndsTheWaitAtOnceAsConnectionReset) {
    TUdpClient client;
    client.SendDatagram(WithPort("[::1]", UnusedPort("::1")), 161, "x");
    try {
        Receive(client, 5000);
        ADD_FAILURE() << "no error for a port without a listener";
    } catch (const ESocketError& e) {
        EXPECT_EQ(e.Message(), "No agent at the port asked: Connection refused");
    }
    // A report for another destination does not end a later wait.
    client.SendDatagram(WithPort("[::1]", UnusedPort("::1")), 161, "x");
    // This peer stays bound to the end of the test, so the second send draws no refusal. An error
    // from the last wait could only stem from the first.
    UdpPeer silent("::1");
    client.SendDatagram(WithPort("[::1]", silent.Port()), 161, "y");
    EXPECT_EQ(Receive(client, 300).host, "");
}
