// SPDX-License-Identifier: GPL-3.0-or-later
// The test helpers themselves: what the engine's and the window's end-to-end
// tests stand on must be right on its own.

#include "support/FakeAgent.h"
#include "support/Process.h"
#include "support/SnmpPackets.h"
#include "support/SnmpdProcess.h"
#include "support/ToolOutput.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

// A plain socket that sends one datagram and collects what comes back, so the
// fake agent is checked without the client under test.
class RawPeer {
public:
    // The socket is not bound, so the system assigns its port at the first Send() and keeps it;
    // replies to later sends come back to the same place. SOCK_CLOEXEC keeps it out of programs
    // started by the tests.
    RawPeer() : FSocket(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~RawPeer() { close(FSocket); }

    void Send(const std::string& address, uint16_t port, const std::string& octets) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, address.c_str(), &to.sin_addr);
        // The socket stays unconnected. A connected one would accept datagrams only from the
        // address it sent to, and replies from another port or address could not be observed.
        sendto(FSocket, octets.data(), octets.size(), 0, reinterpret_cast<sockaddr*>(&to),
               sizeof to);
    }

    // host and port are those of the sender, with the port in host byte order, ready to compare
    // with FakeAgent's Port() and OtherPort().
    struct Datagram {
        std::string octets;
        std::string host;
        uint16_t port = 0;
    };

    // Waits at most waitMs milliseconds for one datagram. Nothing received in that time and a
    // socket error both give nullopt, so a test for silence waits the full time.
    std::optional<Datagram> Receive(int waitMs) {
        pollfd wait{FSocket, POLLIN, 0};
        if (poll(&wait, 1, waitMs) != 1) return std::nullopt;
        // Larger than any UDP payload over IPv4, so no datagram is cut off.
        char buffer[65536];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n =
            recvfrom(FSocket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 0) return std::nullopt;
        char host[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
        // Built with its length, so zero octets inside a datagram are kept and an empty datagram
        // is still a result.
        return Datagram{std::string(buffer, static_cast<size_t>(n)), host, ntohs(from.sin_port)};
    }

private:
    int FSocket;
};

} // namespace

TEST(SnmpPackets, BuildsTheKnownGetRequestOctetForOctet) {
    // The lengths can be followed by hand: the PDU holds 0x19 = 25 octets, three integers of 3 and
    // a binding list of 16. The message holds 0x20 = 32: version 3, empty community 2 and the PDU
    // with its header 27.
    EXPECT_EQ(OctetsToHex(BuildRequest("1.3.6.1.2.1.1.1.0", GetRequestTag, "")),
              "30 20 02 01 00 04 00 A0 19 02 01 00 02 01 00 02 01 00 30 0E 30 0C 06 08 2B 06 01 "
              "02 01 01 01 00 04 00");
}

TEST(SnmpPackets, EncodesIntegersLengthsAndSubIdentifiers) {
    EXPECT_EQ(OctetsToHex(BerIntegerContent(0)), "00");
    // The leading zero is needed because 80 alone is -128, as the next line shows.
    EXPECT_EQ(OctetsToHex(BerIntegerContent(128)), "00 80");
    EXPECT_EQ(OctetsToHex(BerIntegerContent(-128)), "80");
    // -129 no longer fits one signed octet, so it takes two: FF 7F.
    EXPECT_EQ(OctetsToHex(BerIntegerContent(-129)), "FF 7F");
    // The top bit of the value is set, so an unsigned 32-bit number can take five octets.
    EXPECT_EQ(OctetsToHex(BerUnsignedContent(4294967295u)), "00 FF FF FF FF");
    // 8192 is 0x2000. The 82 says that two octets of length follow.
    EXPECT_EQ(OctetsToHex(BerLength(8192)), "82 20 00");
    // 1.3 becomes the one octet 2B (40 + 3). 2147483647 has 31 bits and is split into groups of
    // seven, hence five octets, with the top bit set in all but the last. A leading dot is
    // accepted.
    EXPECT_EQ(OctetsToHex(BerOidContent(".1.3.6.1.4.1.2147483647")),
              "2B 06 01 04 01 87 FF FF FF 7F");
    EXPECT_EQ(OctetsToHex(BerIpContent("192.168.1.1")), "C0 A8 01 01");
    // Half an octet is an error and is not padded.
    EXPECT_THROW(HexToOctets("3"), std::invalid_argument);
    EXPECT_EQ(HexToOctets("30:0a 0B"), std::string("\x30\x0A\x0B"));
}

