// SPDX-License-Identifier: GPL-3.0-or-later
// The SNMP engine end to end: TSnmpClient over real sockets, against net-snmp's
// snmpd (compared with what snmpget and snmpgetnext print for the same
// objects) and against the scripted fake agent for the faults a real agent
// does not produce. Every case runs in a private network namespace.

#include "snmp/SnmpClient.h"
#include "support/FakeAgent.h"
#include "support/Process.h"
#include "support/SnmpPackets.h"
#include "support/SnmpdProcess.h"
#include "support/ToolOutput.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t ShortTimeout = 300;
const std::string ZeroOctetAddress("\x00\x0C\x29\x00\xCD\xEF", 6);

// One request with one binding, the way the Get and Walk commands fill it.
bool Exchange(TSnmpClient& client, int32_t pduTag, const std::string& oid, int32_t port) {
    client.QueryMessage->ResetMessage();
    client.QueryMessage->PeerPort = port;
    client.QueryMessage->AddBinding(oid, "", 4);
    client.QueryMessage->PduTag = pduTag;
    return client.ExchangeQuery();
}

EngineValue ReplyValue(const TSnmpClient& client, int index = 0) {
    return {client.ReplyMessage->BindingType(index), client.ReplyMessage->BindingValue(index)};
}

int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Values that move while the test runs (counters, clocks, the machine's
// process count) are compared by OID and type only.
bool IsVolatile(const std::string& oid, int32_t type) {
    return type == 65 || type == 67 || oid == "1.3.6.1.2.1.25.1.2.0" ||
           oid == "1.3.6.1.2.1.25.1.6.0";
}

// The engine's Walk object for object as the tool printed it: OIDs and types
// always, values where they do not move between the two reads.
void ExpectWhatTheToolPrinted(const std::vector<std::pair<std::string, EngineValue>>& engine,
                              const std::vector<ToolBinding>& tool) {
    ASSERT_EQ(engine.size(), tool.size());
    for (size_t i = 0; i < tool.size(); ++i) {
        const EngineValue expected = ToEngineValue(tool[i]);
        EXPECT_EQ(engine[i].first, tool[i].oid);
        EXPECT_EQ(engine[i].second.type, expected.type) << tool[i].oid;
        if (!IsVolatile(tool[i].oid, expected.type)) {
            EXPECT_EQ(engine[i].second.value, expected.value) << tool[i].oid;
        }
    }
}

// Walks a subtree through the engine's GetNext as the Walk command does.
std::vector<std::pair<std::string, EngineValue>> Walk(TSnmpClient& client, const std::string& base,
                                                      int32_t port) {
    std::vector<std::pair<std::string, EngineValue>> rows;
    std::string oid = base;
    while (Exchange(client, GetNextRequestPdu, oid, port)) {
        oid = client.ReplyMessage->BindingOID(0);
        if (!oid.starts_with(base + ".")) break;
        rows.emplace_back(oid, ReplyValue(client));
    }
    return rows;
}

std::vector<uint32_t> Arcs(const std::string& oid) {
    std::vector<uint32_t> arcs;
    size_t start = 0;
    while (start < oid.size()) {
        const size_t dot = std::min(oid.find('.', start), oid.size());
        arcs.push_back(static_cast<uint32_t>(std::stoul(oid.substr(start, dot - start))));
        start = dot + 1;
    }
    return arcs;
}

class RealAgent : public ::testing::Test {
protected:
    RealAgent() : Agent(WithZeroOctetInterface()) {
        Client.Host = "127.0.0.1";
        Client.ReceiveTimeout = 2000;
        Client.SetActive(true);
    }

    static SnmpdOptions WithZeroOctetInterface() {
        SnmpdOptions options;
        options.vethHardwareAddress = ZeroOctetHardwareAddress;
        return options;
    }

    std::vector<ToolBinding> Tool(const std::string& tool, const std::vector<std::string>& oids) {
        return ParseToolOutput(RunTool(SnmpToolArgs(tool, "127.0.0.1", oids)));
    }

    std::vector<std::pair<std::string, EngineValue>> EngineWalk(const std::string& base,
                                                                int32_t port = 161) {
        return Walk(Client, base, port);
    }

    void ExpectReplyFromAgent() {
        EXPECT_EQ(Client.QueryMessage->PeerHost, "127.0.0.1");
        EXPECT_EQ(Client.QueryMessage->PeerPort, 161);
        EXPECT_EQ(Client.ReplyMessage->PduTag, GetResponsePdu);
        EXPECT_EQ(Client.ReplyMessage->CommunityName, "tarnel");
        EXPECT_EQ(Client.ReplyMessage->BindingCount(), 1);
    }

    SnmpdProcess Agent;
    TSnmpClient Client;
};

TEST_F(RealAgent, GetGivesWhatSnmpgetPrints) {
    const std::vector<std::string> oids = {
        "1.3.6.1.2.1.1.1.0",              // sysDescr, OCTET STRING
        "1.3.6.1.2.1.1.2.0",              // sysObjectID, OBJECT IDENTIFIER
        "1.3.6.1.2.1.1.4.0",              // sysContact
        "1.3.6.1.2.1.1.5.0",              // sysName
        "1.3.6.1.2.1.1.6.0",              // sysLocation
        "1.3.6.1.2.1.1.7.0",              // sysServices, INTEGER
        "1.3.6.1.2.1.2.2.1.2.1",          // ifDescr.1
        "1.3.6.1.2.1.2.2.1.3.1",          // ifType.1
        "1.3.6.1.2.1.2.2.1.5.1",          // ifSpeed.1, Gauge
        "1.3.6.1.2.1.2.2.1.6.1",          // ifPhysAddress.1, empty
        "1.3.6.1.2.1.4.20.1.1.127.0.0.1", // ipAdEntAddr, IpAddress
        "1.3.6.1.2.1.4.20.1.3.127.0.0.1", // ipAdEntNetMask
        "1.3.6.1.2.1.11.29.0",            // snmpOutTraps, Counter (stays 0)
        "1.3.6.1.2.1.25.2.2.0",           // hrMemorySize
    };
    const std::vector<ToolBinding> expected = Tool("snmpget", oids);
    ASSERT_EQ(expected.size(), oids.size()) << Agent.Log();
    std::set<int32_t> typesSeen;
    for (const ToolBinding& tool : expected) {
        SCOPED_TRACE(tool.oid);
        ASSERT_TRUE(Exchange(Client, GetRequestPdu, tool.oid, 161));
        ExpectReplyFromAgent();
        EXPECT_EQ(Client.ReplyMessage->BindingOID(0), tool.oid);
        EXPECT_EQ(ReplyValue(Client), ToEngineValue(tool));
        typesSeen.insert(Client.ReplyMessage->BindingType(0));
    }
    EXPECT_EQ(typesSeen, (std::set<int32_t>{2, 4, 6, 64, 65, 66}));
}

// Clocks and counters move: the tool's reading must lie between two readings
// of the engine taken before and after it.
TEST_F(RealAgent, MovingValuesLieBetweenTwoEngineReadings) {
    for (const std::string oid : {"1.3.6.1.2.1.1.3.0", "1.3.6.1.2.1.25.1.1.0",
                                  "1.3.6.1.2.1.2.2.1.10.1", "1.3.6.1.2.1.2.2.1.11.1"}) {
        SCOPED_TRACE(oid);
        ASSERT_TRUE(Exchange(Client, GetRequestPdu, oid, 161));
        const EngineValue before = ReplyValue(Client);
        const std::vector<ToolBinding> tool = Tool("snmpget", {oid});
        ASSERT_EQ(tool.size(), 1u);
        const EngineValue middle = ToEngineValue(tool[0]);
        ASSERT_TRUE(Exchange(Client, GetRequestPdu, oid, 161));
        const EngineValue after = ReplyValue(Client);
        EXPECT_EQ(before.type, middle.type);
        EXPECT_EQ(after.type, middle.type);
        EXPECT_LE(std::stoull(before.value), std::stoull(middle.value));
        EXPECT_LE(std::stoull(middle.value), std::stoull(after.value));
    }
}

TEST_F(RealAgent, HostDateKeepsEveryOctet) {
    const std::string oid = "1.3.6.1.2.1.25.1.2.0"; // hrSystemDate
    ASSERT_TRUE(Exchange(Client, GetRequestPdu, oid, 161));
    const EngineValue engine = ReplyValue(Client);
    const std::vector<ToolBinding> tool = Tool("snmpget", {oid});
    ASSERT_EQ(tool.size(), 1u);
    const EngineValue expected = ToEngineValue(tool[0]);
    EXPECT_EQ(engine.type, 4);
    ASSERT_EQ(engine.value.size(), expected.value.size());
    // Year, month and day agree unless the test ran across midnight.
    EXPECT_EQ(engine.value.substr(0, 3), expected.value.substr(0, 3));
}

TEST_F(RealAgent, GetNextGivesWhatSnmpgetnextPrints) {
    for (const std::string oid :
         {"1.3.6.1.2.1.1", "1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.9.1.2", "1.3.6.1.2.1.2.2.1.6",
          "1.3.6.1.2.1.4.20.1.1", "1.3.6.1.2.1.25.1", "1"}) {
        SCOPED_TRACE(oid);
        const std::vector<ToolBinding> tool = Tool("snmpgetnext", {oid});
        ASSERT_EQ(tool.size(), 1u);
        ASSERT_TRUE(Exchange(Client, GetNextRequestPdu, oid, 161));
        ExpectReplyFromAgent();
        EXPECT_EQ(Client.ReplyMessage->BindingOID(0), tool[0].oid);
        const EngineValue expected = ToEngineValue(tool[0]);
        const EngineValue engine = ReplyValue(Client);
        EXPECT_EQ(engine.type, expected.type);
        if (!IsVolatile(tool[0].oid, expected.type)) {
            EXPECT_EQ(engine.value, expected.value);
        }
    }
}

TEST_F(RealAgent, WalksOfSubtreesGiveWhatSnmpwalkPrints) {
    for (const std::string base : {"1.3.6.1.2.1.1", "1.3.6.1.2.1.2", "1.3.6.1.2.1.25.1"}) {
        SCOPED_TRACE(base);
        const std::vector<ToolBinding> tool = Tool("snmpwalk", {base});
        const auto engine = EngineWalk(base);
        ASSERT_GT(tool.size(), 5u);
        ExpectWhatTheToolPrinted(engine, tool);
    }
    bool zeroOctetAddressSeen = false;
    for (const auto& [oid, value] : EngineWalk("1.3.6.1.2.1.2.2.1.6"))
        zeroOctetAddressSeen = zeroOctetAddressSeen || value.value == ZeroOctetAddress;
    EXPECT_TRUE(zeroOctetAddressSeen) << "ifPhysAddress 00:0C:29:00:CD:EF lost an octet";
}

// Sends every request on to snmpd and hands its reply back twice, the way a
// duplicating network path does.
FakeScriptFunction DuplicatingRelay() {
    return [](const std::string& request) -> std::vector<FakeReply> {
        TUdpClient toAgent;
        toAgent.SendDatagram("127.0.0.1", 161, request);
        std::string host;
        int32_t port = 0;
        const std::string reply = toAgent.ReceiveDatagram(host, port, 2000);
        if (reply.empty()) return {};
        return {FromAgent(reply), FromAgent(reply)};
    };
}

TEST_F(RealAgent, AWalkThroughADuplicatingRelayGivesWhatSnmpwalkPrints) {
    const std::string base = "1.3.6.1.2.1.2.2.1";
    FakeAgent relay("127.0.0.1", 0, DuplicatingRelay());
    const auto engine = EngineWalk(base, relay.Port());
    const std::vector<ToolBinding> tool = Tool("snmpwalk", {base});
    ASSERT_GT(tool.size(), 20u);
    ExpectWhatTheToolPrinted(engine, tool);
    EXPECT_EQ(relay.RequestCount(), tool.size() + 1);
    EXPECT_TRUE(relay.Failures().empty());
}

// The whole tree in one socket, as one long Walk: every reply parses, the OIDs
// rise, and the agent's noSuchName past the last object ends it.
TEST_F(RealAgent, WalksTheWholeTreeInRisingOrderToItsEnd) {
    std::string oid = "1";
    std::vector<uint32_t> previous;
    int count = 0;
    while (Exchange(Client, GetNextRequestPdu, oid, 161)) {
        ASSERT_EQ(Client.ReplyMessage->BindingCount(), 1);
        oid = Client.ReplyMessage->BindingOID(0);
        const std::vector<uint32_t> arcs = Arcs(oid);
        ASSERT_LT(previous, arcs) << oid;
        previous = arcs;
        ++count;
    }
    EXPECT_EQ(Client.ReplyMessage->ErrorCode, 2) << "after " << oid;
    EXPECT_EQ(Client.ReplyMessage->ErrorPosition, 1);
    EXPECT_GT(count, 1000);
}

TEST_F(RealAgent, AnObjectTheAgentLacksGivesFalseWithTheReplyFilled) {
    EXPECT_FALSE(Exchange(Client, GetRequestPdu, "1.3.6.1.2.1.1.99.0", 161));
    EXPECT_EQ(Client.ReplyMessage->ErrorCode, 2); // noSuchName
    EXPECT_EQ(Client.ReplyMessage->ErrorPosition, 1);
    ASSERT_EQ(Client.ReplyMessage->BindingCount(), 1);
    EXPECT_EQ(Client.ReplyMessage->BindingOID(0), "1.3.6.1.2.1.1.99.0");
    EXPECT_EQ(Client.QueryMessage->PeerHost, "127.0.0.1");
}

TEST_F(RealAgent, AnotherCommunityGetsNoAnswer) {
    Client.SetCommunity("public");
    Client.ReceiveTimeout = ShortTimeout;
    EXPECT_FALSE(Exchange(Client, GetRequestPdu, "1.3.6.1.2.1.1.1.0", 161));
    EXPECT_EQ(Client.QueryMessage->PeerHost, "");
    EXPECT_EQ(Client.QueryMessage->PeerPort, 0);
}

const char* const SysDescr = "1.3.6.1.2.1.1.1.0";

std::string AgentReply(const std::string& value = "the agent's reply", int64_t requestId = 0) {
    return BuildGetResponse({OctetsBinding(SysDescr, value)}, 0, 0, requestId);
}

class FakeAgentExchange : public ::testing::Test {
protected:
    FakeAgentExchange() {
        Client.Host = "127.0.0.1";
        Client.ReceiveTimeout = ShortTimeout;
        Client.SetActive(true);
    }

    bool Get(const FakeAgent& agent) {
        return Exchange(Client, GetRequestPdu, SysDescr, agent.Port());
    }

    void ExpectMissingReply() {
        EXPECT_EQ(Client.ReplyMessage->BindingCount(), 0);
        EXPECT_EQ(Client.ReplyMessage->ErrorCode, 0);
        EXPECT_EQ(Client.QueryMessage->PeerHost, "");
        EXPECT_EQ(Client.QueryMessage->PeerPort, 0);
    }

    TSnmpClient Client;
};

TEST_F(FakeAgentExchange, ForeignDatagramsAreDroppedAndTheAgentsReplyTaken) {
    const std::pair<const char*, FakeReply> foreign[] = {
        {"another port", FromOtherPort(AgentReply("from another port"))},
        {"another address", FromAddress("127.0.0.2", AgentReply("from another address"))},
        // Too large for the buffer, but not the agent's: a stranger cannot end the query.
        {"another port, oversized", FromOtherPort(AgentReply(std::string(9000, 'x')))},
        {"another address, oversized",
         FromAddress("127.0.0.2", AgentReply(std::string(9000, 'x')))},
    };
    for (const auto& [name, reply] : foreign) {
        SCOPED_TRACE(name);
        FakeAgent agent("127.0.0.1", 0, FakeScript{{reply, FromAgent(AgentReply(), 50ms)}});
        ASSERT_TRUE(Get(agent));
        ASSERT_EQ(Client.ReplyMessage->BindingCount(), 1);
        EXPECT_EQ(Client.ReplyMessage->BindingValue(0), "the agent's reply");
        EXPECT_EQ(Client.QueryMessage->PeerHost, "127.0.0.1");
        EXPECT_EQ(Client.QueryMessage->PeerPort, agent.Port());
        // What went on the wire is the GetRequest, octet for octet.
        ASSERT_EQ(agent.RequestCount(), 1u);
        EXPECT_EQ(OctetsToHex(agent.Requests()[0].octets),
                  OctetsToHex(BuildRequest(SysDescr, GetRequestTag, "tarnel",
                                           Client.QueryMessage->RequestNumber)));
        EXPECT_TRUE(agent.Failures().empty());
    }
}

TEST_F(FakeAgentExchange, OnlyForeignDatagramsEndAsAMissingReplyAfterTheFullWait) {
    FakeAgent agent(
        "127.0.0.1", 0,
        FakeScript{{FromOtherPort(AgentReply()), FromAddress("127.0.0.2", AgentReply(), 100ms),
                    FromOtherPort(AgentReply(), 200ms)}});
    const auto start = Clock::now();
    EXPECT_FALSE(Get(agent));
    EXPECT_GE(MillisecondsSince(start), ShortTimeout);
    ExpectMissingReply();
}

TEST_F(FakeAgentExchange, ASilentListenerGivesFalseAfterTheWait) {
    FakeAgent agent("127.0.0.1", 0, FakeScript{});
    const auto start = Clock::now();
    EXPECT_FALSE(Get(agent));
    EXPECT_GE(MillisecondsSince(start), ShortTimeout);
    ExpectMissingReply();
    EXPECT_EQ(agent.RequestCount(), 1u) << "one request, no retry";
}

// A caller's WhileWaiting runs while a slow reply is awaited; the reply that
// comes meanwhile, after a foreign datagram too, is still the one taken.
TEST_F(FakeAgentExchange, WhileWaitingRunsDuringASlowReplyThatIsThenTaken) {
    FakeAgent agent("127.0.0.1", 0,
                    FakeScript{{FromOtherPort(AgentReply("foreign"), 60ms),
                                FromAgent(AgentReply("slow"), 200ms)}});
    int calls = 0;
    Client.WhileWaiting = [&] {
        ++calls;
        EXPECT_EQ(Client.ReplyMessage->BindingCount(), 0) << "called after the reply";
        return true;
    };
    ASSERT_TRUE(Get(agent));
    EXPECT_GT(calls, 0);
    ASSERT_EQ(Client.ReplyMessage->BindingCount(), 1);
    EXPECT_EQ(Client.ReplyMessage->BindingValue(0), "slow");
    EXPECT_EQ(Client.QueryMessage->PeerPort, agent.Port());
}

// The calls are part of the wait, not added to it: however long each takes,
// a missing reply ends after the client's whole wait as without them.
TEST_F(FakeAgentExchange, WhileWaitingLeavesTheWaitAsLongAsTheClientSays) {
    for (const auto pause : {0ms, 40ms, 400ms}) {
        SCOPED_TRACE(pause.count());
        FakeAgent agent("127.0.0.1", 0, FakeScript{});
        int calls = 0;
        Client.WhileWaiting = [&] {
            ++calls;
            std::this_thread::sleep_for(pause);
            return true;
        };
        const auto start = Clock::now();
        EXPECT_FALSE(Get(agent));
        const int64_t waited = MillisecondsSince(start);
        EXPECT_GE(waited, ShortTimeout);
        EXPECT_LT(waited, ShortTimeout + pause.count() + 1000);
        EXPECT_GT(calls, 0);
        ExpectMissingReply();
    }
}

// A WhileWaiting that answers false ends the wait there, as a missing reply,
// and the reply that comes later is not taken.
TEST_F(FakeAgentExchange, WhileWaitingThatSaysStopEndsTheWaitAtOnce) {
    FakeAgent agent("127.0.0.1", 0, FakeScript{{FromAgent(AgentReply("late"), 3000ms)}});
    Client.ReceiveTimeout = 5000;
    int calls = 0;
    Client.WhileWaiting = [&] { return ++calls < 3; };
    const auto start = Clock::now();
    EXPECT_FALSE(Get(agent));
    EXPECT_EQ(calls, 3);
    EXPECT_LT(MillisecondsSince(start), 2000) << "the wait went on after the stop";
    ExpectMissingReply();
}

// The one case at the program's real wait.
TEST(EngineDefaultWait, AHostThatDoesNotAnswerGivesFalseAfterFiveSeconds) {
    FakeAgent agent("127.0.0.1", 0, FakeScript{});
    TSnmpClient client;
    client.Host = "127.0.0.1";
    ASSERT_EQ(client.ReceiveTimeout, 5000);
    const auto start = Clock::now();
    EXPECT_FALSE(Exchange(client, GetRequestPdu, SysDescr, agent.Port()));
    EXPECT_GE(MillisecondsSince(start), 5000);
    EXPECT_EQ(client.QueryMessage->PeerHost, "");
    EXPECT_EQ(client.QueryMessage->PeerPort, 0);
}

// Nobody listens on the port: the host's port-unreachable report ends the
// exchange at once, well before the program's wait of 5000 ms.
TEST(EngineNoListener, AReachableHostWithoutAnAgentGivesFalseAtOnce) {
    TSnmpClient client;
    client.Host = "127.0.0.1";
    ASSERT_EQ(client.ReceiveTimeout, 5000);
    client.SetActive(true);
    const auto start = Clock::now();
    EXPECT_FALSE(Exchange(client, GetRequestPdu, SysDescr, 161));
    EXPECT_LT(MillisecondsSince(start), 2500);
    EXPECT_EQ(client.ReplyMessage->BindingCount(), 0);
    EXPECT_TRUE(client.Active());
}

TEST_F(FakeAgentExchange, MalformedRepliesGiveTheirDocumentedResults) {
    const std::string full = BuildGetResponse(
        {OctetsBinding(SysDescr, "first"), OctetsBinding("1.3.6.1.2.1.1.5.0", "second")});
    struct Case {
        const char* name;
        std::string reply;
        bool result;
        int bindings;
    };
    const Case cases[] = {
        {"an empty datagram", "", false, 0},
        {"30 00", HexToOctets("30 00"), true, 0},
        {"cut inside the second binding", full.substr(0, full.size() - 3), true, 1},
        {"cut inside the header", full.substr(0, 12), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAgent agent("127.0.0.1", 0, FakeScript{{FromAgent(c.reply)}});
        EXPECT_EQ(Get(agent), c.result);
        EXPECT_EQ(Client.ReplyMessage->BindingCount(), c.bindings);
        EXPECT_EQ(Client.ReplyMessage->ErrorCode, 0);
        if (c.bindings > 0) {
            EXPECT_EQ(Client.ReplyMessage->BindingValue(0), "first");
        }
        // Taken from the agent, not waited out: the sender is recorded.
        EXPECT_EQ(Client.QueryMessage->PeerHost, "127.0.0.1");
        EXPECT_EQ(Client.QueryMessage->PeerPort, agent.Port());
    }
}

TEST_F(FakeAgentExchange, AOneOctetDatagramRaisesTheRangeError) {
    FakeAgent agent("127.0.0.1", 0, FakeScript{{FromAgent(HexToOctets("30"))}});
    try {
        Get(agent);
        ADD_FAILURE() << "no range error";
    } catch (const ERangeError& e) {
        EXPECT_STREQ(e.what(), "Range check error");
    }
    EXPECT_TRUE(Client.Active()) << "the caller closes the socket";
}

TEST_F(FakeAgentExchange, AnErrorStatusGivesFalseWithTheReplyFilled) {
    FakeAgent agent("127.0.0.1", 0,
                    FakeScript{{FromAgent(BuildGetResponse({NullBinding(SysDescr)}, 2, 1, 0))}});
    EXPECT_FALSE(Get(agent));
    EXPECT_EQ(Client.ReplyMessage->ErrorCode, 2);
    EXPECT_EQ(Client.ReplyMessage->ErrorPosition, 1);
    EXPECT_EQ(Client.ReplyMessage->PduTag, GetResponsePdu);
    ASSERT_EQ(Client.ReplyMessage->BindingCount(), 1);
    EXPECT_EQ(Client.ReplyMessage->BindingOID(0), SysDescr);
    EXPECT_EQ(Client.ReplyMessage->BindingType(0), 5);
}

// A reply of exactly the given size, its value filled up with 'a'; its
// request-id is as wide as the one the fake agent puts in its place.
std::string ReplyOfSize(size_t size) {
    for (size_t value = size; value > 0; --value)
        if (const std::string reply = AgentReply(std::string(value, 'a'), FullWidthRequestId);
            reply.size() == size)
            return reply;
    throw std::invalid_argument("no reply of that size");
}

// Up to the buffer's 8192 octets a reply is taken whole; one octet more is
// refused rather than cut.
TEST_F(FakeAgentExchange, AReplyLargerThanTheBufferRaisesMessageTooLong) {
    {
        FakeAgent agent("127.0.0.1", 0, FakeScript{{FromAgent(ReplyOfSize(8192))}});
        ASSERT_TRUE(Get(agent));
        EXPECT_EQ(Client.ReplyMessage->BindingValue(0),
                  ParseMessage(ReplyOfSize(8192))->bindings[0].content);
    }
    for (const size_t size : {size_t{8193}, size_t{9000}}) {
        FakeAgent agent("127.0.0.1", 0, FakeScript{{FromAgent(ReplyOfSize(size))}});
        try {
            Get(agent);
            ADD_FAILURE() << "no socket error for " << size << " octets";
        } catch (const ESocketError& e) {
            EXPECT_EQ(e.ErrorCode, SocketErrorMessageTooLong);
            EXPECT_EQ(e.Message(), "The answer is too large to read: Message too long");
        }
    }
}

const char* const IfDescrColumn = "1.3.6.1.2.1.2.2.1.2";

std::string IfDescr(int index) {
    return std::string(IfDescrColumn) + "." + std::to_string(index);
}

// Answers each GetNext in the ifDescr column with the next of count
// interfaces (and past the last with ifType.1), copies times over.
FakeScriptFunction RepeatingColumn(int count, int copies) {
    return [count, copies](const std::string& request) {
        const auto asked = ParseMessage(request);
        if (!asked || asked->bindings.empty()) return std::vector<FakeReply>{};
        const std::string& oid = asked->bindings[0].oid;
        const std::string prefix = std::string(IfDescrColumn) + ".";
        const int next = oid.starts_with(prefix) ? std::stoi(oid.substr(prefix.size())) + 1 : 1;
        const std::string reply = BuildGetResponse(
            {next <= count ? OctetsBinding(IfDescr(next), "port " + std::to_string(next))
                           : IntegerBinding("1.3.6.1.2.1.2.2.1.3.1", 6)});
        return std::vector<FakeReply>(static_cast<size_t>(copies), FromAgent(reply));
    };
}

// An agent that sends each reply twice, or in a storm of a thousand copies:
// a copy left in the socket must not answer the next GetNext.
TEST_F(FakeAgentExchange, AWalkOfAnAgentThatRepeatsItsRepliesListsEveryObjectOnce) {
    std::vector<std::pair<std::string, EngineValue>> expected;
    for (int i = 1; i <= 20; ++i)
        expected.emplace_back(IfDescr(i), EngineValue{4, "port " + std::to_string(i)});
    for (const int copies : {2, 1000}) {
        SCOPED_TRACE(copies);
        FakeAgent agent("127.0.0.1", 0, RepeatingColumn(20, copies));
        EXPECT_EQ(Walk(Client, IfDescrColumn, agent.Port()), expected);
        EXPECT_EQ(agent.RequestCount(), 21u);
        EXPECT_TRUE(agent.Failures().empty());
    }
}

// Each request carries its own request-id, one more than the last, four
// octets wide; the rest of the request is what it always was.
TEST_F(FakeAgentExchange, EachRequestCarriesTheNextRequestId) {
    FakeAgent agent("127.0.0.1", 0, RepeatingColumn(3, 1));
    ASSERT_EQ(Walk(Client, IfDescrColumn, agent.Port()).size(), 3u);
    const std::vector<ReceivedRequest> requests = agent.Requests();
    ASSERT_EQ(requests.size(), 4u);
    const int64_t first = ParseMessage(requests[0].octets)->fields.requestId;
    EXPECT_GE(first, 0x01000000);
    for (size_t i = 0; i < requests.size(); ++i) {
        const std::string asked = i == 0 ? IfDescrColumn : IfDescr(static_cast<int>(i));
        EXPECT_EQ(OctetsToHex(requests[i].octets),
                  OctetsToHex(BuildRequest(asked, GetNextRequestTag, "tarnel",
                                           first + static_cast<int64_t>(i))));
    }
    // Another client starts somewhere else.
    TSnmpClient other;
    other.Host = "127.0.0.1";
    other.ReceiveTimeout = ShortTimeout;
    ASSERT_TRUE(Exchange(other, GetNextRequestPdu, IfDescrColumn, agent.Port()));
    EXPECT_NE(ParseMessage(agent.Requests().back().octets)->fields.requestId, first + 4);
}

// A reply to another request, from the agent's own address and port, is
// dropped like a stranger's: the right one that follows is taken, and
// without one the wait runs out.
TEST_F(FakeAgentExchange, AReplyWithAnotherRequestIdIsDropped) {
    const FakeReply stale = KeepingRequestId(FromAgent(AgentReply("stale", 12345)));
    {
        FakeAgent agent("127.0.0.1", 0,
                        FakeScript{{stale, FromAgent(AgentReply("current"), 50ms)}});
        ASSERT_TRUE(Get(agent));
        ASSERT_EQ(Client.ReplyMessage->BindingCount(), 1);
        EXPECT_EQ(Client.ReplyMessage->BindingValue(0), "current");
        EXPECT_EQ(Client.ReplyMessage->RequestNumber, Client.QueryMessage->RequestNumber);
    }
    FakeAgent agent("127.0.0.1", 0, FakeScript{{stale, stale}});
    EXPECT_FALSE(Get(agent));
    ExpectMissingReply();
}

// What waits in the socket when a request is sent is thrown away, even a
// datagram that carries no request-id and would otherwise be taken.
TEST_F(FakeAgentExchange, DatagramsQueuedBeforeARequestAreDiscarded) {
    FakeAgent agent("127.0.0.1", 0,
                    FakeScript{{FromAgent(AgentReply("first")), FromAgent(HexToOctets("30 00"))},
                               {FromAgent(AgentReply("second"), 50ms)}});
    ASSERT_TRUE(Get(agent));
    EXPECT_EQ(Client.ReplyMessage->BindingValue(0), "first");
    // Let the second datagram of the first answer arrive and wait in the socket.
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(Get(agent));
    ASSERT_EQ(Client.ReplyMessage->BindingCount(), 1);
    EXPECT_EQ(Client.ReplyMessage->BindingValue(0), "second");
}

TEST_F(FakeAgentExchange, AHostThatCannotBeResolvedRaisesASocketError) {
    Client.Host = "no-such-host.invalid";
    try {
        Exchange(Client, GetRequestPdu, SysDescr, 161);
        ADD_FAILURE() << "no socket error";
    } catch (const ESocketError& e) {
        EXPECT_TRUE(e.ErrorCode == SocketErrorHostNotFound || e.ErrorCode == SocketErrorTryAgain);
        EXPECT_EQ(e.Message().rfind("Cannot find the host \"no-such-host.invalid\": ", 0), 0u)
            << e.Message();
    }
}

} // namespace