TEST(SnmpPackets, WithRequestIdReplacesTheIdAndMovesTheLengths) {
    // The request-id grows from one octet to four, so all that follows moves by 3 and both
    // enclosing lengths rise by 3. The same difference explains 24 against 27 octets for the cut
    // reply, and 10 to 13 and 0A to 0D in the long-form lengths.
    const std::string reply = BuildGetResponse({OctetsBinding("1.3.6.1.2.1.1.1.0", "x")});
    EXPECT_EQ(WithRequestId(reply, 0x12345678),
              BuildGetResponse({OctetsBinding("1.3.6.1.2.1.1.1.0", "x")}, 0, 0, 0x12345678));
    // Cut after the request-id: the cut stays, the declared lengths grow.
    EXPECT_EQ(
        OctetsToHex(*WithRequestId(reply.substr(0, 24), 0x12345678)),
        OctetsToHex(BuildGetResponse({OctetsBinding("1.3.6.1.2.1.1.1.0", "x")}, 0, 0, 0x12345678)
                        .substr(0, 27)));
    // A long-form length keeps its form and its count of octets.
    EXPECT_EQ(OctetsToHex(*WithRequestId(
                  HexToOctets("30 82 00 10 02 01 00 04 00 A2 81 0A 02 01 00"), 0x7FFFFFFF)),
              "30 82 00 13 02 01 00 04 00 A2 81 0D 02 04 7F FF FF FF");
    // In turn: nothing, a tag without length, an empty sequence, a message that ends before its
    // PDU, an outer tag that is no sequence, and a request-id that is not an INTEGER. Each must
    // give no result rather than a half-changed message.
    for (const char* hex : {"", "30", "30 00", "30 05 02 01 00 04 00", "04 06 02 01 00 04 00 A2",
                            "30 0B 02 01 00 04 00 A2 03 04 01 00"})
        EXPECT_FALSE(WithRequestId(HexToOctets(hex), 1)) << hex;
}

TEST(SnmpPackets, ReadsBackWhatItBuildsAndRefusesBrokenMessages) {
    // The hardware address is given with its length 6, since a plain literal would end at its
    // first octet, which is zero.
    const std::string reply = BuildGetResponse(
        {OctetsBinding("1.3.6.1.2.1.2.2.1.6.2", std::string("\x00\x0C\x29\x00\xCD\xEF", 6)),
         IntegerBinding("1.3.6.1.2.1.1.7.0", 72), NullBinding("1.3.6.1.2.1.1.1.0")},
        2, 3, 77);
    const auto parsed = ParseMessage(reply);
    ASSERT_TRUE(parsed);
    // BuildGetResponse() was given no community, so this is its default.
    EXPECT_EQ(parsed->fields.community, "tarnel");
    EXPECT_EQ(parsed->fields.pduTag, GetResponseTag);
    EXPECT_EQ(parsed->fields.requestId, 77);
    EXPECT_EQ(parsed->fields.errorStatus, 2);
    EXPECT_EQ(parsed->fields.errorIndex, 3);
    ASSERT_EQ(parsed->bindings.size(), 3u);
    EXPECT_EQ(parsed->bindings[0].oid, "1.3.6.1.2.1.2.2.1.6.2");
    EXPECT_EQ(parsed->bindings[0].content.size(), 6u);
    // Content is the raw BER value: 72 is 0x48.
    EXPECT_EQ(parsed->bindings[1].content, "\x48");
    EXPECT_EQ(parsed->bindings[2].tag, 0x05);

    // Empty, one octet short, one octet too many, and a sequence with nothing in it: the declared
    // length must match the message exactly.
    for (const std::string& broken : {std::string(), reply.substr(0, reply.size() - 1),
                                      reply + '\0', std::string("\x30\x00", 2)})
        EXPECT_FALSE(ParseMessage(broken)) << OctetsToHex(broken);
}

TEST(ToolOutput, ReadsEveryKindOfLineTheToolsPrint) {
    // Covers forms that are easy to misread: a hex string that runs on to a second line, an empty
    // string printed as a pair of quotes, ticks with the number in parentheses, and exceptions
    // that are sentences without a type.
    const std::string output =
        ".1.3.6.1.2.1.1.1.0 = Hex-STRING: 54 6F 6C 76 61 6E 65 20 74 65 73 74 "
        "20 61 67 65 \n6E 74 \n"
        ".1.3.6.1.2.1.1.2.0 = OID: .1.3.6.1.4.1.8072.3.2.10\n"
        ".1.3.6.1.2.1.1.3.0 = Timeticks: (16) 0:00:00.16\n"
        ".1.3.6.1.2.1.1.7.0 = INTEGER: 72\n"
        ".1.3.6.1.2.1.2.2.1.6.1 = \"\"\n"
        ".1.3.6.1.2.1.2.2.1.6.2 = Hex-STRING: 00 0C 29 00 CD EF \n"
        ".1.3.6.1.2.1.2.2.1.5.1 = Gauge32: 10000000\n"
        ".1.3.6.1.2.1.2.2.1.10.1 = Counter32: 4294967295\n"
        ".1.3.6.1.2.1.4.20.1.1.127.0.0.1 = IpAddress: 127.0.0.1\n"
        ".1.3.6.1.2.1.31.1.1.1.6.1 = Counter64: 18446744073709551615\n"
        ".1.3.6.1.2.1.1.99.0 = No Such Object available on this agent at this OID\n"
        ".1.3.6.1.2.1.1.1.99 = No Such Instance currently exists at this OID\n"
        ".1.3.6.2 = No more variables left in this MIB View (It is past the end of the MIB tree)\n"
        "End of MIB\n";
    const std::vector<ToolBinding> bindings = ParseToolOutput(output);
    // Numbers are kept as decimal text, so the largest Counter64 survives intact. The three
    // exceptions become types 128 to 130 with an empty value, and the closing End of MIB line adds
    // no binding.
    const std::pair<std::string, EngineValue> expected[] = {
        {"1.3.6.1.2.1.1.1.0", {4, "Tolvane test agent"}},
        {"1.3.6.1.2.1.1.2.0", {6, "1.3.6.1.4.1.8072.3.2.10"}},
        {"1.3.6.1.2.1.1.3.0", {67, "16"}},
        {"1.3.6.1.2.1.1.7.0", {2, "72"}},
        {"1.3.6.1.2.1.2.2.1.6.1", {4, ""}},
        {"1.3.6.1.2.1.2.2.1.6.2", {4, std::string("\x00\x0C\x29\x00\xCD\xEF", 6)}},
        {"1.3.6.1.2.1.2.2.1.5.1", {66, "10000000"}},
        {"1.3.6.1.2.1.2.2.1.10.1", {65, "4294967295"}},
        {"1.3.6.1.2.1.4.20.1.1.127.0.0.1", {64, "127.0.0.1"}},
        {"1.3.6.1.2.1.31.1.1.1.6.1", {70, "18446744073709551615"}},
        {"1.3.6.1.2.1.1.99.0", {128, ""}},
        {"1.3.6.1.2.1.1.1.99", {129, ""}},
        {"1.3.6.2", {130, ""}},
    };
    // Has to hold before the loop, which uses one index for both lists.
    ASSERT_EQ(bindings.size(), std::size(expected));
    for (size_t i = 0; i < bindings.size(); ++i) {
        EXPECT_EQ(bindings[i].oid, expected[i].first);
        EXPECT_EQ(ToEngineValue(bindings[i]), expected[i].second) << bindings[i].oid;
    }
    // Opaque has no engine value here, so a caller that may meet it has to sort it out before
    // converting.
    EXPECT_THROW(ToEngineValue({"1.3", "Opaque", "1"}), std::invalid_argument);
}

TEST(FakeAgent, SendsEachScriptedReplyFromItsSourceInTimeOrder) {
    // Each inner list answers one request, in order of arrival. The first is listed out of time
    // order on purpose: 150 ms, twice no delay, then 50 ms.
    FakeAgent agent("127.0.0.1", 0,
                    FakeScript{
                        {FromAgent("late", 150ms), FromOtherPort("port"),
                         FromAddress("127.0.0.2", "address"), FromAgent("own", 50ms)},
                        {},
                        {FromAgent("third")},
                    });
    RawPeer peer;
    peer.Send("127.0.0.1", agent.Port(), "one");
    // Sorted by delay; the two replies without delay keep their order in the script. Each differs
    // from the agent's own address in at most one part, the port or the host.
    const std::pair<std::string, std::pair<std::string, uint16_t>> expected[] = {
        {"port", {"127.0.0.1", agent.OtherPort()}},
        {"address", {"127.0.0.2", agent.Port()}},
        {"own", {"127.0.0.1", agent.Port()}},
        {"late", {"127.0.0.1", agent.Port()}},
    };
    for (const auto& [octets, sender] : expected) {
        const auto datagram = peer.Receive(2000);
        ASSERT_TRUE(datagram) << octets;
        EXPECT_EQ(datagram->octets, octets);
        EXPECT_EQ(datagram->host, sender.first);
        EXPECT_EQ(datagram->port, sender.second);
    }
    EXPECT_NE(agent.OtherPort(), agent.Port());

    peer.Send("127.0.0.1", agent.Port(), "two");
    // This also shows that nothing from the first request was still to come.
    EXPECT_FALSE(peer.Receive(200)) << "the second request is scripted to stay silent";
    peer.Send("127.0.0.1", agent.Port(), "three");
    const auto third = peer.Receive(2000);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->octets, "third");
    peer.Send("127.0.0.1", agent.Port(), "four");
    EXPECT_FALSE(peer.Receive(200)) << "requests past the script get no reply";

    // The fourth request gets no reply that would prove its arrival, so the test waits for the
    // count before it reads the list.
    ASSERT_TRUE(agent.WaitForRequests(4, 1s));
    const auto requests = agent.Requests();
    EXPECT_EQ(requests[0].octets, "one");
    EXPECT_EQ(requests[3].octets, "four");
    EXPECT_EQ(requests[0].host, "127.0.0.1");
    EXPECT_TRUE(agent.Failures().empty());
}

TEST(FakeAgent, ARespondingAgentAnswersEveryRequestAndStopsCleanly) {
    // Held by pointer so that the test can also destroy the agent itself, after it has been
    // stopped.
    auto agent = std::make_unique<FakeAgent>(
        "127.0.0.5", 0, FakeResponder([](const std::string& request) -> std::optional<std::string> {
            const auto parsed = ParseMessage(request);
            // nullopt means no reply; the request is still counted.
            if (!parsed) return std::nullopt;
            return BuildGetResponse({OctetsBinding(parsed->bindings.at(0).oid, "v")}, 0, 0,
                                    parsed->fields.requestId);
        }));
    RawPeer peer;
    // Each request waits for its reply before the next is sent, so a lost, doubled or mixed-up
    // reply shows at the id where it happens.
    for (int id = 1; id <= 2000; ++id) {
        peer.Send("127.0.0.5", agent->Port(),
                  BuildRequest("1.3.6.1.2.1.1.1.0", GetNextRequestTag, "tarnel", id));
        const auto reply = peer.Receive(2000);
        ASSERT_TRUE(reply) << id;
        const auto parsed = ParseMessage(reply->octets);
        ASSERT_TRUE(parsed);
        ASSERT_EQ(parsed->fields.requestId, id);
    }
    peer.Send("127.0.0.5", agent->Port(), "not a message");
    EXPECT_FALSE(peer.Receive(100));
    // 2000 answered requests and the one that could not be parsed.
    EXPECT_EQ(agent->RequestCount(), 2001u);
    agent->Stop();
    // Stopping twice, and destroying a stopped agent after that, must neither fail nor hang.
    agent->Stop();
    agent.reset();
}

TEST(FakeAgent, RefusesAnAddressOutsideTheLoopbackNet) {
    EXPECT_THROW(FakeAgent("10.0.0.1", 0, FakeScript{}), std::runtime_error);
    // The agent's own address is fine here; the source address of a scripted reply is checked as
    // well, already in the constructor and before any request.
    EXPECT_THROW(FakeAgent("127.0.0.1", 0, FakeScript{{FromAddress("192.0.2.1", "x")}}),
                 std::runtime_error);
}

TEST(SnmpdProcess, StartsAnswersTheToolsAndStops) {
    auto agent = std::make_unique<SnmpdProcess>();
    const std::vector<ToolBinding> bindings = ParseToolOutput(RunTool(SnmpToolArgs(
        "snmpget", "127.0.0.1", {"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.5.0", "1.3.6.1.2.1.1.7.0"})));
    // The three values below are read by index, so the count comes first; snmpd's log is added
    // because it tells why an answer is missing.
    ASSERT_EQ(bindings.size(), 3u) << agent->Log();
    EXPECT_EQ(ToEngineValue(bindings[0]), (EngineValue{4, SnmpdConfigTexts::SysDescr}));
    EXPECT_EQ(ToEngineValue(bindings[1]), (EngineValue{4, SnmpdConfigTexts::SysName}));
    EXPECT_EQ(ToEngineValue(bindings[2]),
              (EngineValue{2, std::to_string(SnmpdConfigTexts::SysServices)}));

    // Another community gets no answer from it.
    EXPECT_TRUE(ParseToolOutput(
                    RunTool(SnmpToolArgs("snmpget", "127.0.0.1", {"1.3.6.1.2.1.1.1.0"}, "public")))
                    .empty());

    agent->Stop();
    // RunProgram() is used here because a failing exit status is the expected outcome and has to
    // be read.
    const ProgramRun after = RunProgram(SnmpToolArgs("snmpget", "127.0.0.1", {"1.3.6.1.2.1.1.1.0"}),
                                        NetSnmpEnvironment());
    EXPECT_NE(after.exitStatus, 0);
    EXPECT_TRUE(ParseToolOutput(after.out).empty());
}

TEST(SnmpdProcess, AVethInterfaceShowsItsHardwareAddress) {
    SnmpdOptions options;
    options.vethHardwareAddress = ZeroOctetHardwareAddress;
    SnmpdProcess agent(options);
    const std::vector<ToolBinding> column =
        ParseToolOutput(RunTool(SnmpToolArgs("snmpwalk", "127.0.0.1", {"1.3.6.1.2.1.2.2.1.6"})));
    // The index of the veth interface is not known beforehand and the column lists other
    // interfaces too, so any row with this address will do.
    bool found = false;
    for (const ToolBinding& b : column)
        found = found || ToEngineValue(b).value == std::string("\x00\x0C\x29\x00\xCD\xEF", 6);
    EXPECT_TRUE(found) << agent.Log();
}

TEST(SnmpdProcess, AnAgentThatCannotStartFailsWithItsLog) {
    // The port is taken, so snmpd cannot bind it and ends.
    FakeAgent holder("127.0.0.1", 0, FakeScript{});
    SnmpdOptions options;
    options.port = holder.Port();
    // An upper limit for the wait if snmpd should neither answer nor end.
    options.startTimeout = 5s;
    try {
        SnmpdProcess agent(options);
        ADD_FAILURE() << "snmpd started on a port that is taken";
    } catch (const std::runtime_error& e) {
        // The text tells an snmpd that ended by itself from one that merely ran into the timeout.
        EXPECT_NE(std::string(e.what()).find("snmpd ended during its start"), std::string::npos)
            << e.what();
    }
}
